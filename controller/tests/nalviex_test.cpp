// The menu, balloon, splash and version helpers, with the controller's own resources.
#include "controller/nalviex.h"
#include "controller/resource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace nalvi::controller {
namespace {

// Pumps this thread's messages until `done` or the time runs out; true when done.
template <typename Done> bool PumpUntil(Done done, int milliseconds) {
  // The deadline is fixed once, and each pass drains every queued message before checking `done`.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    if (done()) return true;
    ::Sleep(10);
  }
  // A last check after the deadline counts a condition met during the final sleep; with 0 ms the
  // loop never runs and this check alone decides.
  return done();
}

// No submenu exists before loading, and loading id 4711 must fail; the tray menu then has 9 items,
// all owner-drawn, with separators at positions 1 and 7.
TEST(BCMenu, TrayMenuIsOwnerDrawnInTwoColours) {
  BCMenu menu;
  EXPECT_FALSE(menu.IsLoaded());
  EXPECT_EQ(menu.GetSubMenu(0), nullptr);
  EXPECT_FALSE(menu.LoadMenu(4711));
  ASSERT_TRUE(menu.LoadMenu(IDR_TRAY_MENU));
  HMENU popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  // A zero marks a separator; its id is not compared.
  const UINT expected[] = {
      ID_TRAY_SHOWHIDE, 0, ID_TRAY_SORVANAM, ID_TRAY_MEVRATA, ID_TRAY_KEYBOARD, ID_TRAY_CONVERT,
      ID_TRAY_HELP,     0, ID_TRAY_EXIT};
  ASSERT_EQ(::GetMenuItemCount(popup), 9);
  for (UINT i = 0; i < 9; ++i) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfoA(popup, i, TRUE, &info));
    EXPECT_NE(info.fType & MFT_OWNERDRAW, 0u) << i;
    EXPECT_EQ((info.fType & MFT_SEPARATOR) != 0, expected[i] == 0) << i;
    if (expected[i] != 0) {
      EXPECT_EQ(info.wID, expected[i]);
    }
    // MeasureItem gets only the item data taken from the menu item, so the menu must recognise its
    // own data and give every item, separators included, a positive height.
    MEASUREITEMSTRUCT m{};
    m.CtlType = ODT_MENU;
    m.itemData = info.dwItemData;
    ASSERT_TRUE(menu.MeasureItem(m));
    EXPECT_GT(m.itemHeight, 0u);
  }
  EXPECT_EQ(menu.ItemText(ID_TRAY_SHOWHIDE), "Show/Hide");
  EXPECT_EQ(menu.ItemText(ID_TRAY_EXIT), "Exit");
  // An id that is not in the menu gives empty text.
  EXPECT_EQ(menu.ItemText(4711), "");

  // Drawing: pale face, strong side band, strong selection.
  BCMenu::SetColor(RGB(191, 50, 255), RGB(191, 170, 255));
  MENUITEMINFOA first{};
  first.cbSize = sizeof first;
  first.fMask = MIIM_DATA;
  ASSERT_TRUE(::GetMenuItemInfoA(popup, 0, TRUE, &first));
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // The 120 by 24 bitmap matches rcItem, so every sampled point lies on the drawn item.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 120, 24);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_MENU;
  d.hDC = dc;
  d.rcItem = {0, 0, 120, 24};
  d.itemData = first.dwItemData;
  ASSERT_TRUE(menu.DrawItem(d));
  EXPECT_EQ(::GetPixel(dc, 2, 12), RGB(191, 50, 255));
  EXPECT_EQ(::GetPixel(dc, 118, 1), RGB(191, 170, 255));
  // Drawing the same item selected must put the strong colour at the right side, x 116.
  d.itemState = ODS_SELECTED;
  ASSERT_TRUE(menu.DrawItem(d));
  EXPECT_EQ(::GetPixel(dc, 116, 12), RGB(191, 50, 255));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  // Items of other menus are not this menu's business.
  d.itemData = 12345;
  // Item data this menu did not create must make DrawItem return false.
  EXPECT_FALSE(menu.DrawItem(d));
}

