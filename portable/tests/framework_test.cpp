// The window framework against real windows under Wine.
#include "portable/framework.h"

#include <gtest/gtest.h>

#include <vector>

namespace nalvi::portable {
namespace {

// A dialog template in memory without controls.
struct EmptyDialogTemplate {
  // A DLGTEMPLATE whose cdit is zero, followed by three zero words for no menu, the standard
  // dialog class and an empty title.
  DLGTEMPLATE header;
  WORD menu = 0, windowClass = 0, title = 0;
};

EmptyDialogTemplate MakeTemplate() {
  EmptyDialogTemplate t{};
  t.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // Width and height are in dialog units.
  t.header.cx = 100;
  t.header.cy = 50;
  return t;
}

class Recorder : public CWin {
public:
  std::vector<UINT> messages;

protected:
  // Records every message the object receives, in order, before default handling.
  LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) override {
    messages.push_back(msg);
    return CWin::WndProc(hwnd, msg, wparam, lparam);
  }
};

class ScriptedDialog : public CDialog {
public:
  using CDialog::CDialog;
  WORD pressOnInit = 0; // a button to press as soon as the dialog is up
  int initCalls = 0;
  HWND seenAtInit = nullptr;

protected:
  BOOL OnInitDialog() override {
    ++initCalls;
    seenAtInit = GetHwnd();
    // Posted rather than sent, so the button press arrives after initialization, from the dialog's
    // own message loop.
    if (pressOnInit != 0) ::PostMessageA(GetHwnd(), WM_COMMAND, pressOnInit, 0);
    return TRUE;
  }
};

class Framework : public ::testing::Test {
protected:
  // Each test builds and destroys its own CApp, so each one starts as the only application object.
  CApp app;
};

TEST_F(Framework, OneApplicationObjectPerProcess) {
  ASSERT_TRUE(app.IsValid());
  EXPECT_EQ(CApp::GetApp(), &app);
  // Refused because the fixture's object is still registered.
  CApp second;
  EXPECT_FALSE(second.IsValid());
  EXPECT_EQ(CApp::GetApp(), &app);
  // The CApp constructor already gave the test thread its framework data.
  EXPECT_NE(app.GetTlsData(), nullptr);
}

TEST_F(Framework, WindowIsBoundBeforeItsFirstMessage) {
  Recorder w;
  const HWND h = w.CreateEx(0, "NalviFrameworkTest", "t", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                            nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(w.GetHwnd(), h);
  ASSERT_FALSE(w.messages.empty());
  // The very first messages of a window reach the object.
  EXPECT_TRUE(w.messages.front() == WM_GETMINMAXINFO || w.messages.front() == WM_NCCREATE)
      << w.messages.front();
  // Refused because hwnd_ is still set from the first creation.
  EXPECT_EQ(w.CreateEx(0, "NalviFrameworkTest", "t", 0, 0, 0, 10, 10, nullptr, nullptr), nullptr)
      << "a second creation is refused";
}

TEST_F(Framework, ClassRegistration) {
  WNDCLASSEXA wc{};
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  EXPECT_EQ(CWin::RegisterClass(wc), 0) << "a null class name is refused";
  wc.lpszClassName = "NalviFrameworkTest2";
  EXPECT_NE(CWin::RegisterClass(wc), 0);
  // The second call finds the class through GetClassInfoExA and returns 1.
  EXPECT_NE(CWin::RegisterClass(wc), 0) << "an existing class is taken as it is";
  Recorder plain;
  EXPECT_NE(plain.Create(), nullptr);
  char name[64] = {};
  ::GetClassNameA(plain.GetHwnd(), name, sizeof name);
  EXPECT_STREQ(name, CWin::kDefaultClassName);
}

TEST_F(Framework, ModalDialogsEndWithOkAndCancel) {
  const EmptyDialogTemplate t = MakeTemplate();
  ScriptedDialog ok(&t.header);
  ok.pressOnInit = IDOK;
  // OnOK ends the dialog with 1 and OnCancel with 2, through EndDialogWith.
  EXPECT_EQ(ok.DoModal(), 1);
  EXPECT_EQ(ok.initCalls, 1);
  EXPECT_NE(ok.seenAtInit, nullptr);
  // DoModal drops the handle once the dialog has ended.
  EXPECT_EQ(ok.GetHwnd(), nullptr);
  ScriptedDialog cancel(&t.header);
  cancel.pressOnInit = IDCANCEL;
  EXPECT_EQ(cancel.DoModal(), 2);
  ScriptedDialog missing(static_cast<UINT>(4242));
  EXPECT_EQ(missing.DoModal(), 0) << "a template that does not exist";
}

TEST_F(Framework, ModelessDialogIsDestroyedByOk) {
  const EmptyDialogTemplate t = MakeTemplate();
  ScriptedDialog d(&t.header);
  const HWND h = d.Create();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(d.initCalls, 1);
  EXPECT_EQ(d.Create(), nullptr) << "already exists";
  ::SendMessageA(h, WM_COMMAND, IDOK, 0);
  // WM_NCDESTROY unbinds the object and clears its handle, which is why GetHwnd is null
  // afterwards.
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(d.GetHwnd(), nullptr);
}

TEST_F(Framework, MessageLoopReturnsTheQuitCode) {
  ::PostQuitMessage(0x12345);
  // Only the low word of the quit code survives.
  EXPECT_EQ(app.MessageLoop(), 0x2345);
}

} // namespace
} // namespace nalvi::portable
