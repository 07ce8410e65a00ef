/*
 * Supplies the controller's shared drawing helpers (an owner-drawn menu, a rounded info balloon
 * and a one-per-process splash window) plus a Windows version name lookup and helpers that read
 * and write font registrations in the registry. BCMenu turns each item of a loaded menu into an
 * owner-drawn item whose item data points at an entry the menu keeps, and MeasureItem and DrawItem
 * check that pointer with Owns before using it. CXInfoTip stores its own pointer in its window, so
 * the shared window procedure can route messages to it; its hide timer, or a click, hides it. The
 * splash window keeps its state in one static record; a timer or a click destroys it, and its
 * WM_DESTROY clears the stored handle. GetFontFile searches the machine-wide font list first and
 * then the current user's list; SetFontFile and UnsetFontFile change only the machine-wide list.
 */
#include "controller/nalviex.h"

#include "common/ui/system.h"
#include "controller/suite_fonts.h"
#include "controller/win_version.h"

#include <shlobj.h>

#include <algorithm>

namespace nalvi::controller {
namespace {

// These colours are process-wide, so SetColor on any BCMenu recolours every menu the next time it
// draws.
COLORREF g_menuStrong = RGB(255, 162, 26);
COLORREF g_menuPale = RGB(255, 227, 0);

constexpr int kMenuBand = 6;      // width of the strong side band
constexpr int kMenuTextLeft = 14; // text starts after the band

const char *const kInfoTipClass = "NalviInfoTip";
const char *const kSplashClass = "NalviSplash";
// The info tip and the splash use the same timer id; timers belong to a window, so the two do not
// clash.
constexpr UINT_PTR kHideTimer = 1;

// --- Splash state (one splash per process) ---

struct SplashState {
  // Stays set across shows; when it is false, ShowSplashScreen does nothing.
  bool enabled = true;
  HWND hwnd = nullptr;
  ui::CBitmap bitmap;
  std::string version;
};

SplashState &Splash() {
  // A function-local static is built on first use, so the state exists before any splash is shown.
  static SplashState state;
  return state;
}

LRESULT CALLBACK SplashProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  SplashState &s = Splash();
  switch (msg) {
  case WM_PAINT: {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd, &ps);
    RECT client;
    ::GetClientRect(hwnd, &client);
    // The bitmap is drawn only when it loaded, but the version line is drawn either way.
    if (s.bitmap) {
      HDC mem = ::CreateCompatibleDC(dc);
      HGDIOBJ old = ::SelectObject(mem, s.bitmap.Get());
      ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
      ::SelectObject(mem, old);
      ::DeleteDC(mem);
    }
    ui::CFont font(ui::MakeFont("Verdana", 14, FW_BOLD));
    HGDIOBJ oldFont = ::SelectObject(dc, font.Get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(255, 255, 255));
    // The version line sits in the bottom 18 pixels, 8 in from the right; for a 300x200 client the
    // rectangle is (0,178)-(292,196).
    RECT textRect{client.left, client.bottom - 22, client.right - 8, client.bottom - 4};
    const std::string text = "Version " + s.version;
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
                DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    ::SelectObject(dc, oldFont);
    ::EndPaint(hwnd, &ps);
    return 0;
  }
  // The hide timer or a click destroys the splash; WM_DESTROY then kills the timer and clears the
  // shared handle.
  case WM_TIMER:
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN: ::DestroyWindow(hwnd); return 0;
  case WM_DESTROY:
    ::KillTimer(hwnd, kHideTimer);
    // The shared handle is cleared only when it still names this window.
    if (s.hwnd == hwnd) s.hwnd = nullptr;
    return 0;
  default: return ::DefWindowProcA(hwnd, msg, wparam, lparam);
  }
}

} // namespace

// --- BCMenu ---

BCMenu::~BCMenu() {
  if (menu_ != nullptr) ::DestroyMenu(menu_);
}

void BCMenu::SetColor(COLORREF strong, COLORREF pale) {
  // Writes the file-level colours rather than members, so the change applies to all menus.
  g_menuStrong = strong;
  g_menuPale = pale;
}
COLORREF BCMenu::StrongColor() {
  return g_menuStrong;
}
COLORREF BCMenu::PaleColor() {
  return g_menuPale;
}

