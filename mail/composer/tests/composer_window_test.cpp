// The colour picker and the body editor in this process under Wine: the picker's notifications
// to its parent in order, keys for the drop-down queued before it opens, the system colour
// dialog cancelled by a timer, the drop-down's place near the screen's corner; the editor's
// set-up, the toolbar mirroring the selection, and the registered messages.
#include <windows.h>

#include <gtest/gtest.h>

#include "mail/composer/colour_picker.h"
#include "mail/composer/ruler_rich_edit.h"

#include <commctrl.h>
#include <richedit.h>

#include <functional>
#include <string>
#include <vector>

namespace nalvi::composer {
namespace {

// One recorded notification: the message code, the colour carried in wParam and the control id
// carried in lParam, compared member by member so whole sequences can be matched with EXPECT_EQ.
struct Received {
  unsigned code;
  COLORREF colour;
  int id;
  friend bool operator==(const Received &, const Received &) = default;
};

// Shared by every picker test: ParentProc only appends to it, so each test clears it before
// dropping the picker down.
std::vector<Received> g_received;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // Records every code from kColourSelChange through kColourSelEndCancel inclusive; the
  // expectations below depend on kColourDropDown, kColourCloseUp and kColourSelEndOk also falling
  // in this range.
  if (msg >= kColourSelChange && msg <= kColourSelEndCancel) {
    g_received.push_back({msg, static_cast<COLORREF>(wparam), static_cast<int>(lparam)});
    return 0;
  }
  if (msg == WM_DRAWITEM) {
    const auto *item = reinterpret_cast<const DRAWITEMSTRUCT *>(lparam);
    // Owner-draw requests go back to the control that asked, offset by ui::kReflectBase, so the
    // picker button paints itself; DefWindowProcW does no drawing.
    return ::SendMessageW(item->hwndItem, ui::kReflectBase + WM_DRAWITEM, wparam, lparam);
  }
  return ::DefWindowProcW(hwnd, msg, wparam, lparam);
}

HWND MakeParent(int x, int y, int w, int h) {
  // The static initializer registers the class on the first call only; later calls reuse the
  // stored result and report a failed registration again.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &ParentProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ComposerTestParent";
    return ::RegisterClassExW(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  // A visible top-level popup with no owner, at screen coordinates x and y, so the placement test
  // can put it in the work area's corner.
  HWND hwnd = ::CreateWindowExW(0, L"ComposerTestParent", L"parent", WS_POPUP | WS_VISIBLE, x, y, w,
                                h, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  EXPECT_NE(hwnd, nullptr);
  return hwnd;
}

// The keys wait in this thread's queue until DropDown's modal loop, on the same thread, takes them
// one by one; the tests check results only after DropDown has returned.
void PostKeys(HWND to, std::initializer_list<int> keys) {
  for (const int key : keys)
    ::PostMessageW(to, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
}

// Set by CancelColourDialog and read after DropDown returns, to show that the colour dialog really
// opened.
bool g_sawDialog = false;
// Screen rectangle of the drop-down as MeasureAndClosePopup saw it; reset before each use, so a
// timer that never found the drop-down leaves it zero-sized.
RECT g_popupRect{};

// Timer procedures that run inside the modal loops of the colour dialog and the drop-down.
void CALLBACK CancelColourDialog(HWND, UINT, UINT_PTR, DWORD) {
  // FindWindowW searches the top-level windows of every process, so the thread check keeps the
  // timer from cancelling a dialog that belongs elsewhere; before the dialog opens the procedure
  // does nothing and waits for the next tick.
  HWND dialog = ::FindWindowW(L"#32770", nullptr);
  if (dialog != nullptr && ::GetWindowThreadProcessId(dialog, nullptr) == ::GetCurrentThreadId()) {
    g_sawDialog = true;
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

void CALLBACK MeasureAndClosePopup(HWND, UINT, UINT_PTR, DWORD) {
  // Until the drop-down exists the procedure returns and the timer fires again; the rectangle is
  // read before Escape is posted, because the window is gone afterwards.
  HWND popup = ::FindWindowW(kColourPopupClass, nullptr);
  if (popup == nullptr) return;
  ::GetWindowRect(popup, &g_popupRect);
  ::PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}

// As the key traces in the tests show, kRed is cell 16 of the palette, kDarkRed cell 8 and kPink
// cell 24.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kPink = RGB(255, 192, 203);
constexpr COLORREF kDarkRed = RGB(139, 0, 0);

class PickerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Cleared before Create and SetColour, and every expectation starts with kColourDropDown, so
    // neither call may send a recorded notification.
    g_received.clear();
    parent_ = MakeParent(100, 100, 200, 60);
    ASSERT_TRUE(picker_.Create(parent_, kColourButtonId, RECT{10, 10, 68, 32}));
    // Each test starts with the highlight on cell 16, where every key trace below begins.
    picker_.SetColour(kRed);
  }
  void TearDown() override { ::DestroyWindow(parent_); }
  HWND parent_ = nullptr;
  CColourPicker picker_;
};

TEST_F(PickerTest, ChoosingAnotherColourNotifiesInOrder) {
  PostKeys(parent_, {VK_DOWN, VK_RETURN}); // from red (cell 16) down to pink (cell 24)
  picker_.DropDown();
  const int id = kColourButtonId;
  // Without track selection the change to pink is reported once before the close-up and again
  // after kColourSelEndOk; every notice carries the control id in lParam.
  EXPECT_EQ(g_received, (std::vector<Received>{{kColourDropDown, kRed, id},
                                               {kColourSelChange, kPink, id},
                                               {kColourCloseUp, kPink, id},
                                               {kColourSelEndOk, kPink, id},
                                               {kColourSelChange, kPink, id}}));
  EXPECT_EQ(picker_.GetColour(), kPink);
  // The picker is no longer active once DropDown returns, so its modal loop has fully ended.
  EXPECT_FALSE(picker_.IsActive());
}

TEST_F(PickerTest, ChoosingTheSameColourSendsNoSelectionChange) {
  PostKeys(parent_, {VK_RETURN}); // the highlight starts on the current colour
  picker_.DropDown();
  const int id = kColourButtonId;
  // With the colour unchanged no kColourSelChange appears, which leaves three notices, all
  // carrying red.
  EXPECT_EQ(g_received, (std::vector<Received>{{kColourDropDown, kRed, id},
                                               {kColourCloseUp, kRed, id},
                                               {kColourSelEndOk, kRed, id}}));
}

TEST_F(PickerTest, EscapeRestoresTheColourAlsoWithTrackSelection) {
  picker_.SetTrackSelection(true);
  PostKeys(parent_, {VK_UP, VK_LEFT, VK_ESCAPE}); // red -> cell 8 (dark red) -> cell 7
  picker_.DropDown();
  const int id = kColourButtonId;
  // Five notices are expected; index 2 is left unchecked.
  ASSERT_EQ(g_received.size(), 5u);
  EXPECT_EQ(g_received[1], (Received{kColourSelChange, kDarkRed, id}));
  // Escape restores red before the close-up is sent, even though track selection had already
  // reported dark red.
  EXPECT_EQ(g_received[3], (Received{kColourCloseUp, kRed, id}));
  EXPECT_EQ(g_received[4], (Received{kColourSelEndCancel, kRed, id}));
  EXPECT_EQ(picker_.GetColour(), kRed);
}

TEST_F(PickerTest, AutomaticBoxAndCancelledColourDialog) {
  // Up from the top row reaches "Automatic".
  PostKeys(parent_, {VK_UP, VK_UP, VK_UP, VK_RETURN}); // 16 -> 8 -> 0 -> "Automatic"
  picker_.DropDown();
  // The automatic choice is stored as the picker's colour itself.
  EXPECT_EQ(picker_.GetColour(), kAutomaticColour);

  // "More Colours..." with the colour dialog cancelled is a cancel.
  g_received.clear();
  picker_.SetColour(kRed);
  PostKeys(parent_, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}); // 16 -> 24 -> 32 -> custom box
  g_sawDialog = false;
  // A thread timer with no window: its procedure runs whenever a message loop on this thread
  // dispatches WM_TIMER, here the colour dialog's own loop, every 300 ms until it is killed.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, &CancelColourDialog);
  picker_.DropDown();
  ::KillTimer(nullptr, timer);
  // KillTimer runs right after DropDown, so the procedure cannot fire during a later test.
  EXPECT_TRUE(g_sawDialog);
  // At least the drop-down notice and the final cancel must be present; only the last one is
  // checked, since the notices sent while moving to the custom box are not fixed here.
  ASSERT_GE(g_received.size(), 2u);
  EXPECT_EQ(g_received.back(), (Received{kColourSelEndCancel, kRed, kColourButtonId}));
  EXPECT_EQ(picker_.GetColour(), kRed);
}

TEST(PickerPlacement, NearTheBottomRightCornerOpensAboveAndLeft) {
  g_received.clear();
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The parent covers the last 70 × 40 pixels of the work area, so the button at 8..66 × 8..30
  // inside it ends 4 pixels from the right edge and 10 from the bottom, leaving no room below it
  // for the drop-down.
  HWND parent = MakeParent(work.right - 70, work.bottom - 40, 70, 40);
  CColourPicker picker;
  ASSERT_TRUE(picker.Create(parent, kColourButtonId, RECT{8, 8, 66, 30}));
  g_popupRect = RECT{};
  // With a 200 ms period the procedure retries on each tick until the drop-down is up.
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 200, &MeasureAndClosePopup);
  picker.DropDown();
  ::KillTimer(nullptr, timer);
  RECT button;
  ::GetWindowRect(picker.Hwnd(), &button);
  // This also fails when the timer never found the drop-down, since g_popupRect was reset to zero
  // just before.
  ASSERT_GT(g_popupRect.right - g_popupRect.left, 8 * 18);
  EXPECT_LE(g_popupRect.right, work.right);
  EXPECT_GE(g_popupRect.left, work.left);
  EXPECT_LE(g_popupRect.bottom, button.top + 2); // above the button (the border may overlap)
  EXPECT_GE(g_popupRect.top, work.top);
  ::DestroyWindow(parent);
}

// --- The body editor ---

class EditorTest : public ::testing::Test {
protected:
  void SetUp() override {
    parent_ = MakeParent(50, 50, 640, 300);
    ASSERT_TRUE(
        edit_.Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 620, 280}, parent_, 100, true, nullptr));
    // Handle of the rich edit control inside edit_, used to send rich edit messages directly.
    editor_ = edit_.Editor();
  }
  void TearDown() override { ::DestroyWindow(parent_); }
  // Positions are character indexes; when from equals to, EM_SETSEL places the caret without
  // selecting anything.
  void Select(int from, int to) {
    ::SendMessageW(editor_, EM_SETSEL, static_cast<WPARAM>(from), to);
  }
  std::wstring BoxText(int id) {
    HWND box = ::GetDlgItem(edit_.Toolbar().Hwnd(), id);
    const LRESULT index = ::SendMessageW(box, CB_GETCURSEL, 0, 0);
    // CB_ERR means the box has no current item, reported as an empty string.
    if (index == CB_ERR) return L"";
    wchar_t text[128] = {};
    ::SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  // which is SCF_DEFAULT for the control's default format or SCF_SELECTION for the selection; for
  // a mixed selection the rich edit control clears the mask bits of the attributes that differ.
  CHARFORMAT2W Format(DWORD which) {
    CHARFORMAT2W f{};
    f.cbSize = sizeof f;
    f.dwMask = CFM_ALL2;
    ::SendMessageW(editor_, EM_GETCHARFORMAT, which, reinterpret_cast<LPARAM>(&f));
    return f;
  }
  HWND parent_ = nullptr;
  HWND editor_ = nullptr;
  CRulerRichEditCtrl edit_;
};

TEST_F(EditorTest, SetUpAndLayout) {
  // yHeight is in twips, twentieths of a point, so 200 means 10 points.
  const CHARFORMAT2W f = Format(SCF_DEFAULT);
  EXPECT_EQ(std::wstring(f.szFaceName), L"TSCNalvi");
  EXPECT_EQ(f.yHeight, 200);
  EXPECT_EQ(f.dwEffects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE), 0u);
  PARAFORMAT2 p{};
  p.cbSize = sizeof p;
  p.dwMask = PFM_TABSTOPS;
  ::SendMessageW(editor_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
  // Tab positions are also in twips: 32 stops from 640 up to 20480, which is 32 × 640.
  EXPECT_EQ(p.cTabCount, 32);
  EXPECT_EQ(p.rgxTabs[0], 640);
  EXPECT_EQ(p.rgxTabs[31], 20480);
  const LRESULT mask = ::SendMessageW(editor_, EM_GETEVENTMASK, 0, 0);
  // Only these three bits must be set; other bits of the mask may also be on.
  EXPECT_EQ(mask & (ENM_CHANGE | ENM_SCROLL | ENM_SELCHANGE),
            ENM_CHANGE | ENM_SCROLL | ENM_SELCHANGE);
  // The toolbar strip is 28 pixels over the full width, the editor under it.
  RECT bar, ed;
  ::GetWindowRect(edit_.Toolbar().Hwnd(), &bar);
  ::GetWindowRect(editor_, &ed);
  EXPECT_EQ(bar.bottom - bar.top, kToolbarHeight);
  // The editor starts exactly where the toolbar ends, with no gap between them.
  EXPECT_EQ(ed.top, bar.bottom);
  HWND sizes = ::GetDlgItem(edit_.Toolbar().Hwnd(), kFontSizeBoxId);
  EXPECT_EQ(::SendMessageW(sizes, CB_GETCOUNT, 0, 0), 16);
  edit_.ShowToolbar(false);
  ::GetWindowRect(editor_, &ed);
  // bar still holds the toolbar's rectangle from before it was hidden, so the editor has moved up
  // into its place.
  EXPECT_EQ(ed.top, bar.top);
  EXPECT_FALSE(::IsWindowVisible(edit_.Toolbar().Hwnd()));
}

TEST_F(EditorTest, ToolbarMirrorsTheSelection) {
  // "eleven" spans positions 0 to 6 and "thirteen" 7 to 15.
  edit_.SetText(L"eleven thirteen");
  Select(0, 6);
  edit_.SetSelectionSize(11);
  Select(7, 15);
  edit_.SetSelectionSize(13);
  Select(1, 3);
  // A selection inside the 11-point word makes the size box show "11".
  EXPECT_EQ(BoxText(kFontSizeBoxId), L"11");
  // 13 points are not in the list: the box stays as it was.
  Select(8, 10);
  EXPECT_EQ(BoxText(kFontSizeBoxId), L"11");
  // Two faces in the selection: the name box stays as it was.
  Select(0, 6);
  edit_.SetSelectionFace(L"Tahoma");
  Select(1, 2);
  // Records what the box shows for a selection entirely in Tahoma, to compare with the mixed
  // selection below.
  const std::wstring shown = BoxText(kFontNameBoxId);
  Select(0, 15);
  EXPECT_EQ(BoxText(kFontNameBoxId), shown);
  // Newly typed text keeps the default face and size.
  Select(15, 15);
  ::SendMessageW(editor_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L"\rnew"));
  // The inserted text follows "thirteen", so it takes that word's size: 13 × 20 = 260 twips.
  const CHARFORMAT2W typed = Format(SCF_SELECTION);
  EXPECT_EQ(typed.yHeight, 13 * 20); // typing continues the format before it
  // Emptying the text returns the insertion format to the set-up default, the same face and 200
  // twips that SetUpAndLayout checks.
  edit_.SetText(L"");
  const CHARFORMAT2W fresh = Format(SCF_SELECTION);
  EXPECT_EQ(std::wstring(fresh.szFaceName), L"TSCNalvi");
  EXPECT_EQ(fresh.yHeight, 200);
}

