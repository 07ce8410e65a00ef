/*
 * Drives real windows through the dialog framework. The cases are a modal dialog that feeds itself
 * posted keys, commands and a private message; a modeless dialog closed by WM_CLOSE; a wide dialog
 * that keeps Tamil UTF-16 input; a missing template; an application that parses its own command
 * line; centring; class registration; and font ownership.
 */
#include "common/ui/framework.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace nalvi::ui {
namespace {

// The dialog template every dialog test loads; it holds the edit control kEdit and the owner-drawn
// control kOwnerDrawn.
constexpr UINT kTestDialog = 100;
constexpr int kEdit = 1001;
constexpr int kOwnerDrawn = 1002;
// A command id posted straight to the probe dialog rather than sent by a control.
constexpr int kMenuCommand = 32771;

// Counts the draw requests that reach the subclassed control as reflected WM_DRAWITEM; every other
// message goes to the default handling.
class CDrawCounter : public CUiControl {
public:
  int drawn = 0;

protected:
  LRESULT SubclassProc(UINT msg, WPARAM wparam, LPARAM lparam) override {
    if (msg == kReflectBase + WM_DRAWITEM) {
      ++drawn;
      return TRUE;
    }
    return Default(msg, wparam, lparam);
  }
};

// Initialises, then feeds itself keys and commands through the modal loop.
class CProbeDialog : public CUiDialog {
public:
  CProbeDialog() : CUiDialog(kTestDialog) {}
  bool initialised = false;
  int swallowedReturns = 0;
  int commands = 0;
  CDrawCounter button;

protected:
  BOOL OnInitDialog() override {
    initialised = true;
    SetText(Item(kEdit), "start");
    // Subclassing binds the counter to the dialog's owner-drawn control, so its draws are counted
    // while the dialog lives.
    button.SubclassDlgItem(kOwnerDrawn, Hwnd());
    // Enter is swallowed before the dialog manager turns it into IDOK; then a command of our
    // own, then a real IDOK ends the dialog.
    ::PostMessageA(Item(kEdit), WM_KEYDOWN, VK_RETURN, 0);
    ::PostMessageA(Hwnd(), WM_COMMAND, MAKEWPARAM(kMenuCommand, 0), 0);
    ::PostMessageA(Hwnd(), WM_APP + 5, 0, 0);
    // TRUE leaves focus to the dialog manager. The three posted messages then arrive in order
    // through the modal loop: the key, then the command, then the message that ends the dialog.
    return TRUE;
  }
  bool PreTranslateMessage(MSG &msg) override {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
      ++swallowedReturns;
      // Returning true keeps the key from dispatch and from the dialog manager, so it is counted
      // once and never becomes IDOK.
      return true;
    }
    return false;
  }
  bool OnCommand(int id, int, HWND) override {
    if (id == kMenuCommand) ++commands;
    return true;
  }
  INT_PTR WindowProc(UINT msg, WPARAM, LPARAM, bool &handled) override {
    // Painting at once makes the owner-drawn control draw before EndDialog destroys it, so the
    // test can expect at least one draw.
    if (msg == WM_APP + 5) {
      ::UpdateWindow(Hwnd());
      ::RedrawWindow(button.Hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      EndDialog(42);
      handled = true;
      return 0;
    }
    handled = false;
    return 0;
  }
};

TEST(UiFramework, ModalDialogRunsItsOwnLoopAndEndsWithItsResult) {
  CProbeDialog dialog;
  // 42 comes from EndDialog in the WM_APP + 5 handler, which runs after the posted key and
  // command.
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_TRUE(dialog.initialised);
  EXPECT_EQ(dialog.swallowedReturns, 1);
  EXPECT_EQ(dialog.commands, 1);
  EXPECT_GE(dialog.button.drawn, 1);
  EXPECT_EQ(dialog.Hwnd(), nullptr);
  EXPECT_EQ(dialog.button.Hwnd(), nullptr); // unbound when its window went away
}

class CPlainDialog : public CUiDialog {
public:
  CPlainDialog() : CUiDialog(kTestDialog) {}
  int cancels = 0;

protected:
  // Counts, then lets the base handling end the dialog, so WM_CLOSE leaves no window behind.
  void OnCancel() override {
    ++cancels;
    CUiDialog::OnCancel();
  }
};

TEST(UiFramework, ModelessDialogAndWindowClose) {
  CPlainDialog dialog;
  HWND hwnd = dialog.Create(nullptr);
  ASSERT_NE(hwnd, nullptr);
  // Nothing overrides OnInitDialog here, so the edit starts empty.
  EXPECT_EQ(GetText(dialog.Item(kEdit)), "");
  SetText(dialog.Item(kEdit), "Tamil");
  EXPECT_EQ(GetText(dialog.Item(kEdit)), "Tamil");
  RECT r = ChildRect(dialog.Item(kOwnerDrawn));
  EXPECT_GT(r.right - r.left, 0);
  EXPECT_GT(r.top, 0);
  ::SendMessageA(hwnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(dialog.cancels, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
}

// A dialog run through the wide calls: Tamil letters typed into its edit control through the modal
// loop stay UTF-16 (a narrow loop passes them through the ANSI code page, which has no Tamil).
// WM_CLOSE reaches OnClose; the owner is disabled while the dialog runs, then enabled and active.
class CWideProbe : public CUiDialog {
public:
  explicit CWideProbe(HWND owner) : CUiDialog(kTestDialog, owner, CharSet::kWide) {}
  std::wstring typed;
  bool ownerDisabled = false;
  int closes = 0;

protected:
  BOOL OnInitDialog() override {
    ::SetFocus(Item(kEdit));
    ::PostMessageW(Item(kEdit), WM_CHAR, 0x0B95, 0); // KA
    ::PostMessageW(Item(kEdit), WM_CHAR, 0x0BBE, 0); // the AA sign
    ::PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
    // FALSE because focus was set explicitly to the edit, where the posted characters must land.
    return FALSE;
  }
  void OnClose() override {
    ++closes;
    // Read before EndDialog while the edit still exists; Parent() is the owner given to the
    // constructor.
    typed = GetWideText(Item(kEdit));
    ownerDisabled = !::IsWindowEnabled(Parent());
    EndDialog(7);
  }
};

TEST(UiFramework, WideDialogKeepsTamilTypedThroughItsLoop) {
  CWindowHandle owner(::CreateWindowExA(0, DefaultWindowClass(), "owner",
                                        WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                        nullptr, ::GetModuleHandleA(nullptr), nullptr));
  ASSERT_NE(owner.Get(), nullptr);
  ::SetActiveWindow(owner.Get());
  CWideProbe dialog(owner.Get());
  EXPECT_TRUE(dialog.IsWide());
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_EQ(dialog.typed, L"\x0B95\x0BBE");
  EXPECT_EQ(dialog.closes, 1);
  EXPECT_TRUE(dialog.ownerDisabled);
  // After the modal run the owner is enabled again and is the active window.
  EXPECT_TRUE(::IsWindowEnabled(owner.Get()));
  EXPECT_EQ(::GetActiveWindow(), owner.Get());
  // The wide text calls also set and read a top-level window's caption without losing Tamil.
  SetWideText(owner.Get(), L"\x0BA4\x0BAE\x0BBF\x0BB4\x0BCD");
  EXPECT_EQ(GetWideText(owner.Get()), L"\x0BA4\x0BAE\x0BBF\x0BB4\x0BCD");
}

TEST(UiFramework, MissingTemplateFailsCleanly) {
  CUiDialog dialog(4711);
  EXPECT_EQ(dialog.DoModal(), -1);
}

class CSwitchApp : public CUiApp {
public:
  std::vector<Parameter> seen;
  bool initCalled = false;

protected:
  void ParseParam(const Parameter &p) override { seen.push_back(p); }
  // Sends every parameter to ParseParam, then returns false; the test expects Run to give 0 after
  // that.
  bool InitInstance() override {
    initCalled = true;
    ParseCommandLine();
    return false;
  }
};

TEST(UiFramework, ApplicationParsesItsOwnCommandLine) {
  CSwitchApp app;
  EXPECT_EQ(CUiApp::Current(), &app);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_TRUE(app.initCalled);
  // CTest passes the report option as a switch.
  bool sawReport = false;
  for (const Parameter &p : app.seen)
    if (p.isSwitch && p.text.rfind("-gtest_output", 0) == 0) sawReport = true;
  // ClassifyParameter drops one leading dash, so the runner's --gtest_output option arrives as the
  // switch text -gtest_output. It is expected exactly when the command line holds it.
  EXPECT_EQ(sawReport, app.CommandLine().find("--gtest_output") != std::string::npos);
}

TEST(UiFramework, WorkAreaAndCentring) {
  const RECT work = WorkArea();
  ASSERT_GT(work.right - work.left, 0);
  ASSERT_GT(work.bottom - work.top, 0);
  CWindowHandle window(::CreateWindowExA(0, DefaultWindowClass(), "", WS_POPUP, work.left, work.top,
                                         120, 80, nullptr, nullptr, ::GetModuleHandleA(nullptr),
                                         nullptr));
  ASSERT_NE(window.Get(), nullptr);
  CentreOnWorkArea(window.Get());
  RECT r{};
  ::GetWindowRect(window.Get(), &r);
  EXPECT_EQ(r.right - r.left, 120);
  // The two margins may differ by one pixel when the leftover space is odd. Example: a work area
  // 1921 wide leaves 1801 around a 120-pixel window, split 900 and 901.
  EXPECT_LE(std::abs((r.left - work.left) - (work.right - r.right)), 1);
  EXPECT_LE(std::abs((r.top - work.top) - (work.bottom - r.bottom)), 1);
}

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return ::DefWindowProcW(hwnd, msg, wparam, lparam);
}

TEST(UiFramework, WindowClassesRegisterOnce) {
  EXPECT_TRUE(RegisterWindowClass("NalviUiTestNarrow", &CountingProc, CS_SAVEBITS));
  // Registering the same name again still reports success and keeps the first registration, as the
  // style check below shows.
  EXPECT_TRUE(RegisterWindowClass("NalviUiTestNarrow", &CountingProc)); // already there
  EXPECT_TRUE(
      RegisterWindowClass(L"NalviUiTestWide", &CountingProc, 0, ::GetSysColorBrush(COLOR_BTNFACE)));
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(::GetClassInfoExW(::GetModuleHandleW(nullptr), L"NalviUiTestWide", &wc));
  EXPECT_EQ(wc.lpfnWndProc, &CountingProc);
  // A cursor is filled in although none was passed.
  EXPECT_NE(wc.hCursor, nullptr);
  WNDCLASSEXA narrow{};
  narrow.cbSize = sizeof narrow;
  ASSERT_TRUE(::GetClassInfoExA(::GetModuleHandleA(nullptr), "NalviUiTestNarrow", &narrow));
  EXPECT_EQ(narrow.style, static_cast<UINT>(CS_SAVEBITS));
}

TEST(UiFramework, FontsAndGdiOwnership) {
  CFont font(MakeFont("Verdana", 14, FW_SEMIBOLD));
  ASSERT_TRUE(font);
  LOGFONTA lf{};
  ASSERT_GT(::GetObjectA(font.Get(), sizeof lf, &lf), 0);
  EXPECT_EQ(lf.lfHeight, 14);
  EXPECT_EQ(lf.lfWeight, FW_SEMIBOLD);
  EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
  EXPECT_STREQ(lf.lfFaceName, "Verdana");
  CFont moved(std::move(font));
  // Moving leaves the source empty, so only the moved-to CFont holds the handle.
  EXPECT_FALSE(font);
  EXPECT_TRUE(moved);
  CFont longName(MakeFont(std::string(40, 'x'), 10));
  ASSERT_GT(::GetObjectA(longName.Get(), sizeof lf, &lf), 0);
  // A face name longer than 31 characters is cut to 31, the LOGFONT face buffer less its
  // terminator.
  EXPECT_EQ(std::string(lf.lfFaceName).size(), 31u);
}

} // namespace
} // namespace nalvi::ui
