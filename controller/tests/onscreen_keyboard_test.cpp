// The keyboard window in this process: where it goes, what it paints for every layout, Tamil
// state and modifier state (compared with the key painting itself, key by key), the hover and
// pressed frames, and the timer that follows the modifier keys.
#include "controller/onscreen_keyboard.h"

#include "controller/keyboard_resource.h"
#include "controller/tests/message_pump.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

namespace nalvi::controller {
namespace {

// The keyboard is a Unicode window: its messages go through the wide functions.
bool PumpUntil(const std::function<bool()> &done, int milliseconds) {
  return test::PumpUntil(done, milliseconds, test::Dispatch::kWide);
}

void Pump(int milliseconds) {
  test::Pump(milliseconds, test::Dispatch::kWide);
}

// --- Pixels ---

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> data; // 0x00RRGGBB, top-down
  std::uint32_t At(int x, int y) const { return data[static_cast<std::size_t>(y * width + x)]; }
};

// Copies a rectangle of `source` into a 32-bit image.
Pixels Grab(HDC source, int x, int y, int width, int height) {
  Pixels out;
  out.width = width;
  out.height = height;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void *bits = nullptr;
  HDC mem = ::CreateCompatibleDC(source);
  HBITMAP dib = ::CreateDIBSection(mem, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(mem, dib);
  ::BitBlt(mem, 0, 0, width, height, source, x, y, SRCCOPY);
  ::GdiFlush();
  const auto *p = static_cast<const std::uint32_t *>(bits);
  out.data.assign(p, p + static_cast<std::size_t>(width * height));
  ::SelectObject(mem, old);
  ::DeleteObject(dib);
  ::DeleteDC(mem);
  for (std::uint32_t &v : out.data)
    v &= 0xFFFFFF;
  return out;
}

// The keyboard's client area as the window shows it.
Pixels GrabWindow(HWND window) {
  RECT client;
  ::GetClientRect(window, &client);
  HDC dc = ::GetDC(window);
  Pixels p = Grab(dc, 0, 0, client.right, client.bottom);
  ::ReleaseDC(window, dc);
  return p;
}

// One key painted on its own by the keyboard's painting routine.
Pixels PaintAlone(const KeyRect &r, const KeyLabel &label, const KeyPaintTools &tools) {
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = ::SelectObject(mem, bitmap);
  PaintKey(mem, KeyRect{0, 0, w, h}, label, tools);
  Pixels p = Grab(mem, 0, 0, w, h);
  ::SelectObject(mem, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  return p;
}

// The inside of a key (4 pixels in from its edges, inside the hover and pressed frames) is the
// same in the window as when the key is painted on its own.
bool SameInside(const Pixels &window, const KeyRect &r, const Pixels &alone) {
  for (int y = 4; y < alone.height - 4; ++y)
    for (int x = 4; x < alone.width - 4; ++x)
      if (window.At(r.left + x, r.top + y) != alone.At(x, y)) return false;
  return true;
}

// The keys whose painting differs from the painting routine's for `modifiers`.
std::string KeysPaintedOtherwise(const COnScreenKeyboard &keyboard, ModifierState modifiers) {
  const Pixels window = GrabWindow(keyboard.Hwnd());
  std::ostringstream wrong;
  ForEachKeyRect([&](const KeyRecord &key, KeyRect r) {
    if (key.IsGap()) return;
    const KeyLabel label = LabelOf(key, modifiers, keyboard.TamilOn(), keyboard.Layout());
    if (!SameInside(window, r, PaintAlone(r, label, keyboard.PaintTools())))
      wrong << (key.IsCharacter() ? static_cast<int>(key.lower) : -int{key.upper}) << " ";
  });
  return wrong.str();
}

COLORREF ToRef(std::uint32_t pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// --- The keyboard and its owner ---

const KeyRecord &Key(char lower) {
  for (const KeyRecord &k : KeyList())
    if (k.lower == static_cast<std::uint8_t>(lower)) return k;
  throw std::runtime_error("no such key");
}

const KeyRecord &Special(std::uint8_t code) {
  for (const KeyRecord &k : KeyList())
    if (k.IsSpecial() && k.upper == code) return k;
  throw std::runtime_error("no such key");
}

KeyRect RectOf(const KeyRecord &wanted) {
  KeyRect found{};
  ForEachKeyRect([&](const KeyRecord &k, KeyRect r) {
    if (&k == &wanted) found = r;
  });
  return found;
}

LPARAM Middle(const KeyRect &r) {
  return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

class KeyboardWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ui_.theme = 2;
    ui_.language = kLanguageEnglish;
    owner_.Reset(::CreateWindowExA(0, ui::DefaultWindowClass(), "Owner", WS_POPUP | WS_VISIBLE, 600,
                                   500, 500, 300, nullptr, nullptr, nullptr, nullptr));
    keyboard_ = std::make_unique<COnScreenKeyboard>([this] { return owner_.Get(); }, ui_);
  }
  void TearDown() override {
    keyboard_.reset();
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
      if ((::GetAsyncKeyState(vk) & 0x8000) != 0)
        ::keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
  }
  HWND Open(bool tamilOn = true, int layout = 0) {
    keyboard_->ShowOrHide(tamilOn, layout);
    PumpUntil([this] { return keyboard_->IsCreated() && ::IsWindowVisible(keyboard_->Hwnd()); },
              5000);
    Pump(300);
    return keyboard_->Hwnd();
  }
  UiState ui_;
  ui::CWindowHandle owner_;
  std::unique_ptr<COnScreenKeyboard> keyboard_;
};

TEST_F(KeyboardWindow, SitsAboveItsOwnerOrMirroredBelowIt) {
  EXPECT_FALSE(keyboard_->IsCreated()) << "no window before the first request";
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  RECT owner{}, board{};
  ::GetWindowRect(owner_.Get(), &owner);
  ::GetWindowRect(window, &board);
  const int width = board.right - board.left;
  const int height = board.bottom - board.top;
  EXPECT_EQ(board.right, owner.right);
  EXPECT_EQ(board.bottom, owner.top);
  EXPECT_EQ(::GetWindow(window, GW_OWNER), owner_.Get());
  // Hidden by its hide button; a request of the main window shows it where it was.
  ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_KEYBOARD_HIDE, BN_CLICKED), 0);
  EXPECT_FALSE(::IsWindowVisible(window));
  // No room above the owner: the keyboard goes as far below the screen's top as it would
  // have reached above it.
  ::SetWindowPos(owner_.Get(), nullptr, 600, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ::SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_KEYBOARD_CLOSE, BN_CLICKED), 0);
  ASSERT_TRUE(::IsWindowVisible(window));
  ::GetWindowRect(window, &board);
  EXPECT_EQ(board.top, height - 40);
  EXPECT_EQ(board.left, 600 + 500 - width);
}