// Show before Create does nothing; a second Create keeps the first window; Show with a point puts
// the window's top-left corner there, and a click hides it.
TEST(CXInfoTip, ShowsTextAtAPointAndHides) {
  CXInfoTip tip;
  tip.Show("nothing yet"); // no window: nothing happens
  EXPECT_EQ(tip.Text(), "");
  ASSERT_TRUE(tip.Create(nullptr));
  HWND first = tip.Hwnd();
  ASSERT_TRUE(tip.Create(nullptr)); // created once
  EXPECT_EQ(tip.Hwnd(), first);
  EXPECT_FALSE(::IsWindowVisible(first));
  tip.SetColor(RGB(255, 162, 26), RGB(255, 227, 0));
  POINT at{100, 120};
  tip.Show("Nalvi Tamil Software\n----\nEncoding :  TSC\nToggle Key :  ALT+K", &at);
  EXPECT_TRUE(::IsWindowVisible(first));
  RECT r{};
  ::GetWindowRect(first, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  EXPECT_GT(r.bottom - r.top, 40); // four lines
  // A click hides it.
  ::SendMessageA(first, WM_LBUTTONDOWN, 0, 0);
  EXPECT_FALSE(::IsWindowVisible(first));
  // Show without a point must make the hidden window visible again.
  tip.Show("again");
  EXPECT_TRUE(::IsWindowVisible(first));
  tip.Hide();
  EXPECT_FALSE(::IsWindowVisible(first));
}

TEST(CSplashWnd, ShowsForItsTimeUnlessDisabled) {
  CSplashWnd::EnableSplashScreen(false);
  // While disabled, no window is made even with a valid bitmap.
  CSplashWnd::ShowSplashScreen(nullptr, IDB_SPLASH, "4.0", 200);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  CSplashWnd::EnableSplashScreen(true);
  CSplashWnd::ShowSplashScreen(nullptr, 4711, "4.0", 200); // no such bitmap
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  const auto start = std::chrono::steady_clock::now();
  // The window must be sized to the bitmap and close itself after about 300 ms.
  CSplashWnd::ShowSplashScreen(nullptr, IDB_SPLASH, "4.0", 300);
  HWND splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_TRUE(::IsWindowVisible(splash));
  BITMAP info{};
  HBITMAP bitmap = static_cast<HBITMAP>(::LoadImageA(
      ::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_SPLASH), IMAGE_BITMAP, 0, 0, 0));
  ::GetObjectA(bitmap, sizeof info, &info);
  ::DeleteObject(bitmap);
  RECT r{};
  ::GetWindowRect(splash, &r);
  // The bitmap is loaded here from the same resource to read its size.
  EXPECT_EQ(r.right - r.left, info.bmWidth);
  EXPECT_EQ(r.bottom - r.top, info.bmHeight);
  // The wait pumps this thread's messages so the splash's own closing can run.
  ASSERT_TRUE(PumpUntil([] { return CSplashWnd::Current() == nullptr; }, 5000));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_FALSE(::IsWindow(splash));
  // A second splash replaces the first.
  CSplashWnd::ShowSplashScreen(nullptr, IDB_SPLASH, "4.0", 10000);
  HWND one = CSplashWnd::Current();
  CSplashWnd::ShowSplashScreen(nullptr, IDB_SPLASH, "4.0", 10000);
  EXPECT_FALSE(::IsWindow(one));
  CSplashWnd::Close();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST(GetWinVer, ReportsAKnownCode) {
  std::string name;
  int code = -1;
  ASSERT_TRUE(GetWinVer(name, code));
  // GetWinVer must succeed, give a code from 101 to 105 and give a non-empty name.
  EXPECT_TRUE(code >= 101 && code <= 105) << code;
  EXPECT_FALSE(name.empty());
}

} // namespace
} // namespace nalvi::controller