bool BCMenu::LoadMenu(UINT id) {
  // On failure the previous menu and its items are left untouched.
  HMENU menu = ::LoadMenuA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
  if (menu == nullptr) return false;
  // Replacing a menu frees the old one together with the entries its item data pointed at.
  if (menu_ != nullptr) ::DestroyMenu(menu_);
  items_.clear();
  menu_ = menu;
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof metrics;
  // When the system metrics cannot be read, the font stays as it was, which may be one set by
  // UseFace.
  if (::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    font_.Reset(::CreateFontIndirectA(&metrics.lfMenuFont));
  const int count = ::GetMenuItemCount(menu_);
  // Only the submenus of the top-level entries are converted; the top-level items themselves keep
  // their normal drawing.
  for (int i = 0; i < count; ++i)
    if (HMENU sub = ::GetSubMenu(menu_, i)) MakeOwnerDrawn(sub);
  return true;
}

void BCMenu::MakeOwnerDrawn(HMENU menu) {
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING | MIIM_SUBMENU;
    info.dwTypeData = text;
    // One byte less than the buffer, so the text always ends in a zero.
    info.cch = sizeof text - 1;
    // An item whose information cannot be read is skipped and keeps the system's drawing.
    if (!::GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) continue;
    auto item = std::make_unique<Item>();
    item->separator = (info.fType & MFT_SEPARATOR) != 0;
    item->id = info.wID;
    item->text = item->separator ? std::string() : std::string(text);
    MENUITEMINFOA change{};
    change.cbSize = sizeof change;
    change.fMask = MIIM_FTYPE | MIIM_DATA;
    // Keeps the item's existing type flags, such as separator, and adds owner-draw; the entry's
    // address goes into the item data for MeasureItem and DrawItem.
    change.fType = info.fType | MFT_OWNERDRAW;
    change.dwItemData = reinterpret_cast<ULONG_PTR>(item.get());
    ::SetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &change);
    // Each entry is held by unique_ptr, so its address stays valid as the vector grows.
    items_.push_back(std::move(item));
    // Nested submenus are converted too, and their entries join the same list.
    if (info.hSubMenu != nullptr) MakeOwnerDrawn(info.hSubMenu);
  }
}

HMENU BCMenu::GetSubMenu(int index) const {
  return menu_ == nullptr ? nullptr : ::GetSubMenu(menu_, index);
}

std::string BCMenu::ItemText(UINT id) const {
  // The first non-separator entry with the id wins; an unknown id gives an empty string.
  for (const auto &item : items_)
    if (!item->separator && item->id == id) return item->text;
  return {};
}

bool BCMenu::SetItemText(UINT id, std::string_view text) {
  for (const auto &item : items_) {
    if (item->separator || item->id != id) continue;
    // Only the stored text changes; the menu shows it when it next draws the item.
    item->text = std::string(text);
    return true;
  }
  return false;
}

void BCMenu::UseFace(std::string_view face, int height) {
  // This font is used for both measuring and drawing from then on.
  font_.Reset(ui::MakeFont(face, height));
}

bool BCMenu::Owns(ULONG_PTR data) const {
  // A linear search; item data from another menu or control is refused before it is cast.
  return std::any_of(items_.begin(), items_.end(), [data](const std::unique_ptr<Item> &item) {
    return reinterpret_cast<ULONG_PTR>(item.get()) == data;
  });
}

bool BCMenu::MeasureItem(MEASUREITEMSTRUCT &m) const {
  if (m.CtlType != ODT_MENU || !Owns(m.itemData)) return false;
  const auto *item = reinterpret_cast<const Item *>(m.itemData);
  if (item->separator) {
    // Separators get a fixed 7-pixel strip, and no text is measured for them.
    m.itemWidth = 20;
    m.itemHeight = 7;
    return true;
  }
  // Text is measured on a screen DC with the menu font, falling back to the DC's default font when
  // none is set.
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = font_ ? ::SelectObject(dc, font_.Get()) : nullptr;
  SIZE size{};
  ::GetTextExtentPoint32A(dc, item->text.c_str(), static_cast<int>(item->text.size()), &size);
  if (old != nullptr) ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  // Text start, text width and a 24-pixel right margin: text 60 wide gives 14+60+24 = 98.
  m.itemWidth = static_cast<UINT>(kMenuTextLeft + size.cx + 24);
  // At least 20 pixels high: text 16 high gives 24, text 10 high gives 20.
  m.itemHeight = static_cast<UINT>(std::max<LONG>(size.cy + 8, 20));
  return true;
}

