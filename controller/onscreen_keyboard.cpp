#include "controller/onscreen_keyboard.h"

#include "controller/keyboard_resource.h"
#include "controller/resource.h"
#include "controller/skin.h"
#include "controller/startup.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace nalvi::controller {
namespace {

// The keyboard whose window the thread's message hook looks after (one per process).
COnScreenKeyboard *g_keyboard = nullptr;

constexpr std::array<int, 5> kIconIds = {IDI_KEY_UP, IDI_KEY_DOWN, IDI_KEY_RIGHT, IDI_KEY_LEFT,
                                         IDI_KEY_WINDOWS};
constexpr COLORREF kHoverColour = RGB(255, 0, 0);
constexpr COLORREF kMaroon = RGB(128, 0, 0);
// The title band across the top and the box at its left.
constexpr int kTitleBandHeight = 24;
constexpr RECT kTitleBox{2, 2, 150, 22};

bool Down(int vk) {
  return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

HFONT MakeKeyFont() {
  LOGFONTA lf{};
  lf.lfHeight = kKeyFontHeight;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, kKeyFontFace, sizeof lf.lfFaceName - 1);
  return ::CreateFontIndirectA(&lf);
}

RECT Inside(const KeyRect &r, int by) {
  return {r.left + by, r.top + by, r.right - by, r.bottom - by};
}

} // namespace

void PaintKey(HDC dc, const KeyRect &rect, const KeyLabel &label, const KeyPaintTools &tools) {
  const RECT face = Inside(rect, 1);
  HBRUSH brush = tools.keyBrush;
  COLORREF text = RGB(0, 0, 0);
  if (label.grey) {
    brush = static_cast<HBRUSH>(::GetStockObject(label.pressed ? WHITE_BRUSH : GRAY_BRUSH));
    text = label.pressed ? RGB(0, 0, 0) : RGB(255, 255, 255);
  }
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  ::RoundRect(dc, face.left, face.top, face.right, face.bottom, 6, 6);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);

  if (label.kind == KeyLabel::Kind::Icon) {
    if (HICON icon = tools.icon ? tools.icon(label.icon) : nullptr)
      ::DrawIconEx(dc, rect.left + 6, rect.top + 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
    return;
  }
  if (label.kind != KeyLabel::Kind::Text || label.length == 0) return;
  HGDIOBJ oldFont = ::SelectObject(dc, tools.font);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, label.maroon ? kMaroon : text);
  RECT box = face;
  if (label.tamil) {
    // Tamil letters are centred as if they were as wide as "M", so that the letters of a row
    // line up whatever their own widths.
    SIZE m{};
    ::GetTextExtentPoint32A(dc, "M", 1, &m);
    box.left = face.left + (face.right - face.left - m.cx) / 2;
    box.right = face.right + 40; // never cut: the text starts at box.left
    ::DrawTextA(dc, label.text.data(), label.length, &box,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_NOCLIP);
  } else {
    ::DrawTextA(dc, label.text.data(), label.length, &box,
                DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_NOCLIP);
  }
  ::SelectObject(dc, oldFont);
}

ModifierState ReadModifierState() {
  ModifierState m;
  if ((::GetKeyState(VK_CAPITAL) & 1) != 0) m.bits |= ModifierState::kCaps;
  if (Down(VK_SHIFT)) m.bits |= ModifierState::kShift;
  if (Down(VK_CONTROL)) m.bits |= ModifierState::kCtrl;
  if (Down(VK_MENU)) m.bits |= ModifierState::kAlt;
  return m;
}

void SendKeyEvents(const KeyEvents &events) {
  std::array<INPUT, std::tuple_size_v<decltype(KeyEvents::event)>> inputs{};
  std::size_t n = 0;
  for (const KeyEvent &e : events.View()) {
    INPUT &in = inputs[n++];
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = e.virtualKey;
    in.ki.wScan = 0;
    in.ki.dwFlags = e.up ? KEYEVENTF_KEYUP : 0;
  }
  if (n > 0) ::SendInput(static_cast<UINT>(n), inputs.data(), sizeof(INPUT));
}

