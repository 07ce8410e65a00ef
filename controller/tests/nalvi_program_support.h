// Driving Nalvi.exe from a test process: starting it (and other programs) with bounded waits and
// clean-up of exactly what was started, the notification area's stand-in (a window of the
// taskbar's class that receives the icon data), the settings, and colours on the screen.
#pragma once

#include "common/settings_key.h"
#include "common/settings_schema.h"
#include "common/ui/framework.h"
#include "controller/pages/page_resource.h"
#include "controller/resource.h"
#include "controller/tests/message_pump.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace nalvi::controller::program_test {

using Clock = std::chrono::steady_clock;

// Messages are pumped while waiting: the program sends the icon data to our taskbar window.
using test::Pump;
using test::PumpUntil;

inline std::string BinFolder() {
  char path[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\'));
}

// --- The notification area's stand-in ---

struct IconEvent {
  DWORD action; // NIM_ADD, NIM_MODIFY, NIM_DELETE
  std::vector<unsigned char> data;
};

class CFakeTray {
public:
  CFakeTray() {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &CFakeTray::Proc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "Shell_TrayWnd";
    ::RegisterClassExA(&wc);
    hwnd_.Reset(::CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 994, 1280, 30,
                                  nullptr, nullptr, wc.hInstance, nullptr));
    current_ = this;
  }
  ~CFakeTray() { current_ = nullptr; }
  HWND Hwnd() const { return hwnd_.Get(); }
  std::vector<IconEvent> events;
  int Count(DWORD action) const {
    int n = 0;
    for (const IconEvent &e : events)
      n += e.action == action ? 1 : 0;
    return n;
  }

private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_COPYDATA && current_ != nullptr) {
      const auto *copy = reinterpret_cast<const COPYDATASTRUCT *>(lparam);
      const auto *bytes = static_cast<const unsigned char *>(copy->lpData);
      current_->events.push_back({static_cast<DWORD>(copy->dwData),
                                  std::vector<unsigned char>(bytes, bytes + copy->cbData)});
      return TRUE;
    }
    return ::DefWindowProcA(hwnd, msg, wparam, lparam);
  }
  ui::CWindowHandle hwnd_;
  static inline CFakeTray *current_ = nullptr;
};

// --- The program ---

struct FindMain {
  DWORD pid;
  HWND found;
};

inline BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FindMain *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid == find->pid && ::GetDlgItem(hwnd, IDC_TAMIL) != nullptr) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

class CProcess {
public:
  // Starts `commandLine`; the process is ended at destruction (closed first when `close` is
  // given, terminated if it does not end within the bound).
  explicit CProcess(const std::string &commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string line = commandLine;
    started_ = ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                BinFolder().c_str(), &si, &pi_) != 0;
    if (started_) ::CloseHandle(pi_.hThread);
  }
  ~CProcess() {
    if (!started_) return;
    if (::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
      if (close_) close_();
      if (!PumpUntil([this] { return ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; },
                     5000))
        ::TerminateProcess(pi_.hProcess, 1);
      ::WaitForSingleObject(pi_.hProcess, 5000);
    }
    ::CloseHandle(pi_.hProcess);
  }
  CProcess(const CProcess &) = delete;
  CProcess &operator=(const CProcess &) = delete;
  bool Started() const { return started_; }
  DWORD Pid() const { return pi_.dwProcessId; }
  bool Running() const { return ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT; }
  HANDLE Handle() const { return pi_.hProcess; }
  void OnClose(std::function<void()> close) { close_ = std::move(close); }

private:
  PROCESS_INFORMATION pi_{};
  bool started_ = false;
  std::function<void()> close_;
};

// How the program is named on its command line: by its full path, or by its bare name (as a
// console in its folder or the search path starts it), which names no folder.
enum class Naming { kFullPath, kBareName };

class CNalvi : public CProcess {
public:
  explicit CNalvi(const std::string &arguments, Naming naming = Naming::kFullPath)
      : CNalvi(BinFolder(), arguments, naming) {}
  // Nalvi.exe of another folder (an installation of the suite).
  CNalvi(const std::string &folder, const std::string &arguments, Naming naming = Naming::kFullPath)
      : CProcess(CommandLine(folder, arguments, naming)) {
    OnClose([this] {
      if (main_ != nullptr) ::PostMessageA(main_, WM_CLOSE, 0, 0);
    });
    PumpUntil(
        [this] {
          FindMain find{Pid(), nullptr};
          ::EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&find));
          main_ = find.found;
          return main_ != nullptr || !Running();
        },
        20000);
    // The window exists before its initialisation has run: wait for its captions (set before
    // the engine is bound), then, unless it starts hidden, for it to show.
    PumpUntil([this] { return main_ == nullptr || !ui::GetText(Item(IDC_ENCODING_TEXT)).empty(); },
              20000);
    if (arguments.find("-min") == std::string::npos)
      PumpUntil([this] { return main_ == nullptr || ::IsWindowVisible(main_) != FALSE; }, 10000);
    Pump(300);
  }
  HWND Main() const { return main_; }
  HWND Item(int id) const { return ::GetDlgItem(main_, id); }