bool BCMenu::DrawItem(const DRAWITEMSTRUCT &d) const {
  if (d.CtlType != ODT_MENU || !Owns(d.itemData)) return false;
  const auto *item = reinterpret_cast<const Item *>(d.itemData);
  HDC dc = d.hDC;
  RECT r = d.rcItem;
  // Brushes are made for each draw and freed when the wrappers go out of scope.
  ui::CBrush pale(::CreateSolidBrush(g_menuPale));
  ui::CBrush strong(::CreateSolidBrush(g_menuStrong));
  ::FillRect(dc, &r, pale.Get());
  RECT band{r.left, r.top, r.left + kMenuBand, r.bottom};
  ::FillRect(dc, &band, strong.Get());
  if (item->separator) {
    // A one-pixel line through the middle, starting where text would start.
    RECT line{r.left + kMenuTextLeft, (r.top + r.bottom) / 2, r.right - 4,
              (r.top + r.bottom) / 2 + 1};
    ::FillRect(dc, &line, strong.Get());
    return true;
  }
  const bool selected = (d.itemState & ODS_SELECTED) != 0;
  const bool grayed = (d.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
  // The highlight is drawn only for enabled items and leaves the band and a 2-pixel margin
  // showing.
  if (selected && !grayed) {
    RECT sel{r.left + kMenuBand + 2, r.top + 1, r.right - 2, r.bottom - 1};
    ::FillRect(dc, &sel, strong.Get());
  }
  HGDIOBJ old = font_ ? ::SelectObject(dc, font_.Get()) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, grayed ? RGB(128, 128, 128) : RGB(0, 0, 0));
  RECT text{r.left + kMenuTextLeft, r.top, r.right - 4, r.bottom};
  ::DrawTextA(dc, item->text.c_str(), static_cast<int>(item->text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (old != nullptr) ::SelectObject(dc, old);
  return true;
}

// --- CXInfoTip ---

CXInfoTip::~CXInfoTip() {
  // The stored pointer is cleared first, so messages sent during destruction fall to DefWindowProc
  // instead of this object.
  if (hwnd_ != nullptr && ::IsWindow(hwnd_)) {
    ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
    ::DestroyWindow(hwnd_);
  }
}

bool CXInfoTip::Create(HWND parent) {
  // A second call is a no-op that reports success.
  if (hwnd_ != nullptr) return true;
  if (!ui::RegisterWindowClass(kInfoTipClass, &CXInfoTip::StaticWndProc, CS_SAVEBITS)) return false;
  hwnd_ = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kInfoTipClass, "", WS_POPUP, 0, 0, 10,
                            10, parent, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  if (hwnd_ == nullptr) return false;
  ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return true;
}

void CXInfoTip::SetColor(COLORREF strong, COLORREF pale) {
  strong_ = strong;
  pale_ = pale;
}

void CXInfoTip::Show(std::string_view text, const POINT *at) {
  if (hwnd_ == nullptr) return;
  text_.assign(text);
  // The window's own text too, so that tools and tests can read what the balloon says.
  ::SetWindowTextA(hwnd_, text_.c_str());
  HDC dc = ::GetDC(hwnd_);
  HGDIOBJ old = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  // Lines break only at the text's own line breaks; DT_CALCRECT widens or narrows the rectangle to
  // fit the longest line.
  RECT measure{0, 0, 600, 0};
  ::DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &measure,
              DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
  if (old != nullptr) ::SelectObject(dc, old);
  ::ReleaseDC(hwnd_, dc);
  // 10 pixels of padding on each side and 8 above and below: text of 200x32 gives a 220x48
  // balloon.
  const int width = measure.right + 20;
  const int height = measure.bottom + 16;
  POINT p{};
  if (at != nullptr) {
    p = *at;
  } else {
    ::GetCursorPos(&p);
    // With no point given, the balloon is centred 8 pixels above the cursor: cursor (500,400) and
    // size 220x48 give (390,344).
    p.x -= width / 2;
    p.y -= height + 8;
  }
  // Keep the balloon on the screen.
  const RECT work = ui::WorkArea();
  // The max keeps the range valid when the balloon is wider than the work area; it is then pinned
  // to the left edge.
  p.x = std::clamp<LONG>(p.x, work.left, std::max<LONG>(work.left, work.right - width));
  p.y = std::clamp<LONG>(p.y, work.top, std::max<LONG>(work.top, work.bottom - height));
  // One pixel is added because a region leaves out its right and bottom edges.
  HRGN region = ::CreateRoundRectRgn(0, 0, width + 1, height + 1, 12, 12);
  // The system owns the region once SetWindowRgn succeeds; it is deleted here only on failure.
  if (::SetWindowRgn(hwnd_, region, FALSE) == 0) ::DeleteObject(region);
  ::SetWindowPos(hwnd_, HWND_TOPMOST, p.x, p.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ::InvalidateRect(hwnd_, nullptr, TRUE);
  ::SetTimer(hwnd_, kHideTimer, kShowMilliseconds, nullptr);
}

// Only hides the window; it is kept for the next Show.
void CXInfoTip::Hide() {
  if (hwnd_ == nullptr) return;
  ::KillTimer(hwnd_, kHideTimer);
  ::ShowWindow(hwnd_, SW_HIDE);
}

void CXInfoTip::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(hwnd_, &ps);
  RECT r;
  ::GetClientRect(hwnd_, &r);
  ui::CBrush pale(::CreateSolidBrush(pale_));
  ui::CPen strong(::CreatePen(PS_SOLID, 2, strong_));
  // The pen and brush are put back before the wrappers free them, since a selected object must not
  // be deleted.
  HGDIOBJ oldBrush = ::SelectObject(dc, pale.Get());
  HGDIOBJ oldPen = ::SelectObject(dc, strong.Get());
  ::RoundRect(dc, r.left + 1, r.top + 1, r.right, r.bottom, 12, 12);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  HGDIOBJ oldFont = font_ != nullptr ? ::SelectObject(dc, font_) : nullptr;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  // The same 10 and 8 pixel margins that Show added when sizing the window.
  RECT text{r.left + 10, r.top + 8, r.right - 10, r.bottom - 8};
  ::DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &text,
              DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
  if (oldFont != nullptr) ::SelectObject(dc, oldFont);
  ::EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK CXInfoTip::StaticWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  // A null pointer, before Create stores it or after the destructor clears it, gets default
  // handling.
  auto *self = reinterpret_cast<CXInfoTip *>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcA(hwnd, msg, wparam, lparam);
  return self->WndProc(msg, wparam, lparam);
}

LRESULT CXInfoTip::WndProc(UINT msg, WPARAM wparam, LPARAM lparam) {
  switch (msg) {
  case WM_PAINT: Paint(); return 0;
  case WM_TIMER:
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN: Hide(); return 0;
  // Clicking the balloon does not take focus from the window under it.
  case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
  // Once the window is gone, Show and Hide do nothing, and Create would make a new window.
  case WM_DESTROY: hwnd_ = nullptr; return 0;
  default: return ::DefWindowProcA(hwnd_, msg, wparam, lparam);
  }
}

// --- CSplashWnd ---

void CSplashWnd::EnableSplashScreen(bool enable) {
  // Affects only later calls to ShowSplashScreen; a splash already shown stays up.
  Splash().enabled = enable;
}
bool CSplashWnd::IsEnabled() {
  return Splash().enabled;
}
HWND CSplashWnd::Current() {
  return Splash().hwnd;
}

void CSplashWnd::Close() {
  // Clearing the stored handle is left to the window's WM_DESTROY.
  if (HWND hwnd = Splash().hwnd) ::DestroyWindow(hwnd);
}

void CSplashWnd::ShowSplashScreen(HWND over, UINT bitmapId, std::string_view version,
                                  UINT milliseconds) {
  SplashState &s = Splash();
  // When splashes are disabled it returns before Close, so an open splash is left alone.
  if (!s.enabled) return;
  // Closing first keeps at most one splash.
  Close();
  s.bitmap.Reset(
      static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(bitmapId),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  // A bitmap that fails to load means no splash, though any previous one is already closed.
  if (!s.bitmap) return;
  if (!ui::RegisterWindowClass(kSplashClass, &SplashProc, CS_SAVEBITS)) return;
  BITMAP info{};
  ::GetObjectA(s.bitmap.Get(), sizeof info, &info);
  s.version.assign(version);
  RECT around{};
  // The splash is centred on `over` only when that window exists and is visible, and otherwise on
  // the work area.
  if (over == nullptr || !::GetWindowRect(over, &around) || !::IsWindowVisible(over))
    around = ui::WorkArea();
  // An area from 0 to 1024 and a bitmap 400 wide give x = 312.
  const int x = around.left + (around.right - around.left - info.bmWidth) / 2;
  const int y = around.top + (around.bottom - around.top - info.bmHeight) / 2;
  s.hwnd = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kSplashClass, "", WS_POPUP, x, y,
                             info.bmWidth, info.bmHeight, over, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
  // The window is owned by `over`; if creation fails, the bitmap stays loaded until the next show.
  if (s.hwnd == nullptr) return;
  ::SetTimer(s.hwnd, kHideTimer, milliseconds, nullptr);
  ::ShowWindow(s.hwnd, SW_SHOWNOACTIVATE);
  ::UpdateWindow(s.hwnd);
}

// --- GetWinVer ---

bool GetWinVer(std::string &name, int &code) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
  // On failure the name is emptied and the code is 0.
  if (!::GetVersionExA(&info)) {
    name.clear();
    code = 0;
    return false;
  }
  code = WinVerCode(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
  // Any code without a listed name is called just "Windows"; only code 0 makes the result false.
  switch (code) {
  case 101: name = "Windows 3.1 (Win32s)"; break;
  case 102: name = "Windows 95"; break;
  case 103: name = "Windows 98"; break;
  case 104: name = "Windows XP or later"; break;
  case 105: name = "Windows NT"; break;
  default: name = "Windows"; break;
  }
  return code != 0;
}

// --- GetFontFile / SetFontFile ---

namespace {

// The system's font list: the NT key, or the Windows 95 family's key where that is the one
// there is. The 64-bit view is the system's own (32-bit programs see it too).
HKEY OpenFontsKey(REGSAM access) {
  // The NT key is tried before the Windows 95 family key.
  static constexpr const char *kKeys[] = {"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                                          "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Fonts"};
  for (const char *name : kKeys) {
    // For each key, the 64-bit view is tried before the default view.
    for (REGSAM view : {static_cast<REGSAM>(KEY_WOW64_64KEY), static_cast<REGSAM>(0)}) {
      HKEY key = nullptr;
      if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, name, 0, access | view, &key) == ERROR_SUCCESS)
        return key;
    }
  }
  return nullptr;
}

std::string WindowsFontsFolder() {
  const std::string windows = ui::WindowsFolder();
  return windows.empty() ? std::string() : windows + "\\Fonts";
}

using ui::FileExists;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return ::lstrcmpiA(std::string(a).c_str(), std::string(b).c_str()) == 0;
}

// Looks `face` up among the string values of `key`; bare file names are taken to lie in the
// Windows fonts folder. The file must exist.
int FindFontIn(HKEY key, std::string_view face, std::string &displayName, std::string &file) {
  int found = 0;
  // Stops at the first match or at the end; an index that fails in any other way, such as a value
  // too long for the buffers, is skipped.
  for (DWORD index = 0; found == 0; ++index) {
    char name[256] = {};
    DWORD nameLength = sizeof name;
    BYTE data[MAX_PATH + 1] = {};
    // One byte of the buffer is held back, and strnlen stops at the returned length when no
    // terminator came back.
    DWORD dataLength = MAX_PATH;
    DWORD type = 0;
    const LONG status =
        ::RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data, &dataLength);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || type != REG_SZ) continue;
    // The face is taken from the value name and compared without regard to case.
    if (!EqualNoCase(RegisteredFaceOf(std::string_view(name, nameLength)), face)) continue;
    std::string path(reinterpret_cast<const char *>(data),
                     strnlen(reinterpret_cast<const char *>(data), dataLength));
    // A bare file name lives in the Windows fonts folder.
    const std::string full =
        path.find('\\') == std::string::npos ? WindowsFontsFolder() + "\\" + path : path;
    // A registration whose file is missing is passed over, and the search goes on.
    if (path.empty() || !FileExists(full)) continue;
    displayName.assign(name, nameLength);
    // The path is returned as registered, so a bare name stays bare.
    file = path;
    found = 1;
  }
  return found;
}