COnScreenKeyboard::COnScreenKeyboard(std::function<HWND()> owner, const UiState &ui)
    : CUiDialog(IDD_KEYBOARD), owner_(std::move(owner)), ui_(ui) {
  for (std::size_t i = 0; i < kIconIds.size(); ++i)
    icons_[i].Reset(
        static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kIconIds[i]),
                                        IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR)));
  tools_.icon = [this](int id) -> HICON {
    for (std::size_t i = 0; i < kIconIds.size(); ++i)
      if (kIconIds[i] == id) return icons_[i].Get();
    return nullptr;
  };
  keyFont_.Reset(MakeKeyFont());
  tools_.font = keyFont_.Get();
  const Theme &t = ui_.Colours();
  SetColours(ToColorRef(t.Shade(4)), ToColorRef(t.Shade(1)));
}

COnScreenKeyboard::~COnScreenKeyboard() {
  if (IsCreated()) ReleaseModifiers();
  Detach();
  if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
  if (g_keyboard == this) g_keyboard = nullptr;
}

void COnScreenKeyboard::SetColours(COLORREF background, COLORREF keys) {
  background_ = background;
  keyColour_ = keys;
  keyBrush_.Reset(::CreateSolidBrush(keys));
  tools_.keyBrush = keyBrush_.Get();
  tools_.keyColour = keys;
  if (IsCreated()) {
    PaintSkin();
    ::InvalidateRect(Hwnd(), nullptr, TRUE);
  }
}

bool COnScreenKeyboard::IsCreated() const {
  return Hwnd() != nullptr && ::IsWindow(Hwnd()) != FALSE;
}

void COnScreenKeyboard::ShowOrHide(bool tamilOn, int layout) {
  tamilOn_ = tamilOn;
  layout_ = layout;
  if (!IsCreated()) {
    Create(owner_ ? owner_() : nullptr); // the initialisation shows and places it
    return;
  }
  if (::IsWindowVisible(Hwnd())) {
    Hide();
  } else {
    ::ShowWindow(Hwnd(), SW_SHOW);
    RepaintAllKeys();
  }
}

void COnScreenKeyboard::StateChanged(bool tamilOn, int layout) {
  tamilOn_ = tamilOn;
  layout_ = layout;
  if (IsCreated()) ::SendMessageA(Hwnd(), kKeyboardRepaintMessage, 0, 0);
}

KeyLabel COnScreenKeyboard::LabelFor(const KeyRecord &key) const {
  return LabelOf(key, painted_, tamilOn_, layout_);
}

BOOL COnScreenKeyboard::OnInitDialog() {
  // A name for the caption-less window, for the system's window lists.
  ::SetWindowTextA(Hwnd(), kKeyboardTitle);
  FitKeys();
  SetWindowShape();
  PaintSkin();
  StyleButtons();
  g_keyboard = this;
  if (hook_ == nullptr)
    hook_ = ::SetWindowsHookExA(WH_GETMESSAGE, &COnScreenKeyboard::MessageHook, nullptr,
                                ::GetCurrentThreadId());
  ::SetTimer(Hwnd(), kKeyboardTimerId, kKeyboardTimerMilliseconds, nullptr);
  ShowAndPosition();
  return FALSE;
}

