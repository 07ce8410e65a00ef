/*
 * Implements the folder chooser: a list box showing either the logical drives (while current_ is
 * empty) or the current folder's subfolders headed by "..", with an edit that mirrors the chosen
 * entry. OpenFolder sets current_, writes it to the edit and rebuilds entries_ and the list
 * together, so list index i always names entries_[i], and EntryPath maps an index back to a path.
 * A single click only fills the edit; a double click, or Enter in the list, navigates. OK checks
 * the edit's text before ending the dialog with path_ set.
 */
#include "controller/pages/path_dialog.h"

#include "common/ui/system.h"
#include "common/ui/text.h"
#include "controller/pages/account_resource.h"

#include <algorithm>
#include <utility>

namespace nalvi::controller {
namespace {

constexpr const char *kUp = "..";

// Puts exactly one backslash between folder and name: "C:\" and "x" give "C:\x", while "C:\a" and
// "x" give "C:\a\x".
std::string Join(const std::string &folder, const std::string &name) {
  if (!folder.empty() && folder.back() == '\\') return folder + name;
  return folder + "\\" + name;
}

// One level up: "C:\a\b" gives "C:\a", "C:\a" gives "C:\", a drive root gives "" (the drives).
std::string ParentOf(std::string folder) {
  // Strips trailing backslashes but never below three characters, so "C:\a\b\" becomes "C:\a\b"
  // while "C:\" stays whole.
  while (folder.size() > 3 && folder.back() == '\\')
    folder.pop_back();
  const std::size_t cut = folder.rfind('\\');
  // A path with no backslash, or one of three characters or fewer such as "C:\", has no parent:
  // the empty result makes FillList show the drives.
  if (cut == std::string::npos || folder.size() <= 3) return {};
  // A cut at index 2 right after a drive colon, as in "C:\a", keeps the backslash, so the parent
  // is the root "C:\" and not the drive-relative "C:".
  if (cut == 2 && folder[1] == ':') return folder.substr(0, 3);
  return folder.substr(0, cut);
}

} // namespace

CPathDialog::CPathDialog(std::string caption, std::string prompt, std::string startFolder,
                         HWND owner)
    : ui::CUiDialog(kTemplateId, owner), caption_(std::move(caption)), prompt_(std::move(prompt)),
      current_(std::move(startFolder)) {}

BOOL CPathDialog::OnInitDialog() {
  ui::SetText(Hwnd(), caption_);
  ui::SetText(Item(IDC_PATH_PROMPT), prompt_);
  ::SendMessageA(Item(IDC_PATH_EDIT), EM_LIMITTEXT, MAX_PATH - 1, 0);
  // Fills the list from the start folder given to the constructor; an empty one shows the drives
  // and leaves the edit empty.
  OpenFolder(current_);
  return TRUE;
}

void CPathDialog::OpenFolder(const std::string &folder) {
  current_ = folder;
  ui::SetText(Item(IDC_PATH_EDIT), current_);
  FillList();
}

void CPathDialog::FillList() {
  // Cleared first, so EntryPath never sees names from the folder shown before.
  entries_.clear();
  if (current_.empty()) {
    char drives[512] = {};
    // The drives come back as null-terminated roots followed by an empty string; the zeroed buffer
    // and the one-byte-shorter size keep that final terminator in place.
    const DWORD length = ::GetLogicalDriveStringsA(sizeof drives - 1, drives);
    // A result of 0 (failure) or one not below the buffer size (the size the call needed) adds no
    // drives; otherwise the walk steps past each root and its terminator until the empty string.
    for (const char *d = drives; length != 0 && length < sizeof drives && *d != '\0';
         d += std::char_traits<char>::length(d) + 1)
      entries_.emplace_back(d);
  } else {
    std::vector<std::string> folders;
    WIN32_FIND_DATAA found{};
    // The pattern lists every entry of the folder; a folder that cannot be searched still gets the
    // ".." entry, so the user can always go back up.
    HANDLE search = ::FindFirstFileA(Join(current_, "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = found.cFileName;
        // Only directories are kept, and the "." and ".." entries the search itself returns are
        // dropped, so ".." appears once, at the top.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != "." && name != "..")
          folders.push_back(name);
      } while (::FindNextFileA(search, &found));
      ::FindClose(search);
    }
    // Case-insensitive order, so "alpha" comes before "Beta".
    std::sort(folders.begin(), folders.end(), [](const std::string &a, const std::string &b) {
      return ::lstrcmpiA(a.c_str(), b.c_str()) < 0;
    });
    // ".." always comes first, even in a drive root, where EntryPath turns it into the drive list.
    entries_.emplace_back(kUp);
    entries_.insert(entries_.end(), folders.begin(), folders.end());
  }
  // Redraw is off while the list is emptied and refilled, then the list is invalidated so it
  // repaints once.
  HWND list = Item(IDC_PATH_LIST);
  ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string &entry : entries_)
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
  ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
}

std::string CPathDialog::EntryPath(int index) const {
  // An index outside entries_ (or LB_ERR) falls back to the folder being shown.
  if (index < 0 || static_cast<std::size_t>(index) >= entries_.size()) return current_;
  const std::string &entry = entries_[static_cast<std::size_t>(index)];
  // While the drives are shown each entry is already a full root such as "C:\".
  if (current_.empty()) return entry; // a drive root
  // In "C:\a", ".." gives "C:\"; in "C:\" it gives "", which reopens the drive list.
  if (entry == kUp) return ParentOf(current_);
  return Join(current_, entry);
}

bool CPathDialog::OnCommand(int id, int code, HWND) {
  // Only the list's notifications are handled here; any other command goes back to the base dialog
  // as unhandled.
  if (id != IDC_PATH_LIST) return false;
  const int index = static_cast<int>(::SendMessageA(Item(IDC_PATH_LIST), LB_GETCURSEL, 0, 0));
  // No selection: the notification is consumed and nothing changes.
  if (index == LB_ERR) return true;
  if (code == LBN_SELCHANGE) {
    ui::SetText(Item(IDC_PATH_EDIT), EntryPath(index));
  } else if (code == LBN_DBLCLK) {
    OpenFolder(EntryPath(index));
  }
  return true;
}

void CPathDialog::OnOK() {
  // Enter in the list opens the selected entry instead of closing.
  if (::GetFocus() == Item(IDC_PATH_LIST)) {
    const int index = static_cast<int>(::SendMessageA(Item(IDC_PATH_LIST), LB_GETCURSEL, 0, 0));
    if (index != LB_ERR) {
      OpenFolder(EntryPath(index));
      return;
    }
  }
  // Blanks around the typed text are trimmed; an empty result is accepted as an empty answer, with
  // path_ cleared.
  const std::string typed(ui::TrimBlanks(ui::GetText(Item(IDC_PATH_EDIT))));
  if (typed.empty()) {
    path_.clear();
    EndDialog(IDOK);
    return;
  }
  char full[MAX_PATH] = {};
  // Relative parts are resolved, so "X\alpha\..\Beta" becomes the full "X\Beta"; the call returns
  // 0 on failure and the size it needs when the buffer is too small.
  const DWORD length = ::GetFullPathNameA(typed.c_str(), MAX_PATH, full, nullptr);
  // A failed or too-long resolution, or a path that is no existing folder, beeps and returns focus
  // to the edit without ending the dialog.
  if (length == 0 || length >= MAX_PATH || !ui::FolderExists(full)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    ::SetFocus(Item(IDC_PATH_EDIT));
    return;
  }
  path_ = full;
  EndDialog(IDOK);
}

} // namespace nalvi::controller
