// Nalvi.exe's on-screen keyboard from outside, with the real engine library: the main window shows
// and hides it, clicks on its keys arrive as keystrokes in a window of this process (translated
// by the engine once the hot key has switched this process on), and its key tops follow the hot
// key typed here.
#include "controller/keyboard_model.h"
#include "controller/keyboard_resource.h"
#include "controller/tests/nalvi_program_support.h"

#include <commctrl.h>

#include <memory>

namespace nalvi::controller::program_test {
namespace {

// The engine hands a Unicode window its letters as wide characters: this process's messages go
// through the wide functions, so that they reach the edit field unchanged.
bool WidePumpUntil(const std::function<bool()> &done, int milliseconds) {
  return PumpUntil(done, milliseconds, test::Dispatch::kWide);
}

void WidePump(int milliseconds) {
  Pump(milliseconds, test::Dispatch::kWide);
}

// --- A window of this process to type into ---

struct LoggedKey {
  WPARAM vk;
  bool up;
  bool operator==(const LoggedKey &) const = default;
};

std::ostream &operator<<(std::ostream &out, const LoggedKey &k) {
  return out << (k.up ? "up " : "down ") << k.vk;
}

// A top-level window with an edit field that takes the focus whenever the window does, and a log
// of the key messages the edit field receives.
class CTypingTarget {
public:
  CTypingTarget() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &CTypingTarget::FrameProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"NalviKeyboardTarget";
    ::RegisterClassW(&wc);
    frame_ =
        ::CreateWindowExW(0, wc.lpszClassName, L"Keyboard target", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                          40, 640, 500, 200, nullptr, nullptr, wc.hInstance, nullptr);
    edit_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                              WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, 10, 10, 460,
                              120, frame_, nullptr, wc.hInstance, nullptr);
    ::SetWindowSubclass(edit_, &CTypingTarget::EditProc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~CTypingTarget() {
    if (edit_ != nullptr) ::RemoveWindowSubclass(edit_, &CTypingTarget::EditProc, 1);
    if (frame_ != nullptr) ::DestroyWindow(frame_);
  }
  CTypingTarget(const CTypingTarget &) = delete;
  CTypingTarget &operator=(const CTypingTarget &) = delete;

  HWND Frame() const { return frame_; }
  HWND Edit() const { return edit_; }
  std::wstring Text() const {
    wchar_t buffer[128] = {};
    ::SendMessageW(edit_, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // Brings the window to the front with the focus in its edit field.
  bool Activate() {
    ::SetForegroundWindow(frame_);
    ::SetFocus(edit_);
    return WidePumpUntil([this] { return ::GetForegroundWindow() == frame_; }, 5000);
  }
  // The engine's hot key (Alt+K, the default toggle key) as the system queues it.
  void PressHotKey() {
    ::PostMessageA(edit_, WM_SYSKEYDOWN, 'K', 0x20250001);
    ::PostMessageA(edit_, WM_SYSKEYUP, 'K', static_cast<LPARAM>(0xE0250001u));
  }
  std::vector<LoggedKey> log;
  // The log without the backspaces the engine sends to erase what it wrote before.
  std::vector<LoggedKey> KeysTyped() const {
    std::vector<LoggedKey> keys;
    for (const LoggedKey &k : log)
      if (k.vk != VK_BACK) keys.push_back(k);
    return keys;
  }

private:
  static LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_SETFOCUS) {
      if (HWND edit = ::GetWindow(hwnd, GW_CHILD)) ::SetFocus(edit);
      return 0;
    }
    return ::DefWindowProcW(hwnd, msg, wparam, lparam);
  }
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                   DWORD_PTR data) {
    auto *self = reinterpret_cast<CTypingTarget *>(data);
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) self->log.push_back({wparam, false});
    if (msg == WM_KEYUP || msg == WM_SYSKEYUP) self->log.push_back({wparam, true});
    return ::DefSubclassProc(hwnd, msg, wparam, lparam);
  }
  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
};

struct WindowSearch {
  DWORD pid;
  const char *className;
  HWND found = nullptr;
};

BOOL CALLBACK SearchWindows(HWND hwnd, LPARAM data) {
  auto *search = reinterpret_cast<WindowSearch *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char name[64] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  if (pid != search->pid || std::string(name) != search->className) return TRUE;
  search->found = hwnd;
  return FALSE;
}