TEST_F(EditorTest, ButtonsAndRegisteredMessages) {
  edit_.SetText(L"one\rtwo");
  Select(0, 3);
  FormattingToolbar &bar = edit_.Toolbar();
  edit_.OnButton(kBoldId);
  EXPECT_TRUE(bar.IsPressed(kBoldId));
  EXPECT_NE(Format(SCF_SELECTION).dwEffects & CFE_BOLD, 0u);
  edit_.OnButton(kBoldId);
  // A second press on the same button removes bold from the selection again.
  EXPECT_EQ(Format(SCF_SELECTION).dwEffects & CFE_BOLD, 0u);
  edit_.OnButton(kUnderlineId);
  EXPECT_NE(Format(SCF_SELECTION).dwEffects & CFE_UNDERLINE, 0u);

  edit_.OnButton(kAlignRightId);
  EXPECT_TRUE(bar.IsPressed(kAlignRightId));
  // The alignment buttons act as a group: pressing right releases left.
  EXPECT_FALSE(bar.IsPressed(kAlignLeftId));
  edit_.OnButton(kAlignRightId); // pressed already: nothing changes
  EXPECT_TRUE(bar.IsPressed(kAlignRightId));
  // Turning bullets on keeps the right alignment set just before, as the next two checks show.
  edit_.OnButton(kBulletsId);
  PARAFORMAT2 p{};
  p.cbSize = sizeof p;
  p.dwMask = PFM_NUMBERING | PFM_ALIGNMENT;
  ::SendMessageW(editor_, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&p));
  EXPECT_EQ(p.wNumbering, PFN_BULLET);
  EXPECT_EQ(p.wAlignment, PFA_RIGHT);

  // The toolbar's choices arrive at the host as the three registered messages.
  HWND host = edit_.Hwnd();
  ::SendMessageW(host, ::RegisterWindowMessageW(L"_RULERRICHEDITCTRL_SET_CURRENT_FONT_SIZE"), 0,
                 16);
  // RegisterWindowMessageW returns the same number for the same string throughout the session,
  // which lets the host recognise the message; lParam holds the size in points, 16 × 20 = 320
  // twips.
  EXPECT_EQ(Format(SCF_SELECTION).yHeight, 320);
  ::SendMessageW(host, ::RegisterWindowMessageW(L"_RULERRICHEDITCTRL_SET_CURRENT_FONT_COLOR"), 0,
                 static_cast<LPARAM>(RGB(0, 0, 255)));
  // The colour arrives in lParam as a COLORREF.
  EXPECT_EQ(Format(SCF_SELECTION).crTextColor, RGB(0, 0, 255));
  // The face name travels as a pointer in wParam; SendMessageW waits for the host to finish, so
  // this stack array stays valid while it is read.
  const wchar_t face[] = L"Tahoma";
  ::SendMessageW(host, ::RegisterWindowMessageW(L"_RULERRICHEDITCTRL_SET_CURRENT_FONT_NAME"),
                 reinterpret_cast<WPARAM>(face), 0);
  EXPECT_EQ(std::wstring(Format(SCF_SELECTION).szFaceName), L"Tahoma");
  // The automatic colour turns the selection back to the system's text colour.
  edit_.SetSelectionColour(kAutomaticColour);
  // The automatic colour shows as the CFE_AUTOCOLOR effect rather than as a crTextColor value.
  EXPECT_NE(Format(SCF_SELECTION).dwEffects & CFE_AUTOCOLOR, 0u);
}

} // namespace
} // namespace nalvi::composer