// Writes one registration into an open font list and closes it; 1 on success.
int PutFontValue(HKEY key, std::string_view registrationName, std::string_view path) {
  const std::string name(registrationName);
  const std::string value(path);
  const LONG status =
      ::RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(value.c_str()),
                       static_cast<DWORD>(value.size() + 1));
  ::RegCloseKey(key);
  return status == ERROR_SUCCESS ? 1 : 0;
}

constexpr const char *kUserFontsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

} // namespace

int GetUserFontFile(std::string_view face, std::string &displayName, std::string &file) {
  displayName.clear();
  file.clear();
  HKEY key = nullptr;
  // A missing per-user list means not found, with both outputs empty.
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kUserFontsKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return 0;
  const int found = FindFontIn(key, face, displayName, file);
  ::RegCloseKey(key);
  // The outputs are cleared again, so nothing partial remains after a miss.
  if (found == 0) {
    displayName.clear();
    file.clear();
  }
  return found;
}

int SetUserFontFile(std::string_view registrationName, std::string_view path) {
  if (registrationName.empty() || path.empty()) return 0;
  HKEY key = nullptr;
  // The per-user list is created when it is missing.
  if (::RegCreateKeyExA(HKEY_CURRENT_USER, kUserFontsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
    return 0;
  return PutFontValue(key, registrationName, path);
}

std::string UserFontsFolder() {
  char local[MAX_PATH] = {};
  // Empty when the local application data folder cannot be found.
  if (FAILED(::SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, local)))
    return {};
  return std::string(local) + "\\Microsoft\\Windows\\Fonts";
}

int GetFontFile(std::string_view face, std::string &displayName, std::string &file) {
  displayName.clear();
  file.clear();
  int found = 0;
  if (HKEY key = OpenFontsKey(KEY_QUERY_VALUE); key != nullptr) {
    found = FindFontIn(key, face, displayName, file);
    ::RegCloseKey(key);
  }
  // The per-user list is consulted only when the machine-wide list has no match.
  if (found != 0) return found;
  return GetUserFontFile(face, displayName, file);
}

int SetFontFile(std::string_view registrationName, std::string_view path) {
  if (registrationName.empty() || path.empty()) return 0;
  // A font in the Windows fonts folder is registered by its file name alone.
  std::string value(path);
  const std::string folder = WindowsFontsFolder() + "\\";
  // "C:\Windows\Fonts\a.ttf" becomes "a.ttf", while a file in a subfolder of it keeps its full
  // path.
  if (!folder.empty() && value.size() > folder.size() &&
      EqualNoCase(std::string_view(value).substr(0, folder.size()), folder) &&
      value.find('\\', folder.size()) == std::string::npos)
    value.erase(0, folder.size());
  // This needs write access to the machine-wide key; without it, 0 is returned.
  HKEY key = OpenFontsKey(KEY_SET_VALUE);
  if (key == nullptr) return 0;
  return PutFontValue(key, registrationName, value);
}

int UnsetFontFile(std::string_view registrationName) {
  if (registrationName.empty()) return 0;
  HKEY key = OpenFontsKey(KEY_SET_VALUE);
  if (key == nullptr) return 0;
  const std::string name(registrationName);
  const LONG status = ::RegDeleteValueA(key, name.c_str());
  ::RegCloseKey(key);
  // A name that is already absent counts as success.
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? 1 : 0;
}

} // namespace nalvi::controller