// The top-level window of class `className` of process `pid`, or null.
HWND TopWindowOf(DWORD pid, const char *className) {
  WindowSearch search{pid, className};
  ::EnumWindows(&SearchWindows, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// --- The keyboard window of Nalvi.exe ---

struct FindKeyboard {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindKeyboardWindow(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FindKeyboard *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid == find->pid && ::GetDlgItem(hwnd, IDC_KEYBOARD_CLOSE) != nullptr &&
      ::GetDlgItem(hwnd, IDC_TAMIL) == nullptr) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

HWND KeyboardOf(const CNalvi &nalvi) {
  FindKeyboard find{nalvi.Pid(), nullptr};
  ::EnumWindows(&FindKeyboardWindow, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// Asks the main window for the keyboard (its button 1001) and waits for the keyboard to show.
HWND ShowKeyboard(const CNalvi &nalvi) {
  ::PostMessageA(nalvi.Main(), WM_COMMAND, MAKEWPARAM(IDC_KEYBOARD, BN_CLICKED),
                 reinterpret_cast<LPARAM>(nalvi.Item(IDC_KEYBOARD)));
  HWND keyboard = nullptr;
  WidePumpUntil(
      [&] {
        keyboard = KeyboardOf(nalvi);
        return keyboard != nullptr && ::IsWindowVisible(keyboard);
      },
      10000);
  WidePump(300);
  return keyboard;
}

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

// A click on the key as the mouse would give it: button down and up at its middle.
void Click(HWND keyboard, const KeyRecord &key) {
  const KeyRect r = RectOf(key);
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ::PostMessageA(keyboard, WM_MOUSEMOVE, 0, at);
  ::PostMessageA(keyboard, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(keyboard, WM_LBUTTONUP, 0, at);
}

// Clicks and waits until the target has seen `last` (the last key message the click sends), so
// that the next click comes after this one has been typed.
bool ClickAndWait(HWND keyboard, const KeyRecord &key, CTypingTarget &target, LoggedKey last) {
  const std::size_t before = target.log.size();
  Click(keyboard, key);
  return WidePumpUntil(
      [&] {
        for (std::size_t i = before; i < target.log.size(); ++i)
          if (target.log[i] == last) return true;
        return false;
      },
      5000);
}
bool ClickAndWait(HWND keyboard, const KeyRecord &key, CTypingTarget &target, WPARAM lastUp) {
  return ClickAndWait(keyboard, key, target, LoggedKey{lastUp, true});
}

// The pixels of a key as the screen shows them.
std::vector<COLORREF> CaptureKey(HWND keyboard, const KeyRecord &key) {
  const KeyRect r = RectOf(key);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  std::vector<COLORREF> pixels;
  pixels.reserve(static_cast<std::size_t>(w * h));
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      pixels.push_back(ScreenPixel(keyboard, x, y));
  return pixels;
}

class NalviKeyboard : public NalviProgram {
protected:
  void SetUp() override {
    NalviProgram::SetUp();
    Store("Encoding", 0); // UNICODE: the letters arrive as they are
    Store("Keyboard", 0); // Phonetic
  }
  void TearDown() override {
    // Nothing latched may outlive a test.
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
      if ((::GetAsyncKeyState(vk) & 0x8000) != 0)
        ::keybd_event(static_cast<BYTE>(vk), 0, KEYEVENTF_KEYUP, 0);
    NalviProgram::TearDown();
  }
};

TEST_F(NalviKeyboard, ShowsAboveTheMainWindowHidesAndReleasesShiftOnClose) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  HWND keyboard = ShowKeyboard(nalvi);
  ASSERT_NE(keyboard, nullptr);
  RECT main{}, board{}, client{};
  ::GetWindowRect(nalvi.Main(), &main);
  ::GetWindowRect(keyboard, &board);
  ::GetClientRect(keyboard, &client);
  // Above the main window, right edges aligned, always on top.
  EXPECT_EQ(board.right, main.right);
  EXPECT_EQ(board.bottom, main.top);
  EXPECT_NE(::GetWindowLongA(keyboard, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_EQ(::GetWindow(keyboard, GW_OWNER), nalvi.Main());
  // Every key fits in (the dialog grows where its font makes 111 units too small for them).
  EXPECT_GE(client.bottom, KeysExtent().bottom);
  EXPECT_GE(client.right, KeysExtent().right);

  // The main window's button hides and shows it again; so does the tray menu's "Keyboard".
  ::PostMessageA(nalvi.Main(), WM_COMMAND, IDC_KEYBOARD, 0);
  EXPECT_TRUE(WidePumpUntil([&] { return !::IsWindowVisible(keyboard); }, 5000));
  ::PostMessageA(nalvi.Main(), WM_COMMAND, ID_TRAY_KEYBOARD, 0);
  EXPECT_TRUE(WidePumpUntil([&] { return ::IsWindowVisible(keyboard) != FALSE; }, 5000));
  EXPECT_EQ(KeyboardOf(nalvi), keyboard) << "one keyboard window, created once";
  // Its own two buttons hide it.
  for (int button : {IDC_KEYBOARD_HIDE, IDC_KEYBOARD_CLOSE}) {
    ::PostMessageA(keyboard, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(keyboard, button)));
    EXPECT_TRUE(WidePumpUntil([&] { return !::IsWindowVisible(keyboard); }, 5000)) << button;
    ::PostMessageA(nalvi.Main(), WM_COMMAND, IDC_KEYBOARD, 0);
    EXPECT_TRUE(WidePumpUntil([&] { return ::IsWindowVisible(keyboard) != FALSE; }, 5000));
  }
  // Enter and Escape do not close it.
  ::PostMessageA(keyboard, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  ::PostMessageA(keyboard, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  WidePump(500);
  EXPECT_TRUE(::IsWindowVisible(keyboard));

  // A latched Shift is released when the keyboard is closed.
  CTypingTarget target;
  ASSERT_TRUE(target.Activate());
  ASSERT_TRUE(ClickAndWait(keyboard, Special(kSpecialShift), target, LoggedKey{VK_SHIFT, false}));
  EXPECT_NE(::GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "Shift is latched";
  ::PostMessageA(keyboard, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WidePumpUntil([&] { return !::IsWindowVisible(keyboard); }, 5000));
  EXPECT_TRUE(WidePumpUntil([&] { return (::GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0; }, 5000));
  EXPECT_TRUE(::IsWindow(keyboard)) << "closing only hides it";
}

// The mouse as the system's input: absolute moves in the 0..65535 range of the screen.
void MouseInput(int x, int y, DWORD buttons) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons;
  ::SendInput(1, &in, sizeof in);
}

TEST_F(NalviKeyboard, DraggingTheEmptyTopRowMovesTheKeyboard) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  HWND keyboard = ShowKeyboard(nalvi);
  ASSERT_NE(keyboard, nullptr);
  RECT before{};
  ::GetWindowRect(keyboard, &before);
  // Press on the title band right of the title box, move by (-60, +40), release.
  POINT start{300, 10};
  ::ClientToScreen(keyboard, &start);
  MouseInput(start.x, start.y, 0);
  WidePump(200);
  MouseInput(start.x, start.y, MOUSEEVENTF_LEFTDOWN);
  WidePump(300);
  for (int step = 1; step <= 4; ++step) {
    MouseInput(start.x - 15 * step, start.y + 10 * step, 0);
    WidePump(100);
  }
  MouseInput(start.x - 60, start.y + 40, MOUSEEVENTF_LEFTUP);
  RECT after{};
  EXPECT_TRUE(WidePumpUntil(
      [&] {
        ::GetWindowRect(keyboard, &after);
        return after.left == before.left - 60 && after.top == before.top + 40;
      },
      5000))
      << "moved to " << after.left << "," << after.top << " from " << before.left << ","
      << before.top;
  // A press on a key does not move it.
  const KeyRect esc = RectOf(Special(kSpecialEscape));
  POINT key{(esc.left + esc.right) / 2, (esc.top + esc.bottom) / 2};
  ::ClientToScreen(keyboard, &key);
  MouseInput(key.x, key.y, MOUSEEVENTF_LEFTDOWN);
  WidePump(200);
  MouseInput(key.x + 50, key.y + 30, 0);
  WidePump(200);
  MouseInput(key.x + 50, key.y + 30, MOUSEEVENTF_LEFTUP);
  WidePump(500);
  RECT still{};
  ::GetWindowRect(keyboard, &still);
  EXPECT_EQ(still.left, after.left);
  EXPECT_EQ(still.top, after.top);
}

TEST_F(NalviKeyboard, RealClicksGiveTheKeysBackToTheWindowInFront) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  HWND keyboard = ShowKeyboard(nalvi);
  ASSERT_NE(keyboard, nullptr);
  CTypingTarget target;
  ASSERT_TRUE(target.Activate());
  // The keyboard's timer finds the new window in front and takes it as its target.
  WidePump(800);
  // Mouse clicks activate the keyboard; each gives the foreground and the focus back to the
  // target before the key is sent.
  // Digits: the same with Tamil on or off in this process.
  for (char c : {'1', '2'}) {
    const KeyRect r = RectOf(Key(c));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(keyboard, &p);
    MouseInput(p.x, p.y, 0);
    WidePump(100);
    MouseInput(p.x, p.y, MOUSEEVENTF_LEFTDOWN);
    WidePump(100);
    MouseInput(p.x, p.y, MOUSEEVENTF_LEFTUP);
    const WPARAM vk = static_cast<WPARAM>(c);
    EXPECT_TRUE(WidePumpUntil(
        [&] {
          return !target.log.empty() && target.log.back() == LoggedKey{vk, true};
        },
        5000))
        << c;
  }
  EXPECT_TRUE(WidePumpUntil([&] { return target.Text() == L"12"; }, 5000));
  EXPECT_EQ(target.Text(), L"12");
  EXPECT_EQ(::GetForegroundWindow(), target.Frame());
}

TEST_F(NalviKeyboard, ShiftLatchesForOneCharacterAndEscapeIsSent) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  HWND keyboard = ShowKeyboard(nalvi);
  ASSERT_NE(keyboard, nullptr);
  CTypingTarget target;
  ASSERT_TRUE(target.Activate());
  // Shift, Shift again (ignored while latched), 1, 1, Escape.
  ASSERT_TRUE(ClickAndWait(keyboard, Special(kSpecialShift), target, LoggedKey{VK_SHIFT, false}));
  Click(keyboard, Special(kSpecialShift));
  WidePump(500);
  ASSERT_TRUE(ClickAndWait(keyboard, Key('1'), target, VK_SHIFT));
  EXPECT_EQ(::GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "Shift is released after one character";
  ASSERT_TRUE(ClickAndWait(keyboard, Key('1'), target, '1'));
  ASSERT_TRUE(ClickAndWait(keyboard, Special(kSpecialEscape), target, VK_ESCAPE));
  const std::vector<LoggedKey> expected = {{VK_SHIFT, false},  {'1', false},     {'1', true},
                                           {VK_SHIFT, true},   {'1', false},     {'1', true},
                                           {VK_ESCAPE, false}, {VK_ESCAPE, true}};
  EXPECT_EQ(target.log, expected);
  EXPECT_EQ(target.Text(), L"!1");
}

// The system's notepad (by its full path) with its edit field: it gives its edit field the focus
// whenever it is activated, and the engine erases there with posted backspace characters.
struct Notepad {
  Notepad() {
    char system[MAX_PATH] = {};
    ::GetSystemDirectoryA(system, MAX_PATH);
    process = std::make_unique<CProcess>(std::string(system) + "\\notepad.exe");
    if (!process->Started()) return;
    WidePumpUntil(
        [&] {
          frame = TopWindowOf(process->Pid(), "Notepad");
          edit = frame != nullptr ? ::FindWindowExA(frame, nullptr, "Edit", nullptr) : nullptr;
          return edit != nullptr || !process->Running();
        },
        30000);
    HWND f = frame;
    HWND e = edit;
    process->OnClose([f, e] {
      // Notepad asks about unsaved text on close: empty it first.
      ::SendMessageW(e, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      ::SendMessageW(e, EM_SETMODIFY, FALSE, 0);
      ::PostMessageA(f, WM_CLOSE, 0, 0);
    });
  }
  std::wstring Text() const {
    wchar_t buffer[128] = {};
    ::SendMessageW(edit, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  std::unique_ptr<CProcess> process;
  HWND frame = nullptr;
  HWND edit = nullptr;
};

TEST_F(NalviKeyboard, ClicksTypeTamilIntoAnotherApplicationThroughTheEngine) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  ASSERT_TRUE(WidePumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  HWND keyboard = ShowKeyboard(nalvi);
  ASSERT_NE(keyboard, nullptr);
  Notepad notepad;
  ASSERT_NE(notepad.edit, nullptr);
  ::SetForegroundWindow(notepad.frame);
  ASSERT_TRUE(WidePumpUntil([&] { return ::GetForegroundWindow() == notepad.frame; }, 5000));
  // The hot key switches the engine on in notepad (its first press there always means on).
  const int before = tray_.Count(NIM_MODIFY);
  ::PostMessageA(notepad.edit, WM_SYSKEYDOWN, 'K', 0x20250001);
  ::PostMessageA(notepad.edit, WM_SYSKEYUP, 'K', static_cast<LPARAM>(0xE0250001u));
  ASSERT_TRUE(WidePumpUntil([&] { return tray_.Count(NIM_MODIFY) > before; }, 5000));

  // k a: KA. The first digraph key types t h: TA with pulli; the second n g: NGA with pulli.
  struct Step {
    const KeyRecord &key;
    std::wstring text;
  };
  const Step steps[] = {{Key('k'), L"\u0B95\u0BCD"},
                        {Key('a'), L"\u0B95"},
                        {Special(kSpecialDigraph1), L"\u0B95\u0BA4\u0BCD"},
                        {Special(kSpecialDigraph2), L"\u0B95\u0BA4\u0BCD\u0B99\u0BCD"}};
  for (const Step &step : steps) {
    Click(keyboard, step.key);
    EXPECT_TRUE(WidePumpUntil([&] { return notepad.Text() == step.text; }, 5000))
        << "after the key " << int{step.key.lower} << "/" << int{step.key.upper} << " the text has "
        << notepad.Text().size() << " code units";
  }
  // The keyboard follows the window in front and gives it the keys.
  EXPECT_EQ(::GetForegroundWindow(), notepad.frame);
}

TEST_F(NalviKeyboard, HotKeyInAnotherApplicationChangesTheKeyTops) {
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  CTypingTarget target;
  ASSERT_TRUE(target.Activate());
  HWND keyboard = ShowKeyboard(nalvi);
  ASSERT_NE(keyboard, nullptr);
  ASSERT_TRUE(target.Activate());
  ASSERT_TRUE(WidePumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
  auto press = [&] {
    const int before = tray_.Count(NIM_MODIFY);
    target.PressHotKey();
    EXPECT_TRUE(WidePumpUntil([&] { return tray_.Count(NIM_MODIFY) > before; }, 5000));
    WidePump(300);
  };
  // Tamil on (this process may have been switched on by an earlier test: then press again).
  press();
  if (TamilButtonImage(nalvi.Item(IDC_TAMIL)) != ButtonImage::kOn) press();
  ASSERT_EQ(TamilButtonImage(nalvi.Item(IDC_TAMIL)), ButtonImage::kOn);
  const KeyRecord &k = Key('k');
  const KeyRecord &esc = Special(kSpecialEscape);
  const std::vector<COLORREF> tamilK = CaptureKey(keyboard, k);
  const std::vector<COLORREF> escape = CaptureKey(keyboard, esc);

  // Off: the letter key shows something else at once, the Escape key is unchanged.
  press();
  ASSERT_EQ(TamilButtonImage(nalvi.Item(IDC_TAMIL)), ButtonImage::kOff);
  std::vector<COLORREF> latinK;
  EXPECT_TRUE(WidePumpUntil(
      [&] {
        latinK = CaptureKey(keyboard, k);
        return latinK != tamilK;
      },
      3000));
  EXPECT_EQ(CaptureKey(keyboard, esc), escape);
  // On again: the Tamil key top comes back.
  press();
  ASSERT_EQ(TamilButtonImage(nalvi.Item(IDC_TAMIL)), ButtonImage::kOn);
  EXPECT_TRUE(WidePumpUntil([&] { return CaptureKey(keyboard, k) == tamilK; }, 3000));
}

} // namespace
} // namespace nalvi::controller::program_test
