// COnScreenKeyboard: the controller's on-screen keyboard (dialog 179), an always-on-top window
// owned by the main window that shows the keys of the active layout and, when a key is clicked,
// synthesises its keystroke into the window the user was typing in, where the engine's hook
// translates it like a key of the physical keyboard. The main window drives it through
// COnScreenKeyboardLink: it creates the window on the first request and then shows or hides it.
#pragma once

#include "common/ui/framework.h"
#include "controller/keyboard_model.h"
#include "controller/main_panel.h"
#include "controller/skin_button.h"

#include <windows.h>

#include <array>
#include <functional>
#include <optional>

namespace nalvi::controller {

// Repaints every key (both parameters 0); the main window sends it after an on/off change.
inline constexpr UINT kKeyboardRepaintMessage = WM_USER + 1006;
inline constexpr UINT_PTR kKeyboardTimerId = 101;
inline constexpr UINT kKeyboardTimerMilliseconds = 250;
// The key font: this face at this height, default character set.
inline constexpr const char *kKeyFontFace = "TSCNalvi";
inline constexpr int kKeyFontHeight = 14;
inline constexpr const char *kKeyboardTitle = "Onscreen Keyboard";

// What a key is painted with.
struct KeyPaintTools {
  HFONT font = nullptr;
  HBRUSH keyBrush = nullptr; // the key colour
  COLORREF keyColour = 0;
  // The icons of the arrow and Windows keys, by resource number (null where not loaded).
  std::function<HICON(int)> icon;
};

// Paints one key into `dc`: the face (grey, white when pressed, else the key colour) as a rounded
// rectangle with a black outline inside `rect` shrunk by one pixel, and its label centred.
// `rect` is the key's full rectangle from the geometry walk.
void PaintKey(HDC dc, const KeyRect &rect, const KeyLabel &label, const KeyPaintTools &tools);

// Caps Lock toggled on, and Shift, Ctrl and Alt down, as the system reports them now.
ModifierState ReadModifierState();

// Sends the events as synthesised key events with scan code 0.
void SendKeyEvents(const KeyEvents &events);

class COnScreenKeyboard : public ui::CUiDialog, public COnScreenKeyboardLink {
public:
  // `owner` names the window that owns the keyboard (the main window) when the keyboard window
  // is created; it is asked then, since the main window does not exist yet at construction. The
  // colours are the theme's: shade 4 as the background, shade 1 for the keys.
  COnScreenKeyboard(std::function<HWND()> owner, const UiState &ui);
  ~COnScreenKeyboard() override;

  void SetColours(COLORREF background, COLORREF keys);

  // COnScreenKeyboardLink
  bool IsCreated() const override;
  void ShowOrHide(bool tamilOn, int layout) override;
  void StateChanged(bool tamilOn, int layout) override;

  bool TamilOn() const { return tamilOn_; }
  int Layout() const { return layout_; }
  // The window the keystrokes are meant for: the last foreground window that was not the
  // keyboard.
  HWND Target() const { return target_; }
  ModifierState PaintedModifiers() const { return painted_; }
  // The label a key shows in the current state.
  KeyLabel LabelFor(const KeyRecord &key) const;
  const KeyPaintTools &PaintTools() const { return tools_; }

protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  // The system's close and the cancel path: releases latched modifiers and hides the window.
  void OnCancel() override;
  bool OnCommand(int id, int code, HWND control) override;
  INT_PTR WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) override;

private:
  static LRESULT CALLBACK MessageHook(int code, WPARAM wparam, LPARAM lparam);
  // Before a message of the keyboard is dispatched: Enter and Escape become null keys, and the
  // target follows the foreground window.
  void BeforeDispatch(MSG &msg);
  void TrackForeground();
  void Detach();
  void Hide();
  void ShowAndPosition();
  void FitKeys();
  void SetWindowShape();
  void PaintSkin();
  void StyleButtons();
  void PaintAllKeys(HDC dc);
  void RepaintAllKeys();
  void RepaintKey(const KeyRect &rect);
  void FrameInside(HDC dc, const KeyRect &rect, HBRUSH brush);
  void OnButtonDown(POINT p);
  void OnButtonUp();
  void OnMouseMove(POINT p);
  void GiveFocusBack();
  void SendKey(const KeyRecord &key);
  void ReleaseModifiers();

  std::function<HWND()> owner_;
  const UiState &ui_;
  bool tamilOn_ = true;
  int layout_ = 0;
  COLORREF background_ = 0;
  COLORREF keyColour_ = 0;
  KeyPaintTools tools_;
  ui::CBrush keyBrush_;
  ui::CFont keyFont_;
  ui::CBitmap skin_;
  std::array<ui::CIcon, 5> icons_;
  std::array<CSkinButton, 2> buttons_;
  HWND target_ = nullptr;
  HWND targetFocus_ = nullptr;
  DWORD attachedThread_ = 0;
  std::optional<KeyRect> pressed_;
  std::optional<KeyRect> hover_;
  ModifierState painted_{};
  HHOOK hook_ = nullptr;
};

} // namespace nalvi::controller
