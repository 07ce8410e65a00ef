/*
 * Implements the installer page: OnInitDialog styles its labels and buttons in the interface
 * language, records the program's own folder as the copy source and enables Install only once an
 * install folder is known. Browse runs the folder chooser and turns its answer into the install
 * folder; Install asks for confirmation, creates the folders, copies each planned file and shows a
 * coloured outcome line. Install and WindowProc share statusColour_: the first sets it, the second
 * paints the status line with it.
 */
#include "controller/pages/portable_install_page.h"

#include "controller/launcher.h"
#include "controller/main_panel.h"
#include "controller/pages/account_controls.h"
#include "controller/pages/account_resource.h"
#include "controller/pages/account_texts.h"
#include "controller/pages/confirm_dialog.h"
#include "controller/pages/path_dialog.h"
#include "controller/startup.h"

namespace nalvi::controller {

BOOL CPortableInstallPage::OnInitDialog() {
  CConfigPage::OnInitDialog();
  // The edit's font is held in a member, because the control only uses the font and the page keeps
  // it alive.
  editFont_.Reset(ui::MakeFont("Verdana", 16, 600));
  ::SendMessageA(Item(IDC_INSTALL_DIR), WM_SETFONT, reinterpret_cast<WPARAM>(editFont_.Get()),
                 FALSE);
  // The status line uses the face name of the interface language.
  statusFont_.Reset(ui::MakeFont(UiFaceName(Ui().language), 16, 600));

  // The program's own folder, whatever its command line says.
  sourceFolder_ = OwnProgramFolder();

  const PortableInstallTexts &texts = PortableInstallTextsFor(Ui().language);
  StyleLabel(IDC_INSTALL_DIR_LABEL);
  ui::SetText(Item(IDC_INSTALL_DIR_LABEL), texts.installDir);
  StyleLabel(IDC_INSTALL_STATUS);
  ::SendMessageA(Item(IDC_INSTALL_STATUS), WM_SETFONT, reinterpret_cast<WPARAM>(statusFont_.Get()),
                 FALSE);
  StyleButton(browseButton_, IDC_INSTALL_BROWSE, texts.browse, texts.browseTip);
  StyleButton(installButton_, IDC_INSTALL_BUTTON, texts.install, texts.installTip);
  ::EnableWindow(installButton_.Hwnd(), installFolder_.empty() ? FALSE : TRUE);
  // installFolder_ is empty on a fresh page, so the edit starts blank and Install starts disabled.
  ui::SetText(Item(IDC_INSTALL_DIR), installFolder_);
  return TRUE;
}

bool CPortableInstallPage::OnCommand(int id, int code, HWND) {
  // Only button clicks are handled; every other notification is returned as unhandled.
  if (code != BN_CLICKED) return false;
  if (id == IDC_INSTALL_BROWSE) {
    ChooseFolder();
    return true;
  }
  if (id == IDC_INSTALL_BUTTON) {
    Install();
    return true;
  }
  return false;
}

void CPortableInstallPage::ChooseFolder() {
  const PortableInstallTexts &texts = PortableInstallTextsFor(Ui().language);
  // The chooser starts at the drive list (empty start folder) and is owned by the page's top-level
  // window rather than by the child page.
  CPathDialog chooser(texts.chooserTitle, texts.chooserTitle, {}, ::GetAncestor(Hwnd(), GA_ROOT));
  if (chooser.DoModal() != IDOK) return;
  const std::string folder = InstallFolderFor(chooser.GetPathName());
  // An empty chooser answer maps to an empty folder and keeps the earlier choice and button state
  // as they were.
  if (folder.empty()) return;
  installFolder_ = folder;
  ui::SetText(Item(IDC_INSTALL_DIR), installFolder_);
  ::EnableWindow(installButton_.Hwnd(), TRUE);
}

void CPortableInstallPage::Install() {
  // Without a chosen folder nothing is asked or copied.
  if (installFolder_.empty()) return;
  // The confirmation shows the folder through PathLineText, with runs of backslashes collapsed to
  // one.
  CConfirmDialog confirm(Ui().language, PathLineText(installFolder_),
                         ::GetAncestor(Hwnd(), GA_ROOT));
  if (confirm.DoModal() != IDOK) return;

  // A folder that exists already is fine; one that cannot be made shows up as failed copies.
  for (const std::string &folder : InstallFolders(installFolder_))
    ::CreateDirectoryA(folder.c_str(), nullptr);
  // A single failed copy marks the whole installation as failed; CopyFileA with FALSE overwrites
  // existing files, so a second install into the same folder succeeds.
  bool anyFailed = false;
  for (const FileCopy &copy : InstallCopies(sourceFolder_, installFolder_)) {
    if (::CopyFileA(copy.source.c_str(), copy.destination.c_str(), FALSE) == 0) anyFailed = true;
  }
  // The outcome picks both the text and its colour; WindowProc reads statusColour_ when the line
  // repaints.
  const InstallStatus status = InstallStatusFor(anyFailed, Ui().language);
  statusColour_ = ToColorRef(status.colour);
  // The line is drawn transparently on the skin: the skin under it is painted again first.
  ui::SetText(Item(IDC_INSTALL_STATUS), status.text);
  // Only the status line's rectangle is invalidated, erased through children and updated at once,
  // so the old text does not stay under the new one.
  const RECT line = ui::ChildRect(Item(IDC_INSTALL_STATUS));
  ::RedrawWindow(Hwnd(), &line, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

INT_PTR CPortableInstallPage::WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) {
  // Read-only or disabled edits also send WM_CTLCOLORSTATIC; those IsEditControl accepts get
  // InactiveEditColours before the base class sees the message.
  if (msg == WM_CTLCOLORSTATIC && IsEditControl(reinterpret_cast<HWND>(lparam))) {
    handled = true;
    return InactiveEditColours(reinterpret_cast<HDC>(wparam));
  }
  // The base class answers first; the status colour is then laid over whatever text colour it set.
  const INT_PTR result = CConfigPage::WindowProc(msg, wparam, lparam, handled);
  // The status line keeps the label look of the page, in the colour of the outcome.
  if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lparam) == Item(IDC_INSTALL_STATUS)) {
    ::SetTextColor(reinterpret_cast<HDC>(wparam), statusColour_);
    // If the base left the message unhandled, the line is drawn transparently with a null brush so
    // the skin shows through.
    if (!handled) {
      ::SetBkMode(reinterpret_cast<HDC>(wparam), TRANSPARENT);
      handled = true;
      return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
    }
  }
  return result;
}

} // namespace nalvi::controller