private:
  static std::string CommandLine(const std::string &folder, const std::string &arguments,
                                 Naming naming) {
    if (naming == Naming::kBareName) return "Nalvi.exe " + arguments;
    std::string line(1, '"');
    line.append(folder).append("\\Nalvi.exe\" ").append(arguments);
    return line;
  }

  HWND main_ = nullptr;
};

// --- Typing into notepad ---

// Alt with `key` in a window of another process, as the keyboard gives it; Alt+K is the engine's
// toggle key.
inline void PressAlt(HWND edit, BYTE key) {
  ::PostMessageA(edit, WM_SYSKEYDOWN, key, 0x20250001);
  ::PostMessageA(edit, WM_SYSKEYUP, key, static_cast<LPARAM>(0xE0250001u));
}
inline void PressAltK(HWND edit) {
  PressAlt(edit, 'K');
}

// Types k, a, a into an edit window as keyboard characters; its text once it reads KA with the
// AA sign (what the Phonetic layout makes of them in UNICODE), or when the bound is up.
inline std::wstring TypeKaa(HWND edit) {
  for (char c : {'k', 'a', 'a'}) {
    ::PostMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), static_cast<LPARAM>(1u | (0x25u << 16)));
    Pump(200);
  }
  std::wstring text;
  PumpUntil(
      [&] {
        wchar_t buffer[64] = {};
        ::SendMessageW(edit, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(buffer));
        text = buffer;
        return text == L"\u0B95\u0BBE";
      },
      5000);
  return text;
}

// Notepad asks about unsaved text on close: empty it first.
inline void ClearNotepadText(HWND edit) {
  ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
  ::SendMessageW(edit, EM_SETMODIFY, FALSE, 0);
}

// --- Windows of the program ---

// A top-level window of process `pid` that holds control `controlId` (visible ones only when
// asked), or null.
struct TopLevelSearch {
  DWORD pid;
  int controlId;
  bool visibleOnly;
  HWND found;
};

inline BOOL CALLBACK FindTopLevelWith(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<TopLevelSearch *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  if (pid != find->pid || ::GetDlgItem(hwnd, find->controlId) == nullptr) return TRUE;
  if (find->visibleOnly && !::IsWindowVisible(hwnd)) return TRUE;
  find->found = hwnd;
  return FALSE;
}

inline HWND TopLevelWith(DWORD pid, int controlId, bool visibleOnly) {
  TopLevelSearch find{pid, controlId, visibleOnly, nullptr};
  ::EnumWindows(&FindTopLevelWith, reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// The general page: the child dialog of the main window that holds the encoding chooser.
inline HWND GeneralPage(HWND main) {
  for (HWND child = ::FindWindowExA(main, nullptr, nullptr, nullptr); child != nullptr;
       child = ::FindWindowExA(main, child, nullptr, nullptr))
    if (::GetDlgItem(child, IDC_GEN_ENCODING) != nullptr) return child;
  return nullptr;
}

// --- Settings ---

inline const std::string kNalviKey(settings::kNalviPath.Get<char>());

inline void ClearNalviKey() {
  std::string path = kNalviKey;
  path.pop_back();
  ::RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

inline void Store(std::string_view name, int value) {
  settings::CSettingsKey<char> key;
  ASSERT_TRUE(key.OpenPath(kNalviKey, true));
  ASSERT_TRUE(key.PutInt(name, value));
}

inline bool NalviKeyExists() {
  HKEY key = nullptr;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, kNalviKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return false;
  ::RegCloseKey(key);
  return true;
}

// --- Screen colours ---

inline COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT p{x, y};
  ::ClientToScreen(window, &p);
  HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, p.x, p.y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

inline bool Near(COLORREF c, int r, int g, int b, int tolerance = 24) {
  return std::abs(GetRValue(c) - r) <= tolerance && std::abs(GetGValue(c) - g) <= tolerance &&
         std::abs(GetBValue(c) - b) <= tolerance;
}

// The Tamil button's image: green while Tamil is on, grey while it is off. Its middle band,
// left of the letter, shows the image's own colour.
enum class ButtonImage { kOn, kOff, kOther };
inline ButtonImage TamilButtonImage(HWND button) {
  RECT r;
  ::GetClientRect(button, &r);
  const int x = (r.right - 28) / 2 + 4;
  const int y = 4 + 14;
  const COLORREF c = ScreenPixel(button, x, y);
  if (Near(c, 0x1f, 0x8a, 0x2e, 40)) return ButtonImage::kOn;
  if (Near(c, 0x7d, 0x7d, 0x7d, 40)) return ButtonImage::kOff;
  return ButtonImage::kOther;
}

class NalviProgram : public ::testing::Test {
protected:
  void SetUp() override { ClearNalviKey(); }
  void TearDown() override { ClearNalviKey(); }
  CFakeTray tray_;
};

} // namespace nalvi::controller::program_test