TEST_F(KeyboardWindow, PaintsTheKeyTopsOfEveryLayoutWithTamilOnAndOff) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  const ModifierState modifiers = ReadModifierState();
  for (int layout = 0; layout < 4; ++layout) {
    for (bool tamil : {true, false}) {
      keyboard_->StateChanged(tamil, layout); // the on/off path: message 2030 repaints
      Pump(50);
      EXPECT_EQ(KeysPaintedOtherwise(*keyboard_, modifiers), "")
          << "layout " << layout << " Tamil " << tamil;
    }
  }
  // Key faces: the key colour (shade 1) and the grey of the special keys.
  const Pixels p = GrabWindow(window);
  const KeyRect q = RectOf(Key('q'));
  const KeyRect tab = RectOf(Special(kSpecialTab));
  EXPECT_EQ(ToRef(p.At(q.left + 3, q.top + 12)), ToColorRef(ui_.Colours().Shade(1)));
  EXPECT_EQ(ToRef(p.At(tab.left + 3, tab.top + 12)), RGB(128, 128, 128));
}

TEST_F(KeyboardWindow, TimerRepaintsWhenCapsLockAndShiftChange) {
  HWND window = Open(false, 0);
  ASSERT_NE(window, nullptr);
  const bool capsWasOn = (::GetKeyState(VK_CAPITAL) & 1) != 0;
  auto toggleCaps = [] {
    ::keybd_event(VK_CAPITAL, 0, 0, 0);
    ::keybd_event(VK_CAPITAL, 0, KEYEVENTF_KEYUP, 0);
  };
  if (capsWasOn) toggleCaps();
  ASSERT_TRUE(PumpUntil([] { return (::GetKeyState(VK_CAPITAL) & 1) == 0; }, 3000));
  ASSERT_TRUE(PumpUntil([&] { return !keyboard_->PaintedModifiers().Caps(); }, 3000));
  EXPECT_EQ(KeysPaintedOtherwise(*keyboard_, {}), "");

  // Caps Lock on: within a few timer periods the letters show upper case and the lock key is
  // drawn pressed.
  toggleCaps();
  EXPECT_TRUE(PumpUntil([&] { return keyboard_->PaintedModifiers().Caps(); }, 3000));
  EXPECT_EQ(KeysPaintedOtherwise(*keyboard_, {ModifierState::kCaps}), "");
  // A click on Shift latches it: with Caps Lock the letters are lower case again.
  const LPARAM shift = Middle(RectOf(Special(kSpecialShift)));
  ::PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, shift);
  ::PostMessageA(window, WM_LBUTTONUP, 0, shift);
  EXPECT_TRUE(PumpUntil([&] { return keyboard_->PaintedModifiers().Shift(); }, 3000));
  const ModifierState both{ModifierState::kCaps | ModifierState::kShift};
  EXPECT_EQ(KeysPaintedOtherwise(*keyboard_, both), "");
  EXPECT_EQ(keyboard_->LabelFor(Key('a')).View(), "a");
  EXPECT_EQ(keyboard_->LabelFor(Key('1')).View(), "!");

  // Closing releases the latched Shift.
  ::SendMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindowVisible(window));
  EXPECT_TRUE(PumpUntil([] { return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0; }, 3000));
  toggleCaps();
  PumpUntil([&] { return ((::GetKeyState(VK_CAPITAL) & 1) != 0) == capsWasOn; }, 3000);
}