void COnScreenKeyboard::FitKeys() {
  // The keys have fixed sizes in pixels while the dialog is measured in dialog units, which
  // depend on the dialog font: with a smaller font the window grows so that no key is cut off.
  const KeyExtent keys = KeysExtent();
  RECT client;
  ::GetClientRect(Hwnd(), &client);
  const int width = std::max<int>(client.right, keys.right + 4);
  const int height = std::max<int>(client.bottom, keys.bottom + 4);
  if (width == client.right && height == client.bottom) return;
  RECT window;
  ::GetWindowRect(Hwnd(), &window);
  ::SetWindowPos(Hwnd(), nullptr, 0, 0, window.right - window.left + width - client.right,
                 window.bottom - window.top + height - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The buttons stay at the top right.
  for (int id : {IDC_KEYBOARD_HIDE, IDC_KEYBOARD_CLOSE}) {
    const RECT r = ui::ChildRect(Item(id));
    ::SetWindowPos(Item(id), nullptr, r.left + width - client.right, r.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void COnScreenKeyboard::SetWindowShape() {
  ApplyControllerShape(Hwnd());
}

void COnScreenKeyboard::PaintSkin() {
  RECT client;
  ::GetClientRect(Hwnd(), &client);
  SkinLayout layout;
  layout.bandRight = client.right;
  layout.bandBottom = kTitleBandHeight;
  layout.boxes = {kTitleBox};
  layout.boxFill = background_;
  layout.titleAt = {kTitleBox.left + 3, kTitleBox.top + 1};
  layout.titleMax = {kTitleBox.right - kTitleBox.left - 6, kTitleBox.bottom - kTitleBox.top - 2};
  skin_ = PaintControllerSkin(Hwnd(), ui_.theme, layout);
}

void COnScreenKeyboard::StyleButtons() {
  const Theme &t = ui_.Colours();
  CSkinButton &close = buttons_[0];
  CSkinButton &hide = buttons_[1];
  close.SubclassDlgItem(IDC_KEYBOARD_CLOSE, Hwnd());
  close.ApplyShading(1, 0, 40, 40, RGB(255, 0, 0));
  close.SetIconImage(IDI_EXIT, CSkinButton::kAlignCentre);
  hide.SubclassDlgItem(IDC_KEYBOARD_HIDE, Hwnd());
  hide.ApplyShading(1, 0, 40, 40, ToColorRef(t.Shade(1)));
  hide.SetIconImage(IDI_HIDE, CSkinButton::kAlignCentre);
  for (CSkinButton &b : buttons_) {
    b.SetBorderColour(ToColorRef(t.Shade(3)));
    b.SetTextColour(RGB(0, 0, 0));
    b.SetRoundedOverlay(false);
    b.SetCaptionAlignment(CSkinButton::kAlignCentre);
  }
}

void COnScreenKeyboard::ShowAndPosition() {
  RECT own{};
  RECT self{};
  HWND owner = owner_ ? owner_() : nullptr;
  if (owner != nullptr) ::GetWindowRect(owner, &own);
  ::GetWindowRect(Hwnd(), &self);
  const KeyboardOrigin p =
      KeyboardOriginFor(own.right, own.top, self.right - self.left, self.bottom - self.top);
  ::SetWindowPos(Hwnd(), HWND_TOPMOST, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

void COnScreenKeyboard::Hide() {
  ReleaseModifiers();
  ::ShowWindow(Hwnd(), SW_HIDE);
}

void COnScreenKeyboard::OnCancel() {
  Hide();
}

bool COnScreenKeyboard::OnCommand(int id, int, HWND) {
  if (id != IDC_KEYBOARD_CLOSE && id != IDC_KEYBOARD_HIDE) return false;
  if (::IsWindowVisible(Hwnd()))
    Hide();
  else
    ShowAndPosition();
  return true;
}

// --- Painting ---

void COnScreenKeyboard::FrameInside(HDC dc, const KeyRect &rect, HBRUSH brush) {
  const RECT r = Inside(rect, 3);
  ::FrameRect(dc, &r, brush);
}

void COnScreenKeyboard::PaintAllKeys(HDC dc) {
  RECT client;
  ::GetClientRect(Hwnd(), &client);
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  ::SetBkMode(dc, TRANSPARENT);
  painted_ = ReadModifierState();
  ForEachKeyRect([&](const KeyRecord &key, KeyRect rect) {
    if (!key.IsGap()) PaintKey(dc, rect, LabelFor(key), tools_);
  });
  if (hover_) {
    ui::CBrush red(::CreateSolidBrush(kHoverColour));
    FrameInside(dc, *hover_, red.Get());
  }
  if (pressed_) FrameInside(dc, *pressed_, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
  ::RestoreDC(dc, saved);
}

void COnScreenKeyboard::RepaintAllKeys() {
  HDC dc = ::GetDC(Hwnd());
  if (dc == nullptr) return;
  PaintAllKeys(dc);
  ::ReleaseDC(Hwnd(), dc);
}

void COnScreenKeyboard::RepaintKey(const KeyRect &rect) {
  const RECT r{rect.left, rect.top, rect.right, rect.bottom};
  ::InvalidateRect(Hwnd(), &r, FALSE);
}

// --- Mouse ---

void COnScreenKeyboard::GiveFocusBack() {
  if (target_ == nullptr || !::IsWindow(target_)) return;
  if (::GetForegroundWindow() != target_) ::SetForegroundWindow(target_);
  // The keyboard's input is attached to the target's thread, so it may set that thread's focus.
  HWND focus = targetFocus_ != nullptr && ::IsWindow(targetFocus_) ? targetFocus_ : target_;
  ::SetFocus(focus);
}

void COnScreenKeyboard::OnButtonDown(POINT p) {
  GiveFocusBack();
  const std::optional<KeyHit> hit = HitTest(p.x, p.y);
  if (!hit) return;
  if (hit->key->IsGap()) {
    // The free spots drag the caption-less window. The system expects the point on the screen.
    POINT screen = p;
    ::ClientToScreen(Hwnd(), &screen);
    ::PostMessageA(Hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    return;
  }
  pressed_ = hit->rect;
  if (HDC dc = ::GetDC(Hwnd())) {
    FrameInside(dc, hit->rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::ReleaseDC(Hwnd(), dc);
  }
  SendKey(*hit->key);
}

void COnScreenKeyboard::OnButtonUp() {
  if (pressed_) {
    const RECT r = Inside(*pressed_, 3);
    pressed_.reset();
    ::InvalidateRect(Hwnd(), &r, FALSE);
  }
  GiveFocusBack();
}

void COnScreenKeyboard::OnMouseMove(POINT p) {
  const std::optional<KeyHit> hit = KeyUnder(p.x, p.y);
  const std::optional<KeyRect> now = hit ? std::optional<KeyRect>(hit->rect) : std::nullopt;
  if (now == hover_) return;
  // The old key is painted again without its frame, the new one gets the red frame.
  const std::optional<KeyRect> old = std::exchange(hover_, now);
  if (old) RepaintKey(*old);
  if (now) RepaintKey(*now);
}

// --- Keystrokes ---

void COnScreenKeyboard::SendKey(const KeyRecord &key) {
  // Characters become the virtual keys of the target's own keyboard layout.
  HKL layout = ::GetKeyboardLayout(0);
  if (target_ != nullptr && ::IsWindow(target_))
    layout = ::GetKeyboardLayout(::GetWindowThreadProcessId(target_, nullptr));
  const auto virtualKeyOf = [layout](char c) {
    return static_cast<std::uint8_t>(::VkKeyScanExA(c, layout) & 0xFF);
  };
  SendKeyEvents(EventsForClick(key, ReadModifierState(), tamilOn_, layout_, virtualKeyOf));
}

void COnScreenKeyboard::ReleaseModifiers() {
  KeyEvents up;
  for (std::uint8_t vk : {vk::kShift, vk::kControl, vk::kMenu})
    if (Down(vk)) up.Add(vk, true);
  SendKeyEvents(up);
}

// --- Focus tracking ---

LRESULT CALLBACK COnScreenKeyboard::MessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && wparam == PM_REMOVE && g_keyboard != nullptr) {
    auto *msg = reinterpret_cast<MSG *>(lparam);
    HWND keyboard = g_keyboard->Hwnd();
    if (keyboard != nullptr && msg->hwnd != nullptr &&
        (msg->hwnd == keyboard || ::IsChild(keyboard, msg->hwnd)))
      g_keyboard->BeforeDispatch(*msg);
  }
  return ::CallNextHookEx(nullptr, code, wparam, lparam);
}

void COnScreenKeyboard::BeforeDispatch(MSG &msg) {
  // Neither key may close the keyboard.
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE))
    msg.wParam = 0;
  TrackForeground();
}

void COnScreenKeyboard::TrackForeground() {
  HWND foreground = ::GetForegroundWindow();
  if (foreground != nullptr && ::IsWindow(foreground) && foreground != Hwnd() &&
      foreground != target_) {
    Detach();
    target_ = foreground;
    targetFocus_ = nullptr;
    const DWORD thread = ::GetWindowThreadProcessId(foreground, nullptr);
    if (thread != 0 && thread != ::GetCurrentThreadId() &&
        ::AttachThreadInput(::GetCurrentThreadId(), thread, TRUE))
      attachedThread_ = thread;
  }
  // While the target is in front, its focused control is the one to give the focus back to.
  if (target_ != nullptr && foreground == target_) {
    HWND focus = ::GetFocus();
    if (focus != nullptr && (focus == target_ || ::IsChild(target_, focus))) targetFocus_ = focus;
  }
}

void COnScreenKeyboard::Detach() {
  // By thread, not by window: the old target may be gone while its thread lives on.
  if (attachedThread_ != 0) ::AttachThreadInput(::GetCurrentThreadId(), attachedThread_, FALSE);
  attachedThread_ = 0;
}

// --- Messages ---

INT_PTR COnScreenKeyboard::WindowProc(UINT msg, WPARAM wparam, LPARAM lparam, bool &handled) {
  handled = true;
  const POINT point{static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
  switch (msg) {
  case kKeyboardRepaintMessage: RepaintAllKeys(); return 0;
  case WM_ERASEBKGND: {
    if (!skin_) break;
    HDC dc = reinterpret_cast<HDC>(wparam);
    RECT client;
    ::GetClientRect(Hwnd(), &client);
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, skin_.Get());
    ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    return TRUE;
  }
  case WM_PAINT: {
    // A paint of a part (a released key) that finds the modifiers changed paints every key, so
    // that no key keeps a stale top while the timer sees the new state as painted.
    if (ReadModifierState() != painted_) ::InvalidateRect(Hwnd(), nullptr, FALSE);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(Hwnd(), &ps);
    PaintAllKeys(dc);
    ::EndPaint(Hwnd(), &ps);
    return 0;
  }
  case WM_TIMER:
    if (wparam != kKeyboardTimerId) break;
    if (ReadModifierState() != painted_) RepaintAllKeys();
    return 0;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK: // a quick second click is a second key press
    OnButtonDown(point);
    return 0;
  case WM_LBUTTONUP: OnButtonUp(); return 0;
  case WM_MOUSEMOVE: OnMouseMove(point); return 0;
  case WM_SIZE: ::InvalidateRect(Hwnd(), nullptr, FALSE); return 0;
  case WM_ACTIVATE:
    // The keyboard keeps the focus on itself rather than on one of its buttons: it has nothing
    // to type into, and each click gives the focus back to the target anyway.
    if (LOWORD(wparam) != WA_INACTIVE) ::SetFocus(Hwnd());
    return 0;
  case WM_SETFOCUS: return 0; // not passed on to a button as dialogs do
  case WM_DESTROY:
    ::KillTimer(Hwnd(), kKeyboardTimerId);
    ReleaseModifiers();
    Detach();
    if (hook_ != nullptr) ::UnhookWindowsHookEx(std::exchange(hook_, nullptr));
    break;
  default: break;
  }
  handled = false;
  return 0;
}

} // namespace nalvi::controller
