// The user-interface helpers the controller draws its menus, balloon and splash with: an
// owner-drawn two-colour menu (BCMenu), a balloon-style info window (CXInfoTip), a splash window
// (CSplashWnd) and the Windows-version query (GetWinVer).
#pragma once

#include "common/ui/framework.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nalvi::controller {

// A menu loaded from a resource whose items are all drawn by the menu itself in two colours: the
// pale colour for the face, the strong one for the side band and the selected item. The window
// that tracks the menu forwards WM_MEASUREITEM and WM_DRAWITEM of menus to it.
class BCMenu {
public:
  BCMenu() = default;
  ~BCMenu();
  BCMenu(const BCMenu &) = delete;
  BCMenu &operator=(const BCMenu &) = delete;

  // The two colours every menu draws with: strong (side band, selection), pale (face).
  static void SetColor(COLORREF strong, COLORREF pale);
  static COLORREF StrongColor();
  static COLORREF PaleColor();

  // Loads menu `id` and makes all its items owner-drawn. False when the menu does not load.
  bool LoadMenu(UINT id);
  bool IsLoaded() const { return menu_ != nullptr; }
  HMENU Handle() const { return menu_; }
  // Popup `index` of the menu bar, or null.
  HMENU GetSubMenu(int index) const;
  // The text of the item with command `id` (as loaded or set), or empty.
  std::string ItemText(UINT id) const;
  // Replaces the text of the item with command `id`; false when the menu has no such item.
  bool SetItemText(UINT id, std::string_view text);
  // Draws the items in `face` at `height` instead of the system's menu font (the Tamil interface
  // needs its TSCII face).
  void UseFace(std::string_view face, int height);

  // True when the item belongs to a menu of this object and was measured or drawn.
  bool MeasureItem(MEASUREITEMSTRUCT &item) const;
  bool DrawItem(const DRAWITEMSTRUCT &item) const;

private:
  struct Item {
    std::string text;
    UINT id = 0;
    bool separator = false;
  };
  void MakeOwnerDrawn(HMENU menu);
  bool Owns(ULONG_PTR data) const;

  HMENU menu_ = nullptr;
  std::vector<std::unique_ptr<Item>> items_;
  ui::CFont font_;
};

// A balloon-style window that shows a text at the mouse position and hides itself after a few
// seconds or at a click.
class CXInfoTip {
public:
  CXInfoTip() = default;
  ~CXInfoTip();
  CXInfoTip(const CXInfoTip &) = delete;
  CXInfoTip &operator=(const CXInfoTip &) = delete;

  // Creates the balloon window (hidden) once; false when it cannot be created.
  bool Create(HWND parent);
  HWND Hwnd() const { return hwnd_; }
  void SetColor(COLORREF strong, COLORREF pale);
  // The font the text is drawn in; the caller keeps it alive.
  void SetFont(HFONT font) { font_ = font; }
  // Shows `text` with its top-left at `at`, or near the mouse when `at` is null.
  void Show(std::string_view text, const POINT *at = nullptr);
  void Hide();
  const std::string &Text() const { return text_; }

  static constexpr UINT kShowMilliseconds = 5000;

private:
  static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam);
  LRESULT WndProc(UINT msg, WPARAM wparam, LPARAM lparam);
  void Paint();

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  COLORREF strong_ = RGB(0, 0, 128);
  COLORREF pale_ = RGB(255, 255, 225);
  std::string text_;
};

// The splash window: a bitmap with the version text, shown over a window for a given time.
class CSplashWnd {
public:
  // Whether ShowSplashScreen shows anything (the controller turns it off with "nosp").
  static void EnableSplashScreen(bool enable);
  static bool IsEnabled();
  // Shows bitmap `bitmapId` of the program with `version` drawn on it, centred over `over` (or
  // the screen), for `milliseconds`; a click closes it earlier. A splash already open is
  // replaced. Does nothing while the splash is disabled or the bitmap does not load.
  static void ShowSplashScreen(HWND over, UINT bitmapId, std::string_view version,
                               UINT milliseconds);
  // The open splash window, or null.
  static HWND Current();
  static void Close();
};

// The Windows version: its name and code (101 Win32s, 102 Windows 95, 103 Windows 98/Me,
// 104 Windows XP and later, 105 Windows NT 4.0/2000, 0 unknown). False when the system does
// not tell.
bool GetWinVer(std::string &name, int &code);

// Font registration in the system's font list (the "Fonts" key of the machine's registry, which
// the system reads at every start). GetFontFile looks the face up: `displayName` gets the entry's
// name ("X (TrueType)") and `file` the font file, both empty when the face is not registered or
// its file is gone; the result is 1 when found, 0 otherwise. SetFontFile registers `path` under
// `registrationName` (a file in the Windows fonts folder by its bare name) and returns 1 on
// success, 0 otherwise.
//
// A face the system-wide list lacks is also looked for in the current user's own font list (the
// "Fonts" key of the user's registry, where current Windows keeps fonts installed without
// administrator rights, each by its full path).
int GetFontFile(std::string_view face, std::string &displayName, std::string &file);
int SetFontFile(std::string_view registrationName, std::string_view path);
// Removes the registration `registrationName` from the system's font list; 1 when it is gone
// afterwards (also when there was none), 0 otherwise.
int UnsetFontFile(std::string_view registrationName);

// The user's own font list only: the same contract as GetFontFile / SetFontFile, with full paths.
int GetUserFontFile(std::string_view face, std::string &displayName, std::string &file);
int SetUserFontFile(std::string_view registrationName, std::string_view path);
// The folder of the user's own fonts ("Microsoft\Windows\Fonts" in the local application data
// folder); empty when the system names no such folder.
std::string UserFontsFolder();

} // namespace nalvi::controller