TEST_F(KeyboardWindow, HoverAndPressedFrames) {
  HWND window = Open();
  ASSERT_NE(window, nullptr);
  const KeyRect q = RectOf(Key('q'));
  const KeyRect w = RectOf(Key('w'));
  const COLORREF keyColour = ToColorRef(ui_.Colours().Shade(1));
  auto frameAt = [&](const KeyRect &r) {
    return ToRef(GrabWindow(window).At(r.left + 3, (r.top + r.bottom) / 2));
  };
  ::SendMessageA(window, WM_MOUSEMOVE, 0, Middle(q));
  Pump(100);
  EXPECT_EQ(frameAt(q), RGB(255, 0, 0));
  ::SendMessageA(window, WM_MOUSEMOVE, 0, Middle(w));
  Pump(100);
  EXPECT_EQ(frameAt(q), keyColour);
  EXPECT_EQ(frameAt(w), RGB(255, 0, 0));
  // Over the title band (a gap) no key is framed.
  ::SendMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(300, 10));
  Pump(100);
  EXPECT_EQ(frameAt(w), keyColour);
  // A held button frames its key in black until it is released. (The digraph key with Tamil off
  // sends nothing.)
  const KeyRect sp1 = RectOf(Special(kSpecialDigraph1));
  keyboard_->StateChanged(false, 0);
  ::SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, Middle(sp1));
  EXPECT_EQ(frameAt(sp1), RGB(0, 0, 0));
  ::SendMessageA(window, WM_LBUTTONUP, 0, Middle(sp1));
  Pump(100);
  EXPECT_EQ(frameAt(sp1), keyColour);
}

} // namespace
} // namespace nalvi::controller
