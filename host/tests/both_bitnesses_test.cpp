// Tamil in 64-bit and 32-bit programs at once, under Wine with the real programs: Nalvi.exe (or
// Mallinor.exe, or this test bound like a controller) with NalviHost64.exe and
// x64\NEngine40.dll beside it, Wine's 64-bit and 32-bit notepad to type into, the text read
// back. The host must end with its controller, however the controller ends, and leave no hook.
#include "common/ui/framework.h"
#include "controller/tests/nalvi_program_support.h"
#include "host/host_link.h"
#include "host/host_protocol.h"

#include <tlhelp32.h>

#include <fstream>
#include <memory>

namespace nalvi::host {
namespace {

using controller::program_test::BinFolder;
using controller::program_test::ButtonImage;
using controller::program_test::ClearNotepadText;
using controller::program_test::CNalvi;
using controller::program_test::CProcess;
using controller::program_test::NalviProgram;
using controller::program_test::PressAlt;
using controller::program_test::Pump;
using controller::program_test::PumpUntil;
using controller::program_test::Store;
using controller::program_test::TamilButtonImage;

bool HostInstalled() {
  const std::string bin = BinFolder();
  return ::GetFileAttributesA((bin + "\\NalviHost64.exe").c_str()) != INVALID_FILE_ATTRIBUTES &&
         ::GetFileAttributesA((bin + "\\x64\\NEngine40.dll").c_str()) != INVALID_FILE_ATTRIBUTES;
}

#define SKIP_WITHOUT_HOST()                                                                        \
  if (!HostInstalled())                                                                            \
  GTEST_SKIP() << "NalviHost64.exe and x64\\NEngine40.dll are copied here when the win64 tree "    \
                  "is built"

struct HostWindow {
  HWND window = nullptr;
  DWORD process = 0;
  std::uint32_t controller = 0;
};

std::vector<HostWindow> HostWindows() {
  std::vector<HostWindow> out;
  HWND w = nullptr;
  while ((w = ::FindWindowExA(nullptr, w, kHostWindowClass, nullptr)) != nullptr) {
    char title[64] = {};
    ::GetWindowTextA(w, title, sizeof title);
    HostWindow h{w, 0, ControllerOfHostTitle(title).value_or(0)};
    ::GetWindowThreadProcessId(w, &h.process);
    out.push_back(h);
  }
  return out;
}

// The host serving `controller`, waited for.
HostWindow WaitForHostOf(DWORD controller) {
  HostWindow found;
  PumpUntil(
      [&] {
        for (const HostWindow &h : HostWindows())
          if (h.controller == controller) found = h;
        return found.window != nullptr;
      },
      10000);
  return found;
}

// Pumps while waiting: a closing controller removes its icon from this process's tray window.
bool WaitForProcessEnd(DWORD process, int milliseconds) {
  ui::CKernelHandle h(::OpenProcess(SYNCHRONIZE, FALSE, process));
  if (!h) return true;
  return PumpUntil([&] { return ::WaitForSingleObject(h.Get(), 0) == WAIT_OBJECT_0; },
                   milliseconds);
}

// Wine's notepad of one bitness, out of the way of the controller's window, emptied and closed
// at the end.
class CNotepad {
public:
  CNotepad(bool sixtyFourBit, int x) : process_(Path(sixtyFourBit)) {
    PumpUntil(
        [&] {
          frame_ = FrameOf(process_.Pid());
          edit_ = frame_ != nullptr ? ::FindWindowExA(frame_, nullptr, "Edit", nullptr) : nullptr;
          return edit_ != nullptr || !process_.Running();
        },
        30000);
    if (frame_ != nullptr) ::MoveWindow(frame_, x, 740, 600, 250, TRUE);
    process_.OnClose([this] {
      if (edit_ != nullptr) Clear();
      if (frame_ != nullptr) ::PostMessageA(frame_, WM_CLOSE, 0, 0);
    });
    Pump(300);
  }
  bool Ready() const { return edit_ != nullptr; }
  HWND Edit() const { return edit_; }
  DWORD Pid() const { return process_.Pid(); }

  void Clear() { ClearNotepadText(edit_); }
  std::wstring Text() const {
    wchar_t buffer[128] = {};
    ::SendMessageW(edit_, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // The text as bytes of the ANSI code page (8-bit encodings arrive as such bytes).
  std::string Bytes() const {
    char buffer[128] = {};
    ::SendMessageA(edit_, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
  // Brings the notepad to the front, as a click would: the host hooks a 64-bit program's
  // thread when it takes the focus.
  void Focus() { ::SetForegroundWindow(frame_); }
  void HotKey(BYTE key = 'K') { PressAlt(edit_, key); }
  void Type(const char *keys) {
    for (const char *c = keys; *c != '\0'; ++c) {
      ::PostMessageA(edit_, WM_CHAR, static_cast<WPARAM>(*c),
                     static_cast<LPARAM>(1u | (0x25u << 16)));
      Pump(100);
    }
  }
  // Types `keys` into an emptied window and waits for `expected`; returns what arrived.
  std::wstring TypeAndRead(const char *keys, const std::wstring &expected) {
    Clear();
    Type(keys);
    std::wstring text;
    PumpUntil(
        [&] {
          text = Text();
          return text == expected;
        },
        3000);
    Pump(200); // a second translation would arrive now
    return Text();
  }

private:
  static std::string Path(bool sixtyFourBit) {
    char folder[MAX_PATH] = {};
    // A 32-bit process sees the 32-bit system folder as system32; the 64-bit one is sysnative.
    if (sixtyFourBit) {
      ::GetSystemWindowsDirectoryA(folder, MAX_PATH);
      return std::string(folder) + "\\sysnative\\notepad.exe";
    }
    ::GetSystemDirectoryA(folder, MAX_PATH);
    return std::string(folder) + "\\notepad.exe";
  }
  static HWND FrameOf(DWORD pid) {
    HWND w = nullptr;
    while ((w = ::FindWindowExA(nullptr, w, "Notepad", nullptr)) != nullptr) {
      DWORD owner = 0;
      ::GetWindowThreadProcessId(w, &owner);
      if (owner == pid) return w;
    }
    return nullptr;
  }

  CProcess process_;
  HWND frame_ = nullptr;
  HWND edit_ = nullptr;
};

// Suspends every thread of `process`; returns how many.
int SuspendProcess(DWORD process) {
  ui::CKernelHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  int count = 0;
  for (BOOL more = ::Thread32First(snapshot.Get(), &entry); more;
       more = ::Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID != process) continue;
    ui::CKernelHandle thread(::OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
    if (thread && ::SuspendThread(thread.Get()) != static_cast<DWORD>(-1)) ++count;
  }
  return count;
}

const std::wstring kKaAa = L"\u0B95\u0BBE"; // "kaa" in Phonetic, UNICODE

class BothBitnesses : public NalviProgram {
protected:
  // Presses the hot key in `pad` until the controller hears of it: a 64-bit program's thread is
  // hooked a few milliseconds after it takes the focus.
  bool HotKeyHeard(CNotepad &pad, BYTE key = 'K') {
    for (int attempt = 0; attempt < 5; ++attempt) {
      const int before = tray_.Count(NIM_MODIFY);
      if (attempt > 0) {
        pad.Focus();
        Pump(200);
      }
      pad.HotKey(key);
      if (PumpUntil([&] { return tray_.Count(NIM_MODIFY) > before; }, 1500)) return true;
    }
    return false;
  }
};

TEST_F(BothBitnesses, NalviTypesTamilInto64BitAnd32BitNotepad) {
  SKIP_WITHOUT_HOST();
  Store("Encoding", 0); // UNICODE: the letters arrive as they are
  CNalvi nalvi("-nosp");
  ASSERT_NE(nalvi.Main(), nullptr);
  const HostWindow host = WaitForHostOf(nalvi.Pid());
  ASSERT_NE(host.window, nullptr) << "Nalvi.exe started its host";
  EXPECT_EQ(HostWindows().size(), 1u);
  ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));

  CNotepad pad64(true, 0);
  ASSERT_TRUE(pad64.Ready());
  CNotepad pad32(false, 640);
  ASSERT_TRUE(pad32.Ready());
  const HWND button = nalvi.Item(IDC_TAMIL);

  // Each bitness: the hot key activates Tamil there, and the letters arrive once.
  ASSERT_TRUE(HotKeyHeard(pad64)) << "the 64-bit engine runs in the 64-bit notepad";
  EXPECT_EQ(pad64.TypeAndRead("kaa", kKaAa), kKaAa);
  ASSERT_TRUE(HotKeyHeard(pad32));
  EXPECT_EQ(pad32.TypeAndRead("kaa", kKaAa), kKaAa);
  EXPECT_TRUE(PumpUntil([&] { return TamilButtonImage(button) == ButtonImage::kOn; }, 3000));

  // The hot key in the 64-bit program switches Tamil off for both, and the button follows.
  ASSERT_TRUE(HotKeyHeard(pad64));
  EXPECT_TRUE(PumpUntil([&] { return TamilButtonImage(button) == ButtonImage::kOff; }, 3000));
  EXPECT_EQ(pad64.TypeAndRead("ka", L"ka"), L"ka");
  EXPECT_EQ(pad32.TypeAndRead("ka", L"ka"), L"ka");
  // The Tamil button switches both on again, each exactly once.
  const int before = tray_.Count(NIM_MODIFY);
  ::PostMessageA(button, BM_CLICK, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return tray_.Count(NIM_MODIFY) > before; }, 3000));
  EXPECT_TRUE(PumpUntil([&] { return TamilButtonImage(button) == ButtonImage::kOn; }, 3000));
  EXPECT_EQ(pad64.TypeAndRead("kaa", kKaAa), kKaAa);
  EXPECT_EQ(pad32.TypeAndRead("kaa", kKaAa), kKaAa);
  // And the hot key in the 32-bit one switches both off.
  ASSERT_TRUE(HotKeyHeard(pad32));
  EXPECT_TRUE(PumpUntil([&] { return TamilButtonImage(button) == ButtonImage::kOff; }, 3000));
  EXPECT_EQ(pad64.TypeAndRead("ka", L"ka"), L"ka");
  pad32.Clear();
  pad64.Clear();

  // Closing the controller ends its host.
  ::PostMessageA(nalvi.Main(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForProcessEnd(host.process, 10000)) << "the host ended with Nalvi.exe";
}

TEST_F(BothBitnesses, AKilledControllersHostEndsAndLeavesNoHook) {
  SKIP_WITHOUT_HOST();
  Store("Encoding", 0);
  CNotepad pad64(true, 0);
  ASSERT_TRUE(pad64.Ready());
  {
    CNalvi nalvi("-nosp");
    ASSERT_NE(nalvi.Main(), nullptr);
    const HostWindow host = WaitForHostOf(nalvi.Pid());
    ASSERT_NE(host.window, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return tray_.Count(NIM_ADD) >= 1; }, 5000));
    // The notepad was in front before the host came: the host hooks it from the start.
    ASSERT_TRUE(HotKeyHeard(pad64));
    EXPECT_EQ(pad64.TypeAndRead("kaa", kKaAa), kKaAa);

    ::TerminateProcess(nalvi.Handle(), 9);
    ASSERT_TRUE(WaitForProcessEnd(host.process, 10000)) << "the host saw its controller die";
  }
  // The host took its hook along: the 64-bit notepad gets Latin letters again.
  EXPECT_EQ(pad64.TypeAndRead("ka", L"ka"), L"ka");

  // A new controller gets a new host, whose hook translates each key once.
  CNalvi again("-nosp");
  ASSERT_NE(again.Main(), nullptr);
  const HostWindow host = WaitForHostOf(again.Pid());
  ASSERT_NE(host.window, nullptr);
  EXPECT_EQ(HostWindows().size(), 1u);
  // The notepad was activated in the first session: this press may switch Tamil off.
  ASSERT_TRUE(HotKeyHeard(pad64));
  if (pad64.TypeAndRead("kaa", kKaAa) != kKaAa) {
    ASSERT_TRUE(HotKeyHeard(pad64));
  }
  EXPECT_EQ(pad64.TypeAndRead("kaa", kKaAa), kKaAa);
  pad64.Clear();
}

TEST_F(BothBitnesses, ASecondControllerStartsNoSecondHost) {
  SKIP_WITHOUT_HOST();
  CNalvi first("-nosp");
  ASSERT_NE(first.Main(), nullptr);
  const HostWindow host = WaitForHostOf(first.Pid());
  ASSERT_NE(host.window, nullptr);
  CNalvi second("-nosp");
  ASSERT_NE(second.Main(), nullptr);
  Pump(1000);
  const std::vector<HostWindow> hosts = HostWindows();
  ASSERT_EQ(hosts.size(), 1u);
  EXPECT_EQ(hosts[0].controller, first.Pid());
  EXPECT_EQ(hosts[0].process, host.process) << "the first controller's host runs on";
}

// A host left from a controller that died is not taken over: the new controller ends it and
// starts its own, which also removes the old host's thread hooks (a key would be translated
// twice otherwise).
TEST_F(BothBitnesses, AStaleHostIsReplaced) {
  SKIP_WITHOUT_HOST();
  Store("Encoding", 0);
  CNotepad pad64(true, 0);
  ASSERT_TRUE(pad64.Ready());
  DWORD staleHost = 0;
  {
    CNalvi nalvi("-nosp");
    const HostWindow host = WaitForHostOf(nalvi.Pid());
    ASSERT_NE(host.window, nullptr);
    ASSERT_TRUE(HotKeyHeard(pad64));
    staleHost = host.process;
    // The host hangs (here: every thread suspended), so it cannot see its controller die.
    ASSERT_GT(SuspendProcess(staleHost), 0);
    ::TerminateProcess(nalvi.Handle(), 9);
    ::WaitForSingleObject(nalvi.Handle(), 5000);
  }
  Pump(500);
  ASSERT_FALSE(WaitForProcessEnd(staleHost, 0)) << "the hung host is still there";
  CNalvi again("-nosp");
  ASSERT_NE(again.Main(), nullptr);
  const HostWindow host = WaitForHostOf(again.Pid());
  ASSERT_NE(host.window, nullptr);
  EXPECT_NE(host.process, staleHost);
  EXPECT_TRUE(WaitForProcessEnd(staleHost, 5000)) << "the stale host was ended";
  EXPECT_EQ(HostWindows().size(), 1u);
  ASSERT_TRUE(HotKeyHeard(pad64));
  if (pad64.TypeAndRead("kaa", kKaAa) != kKaAa) {
    ASSERT_TRUE(HotKeyHeard(pad64));
  }
  EXPECT_EQ(pad64.TypeAndRead("kaa", kKaAa), kKaAa) << "translated once";
  pad64.Clear();
}

TEST_F(BothBitnesses, MallinorServesBothBitnesses) {
  SKIP_WITHOUT_HOST();
  // Mallinor reads its settings from the current folder (the bin folder here): TAM, Phonetic,
  // English, Alt+T.
  const std::string ini = BinFolder() + "\\mallinor.ini";
  {
    std::ofstream out(ini, std::ios::trunc);
    out << "3 0 1 19";
  }
  CNotepad pad64(true, 0);
  ASSERT_TRUE(pad64.Ready());
  CNotepad pad32(false, 640);
  ASSERT_TRUE(pad32.Ready());
  CProcess mallinor("\"" + BinFolder() + "\\Mallinor.exe\"");
  HWND dialog = nullptr;
  ASSERT_TRUE(PumpUntil(
      [&] {
        dialog = ::FindWindowA(nullptr, "Mallinor");
        return dialog != nullptr;
      },
      20000));
  mallinor.OnClose([dialog] { ::PostMessageA(dialog, WM_CLOSE, 0, 0); });
  const HostWindow host = WaitForHostOf(mallinor.Pid());
  ASSERT_NE(host.window, nullptr) << "Mallinor.exe started its host";

  // Mallinor has no on/off display: the typed text shows the hot key took effect. TAM gives KA
  // as one byte and the AA sign as another.
  for (CNotepad *pad : {&pad64, &pad32}) {
    SCOPED_TRACE(pad == &pad64 ? "64-bit" : "32-bit");
    std::string bytes;
    for (int attempt = 0; attempt < 5 && bytes.size() != 2; ++attempt) {
      pad->Focus();
      Pump(200);
      pad->Clear();
      pad->HotKey('T');
      Pump(300);
      pad->Type("kaa");
      PumpUntil(
          [&] {
            bytes = pad->Bytes();
            return bytes.size() == 2;
          },
          1500);
    }
    ASSERT_EQ(bytes.size(), 2u) << "got '" << bytes << "'";
    EXPECT_NE(static_cast<unsigned char>(bytes[0]), 'k');
    EXPECT_GE(static_cast<unsigned char>(bytes[0]), 0x80);
    EXPECT_GE(static_cast<unsigned char>(bytes[1]), 0x80);
    pad->Clear();
  }
  EXPECT_EQ(pad64.Bytes(), "");
  ::PostMessageA(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitForProcessEnd(host.process, 10000)) << "the host ended with Mallinor.exe";
  ::DeleteFileA(ini.c_str());
}

// The settings a controller changes while it runs reach both engines: this test binds the
// engines itself, as the controllers do, with a window of its own.
TEST_F(BothBitnesses, EncodingLayoutAndHotKeyChangesReachBothBitnesses) {
  SKIP_WITHOUT_HOST();
  CNotepad pad64(true, 0);
  ASSERT_TRUE(pad64.Ready());
  CNotepad pad32(false, 640);
  ASSERT_TRUE(pad32.Ready());

  ui::CWindowHandle window(::CreateWindowExA(0, "STATIC", "controller", WS_POPUP, 0, 0, 10, 10,
                                             nullptr, nullptr, nullptr, nullptr));
  ASSERT_NE(window.Get(), nullptr);
  ASSERT_EQ(LoadEngines(window.Get()), 1);
  ASSERT_EQ(CurrentHostState(), HostState::kRunning);
  const HostWindow host = WaitForHostOf(::GetCurrentProcessId());
  ASSERT_NE(host.window, nullptr);
  SetEnginesEncoding(0);
  SetEnginesKeyboard(0);
  SetEnginesHotKey(1, 'K');
  Pump(300);

  for (CNotepad *pad : {&pad64, &pad32}) {
    SCOPED_TRACE(pad == &pad64 ? "64-bit" : "32-bit");
    std::wstring text;
    for (int attempt = 0; attempt < 5 && text != kKaAa; ++attempt) {
      pad->Focus();
      Pump(200);
      pad->HotKey('K');
      Pump(300);
      text = pad->TypeAndRead("kaa", kKaAa);
    }
    EXPECT_EQ(text, kKaAa);
  }
  // Tamil99: 'h' is KA.
  SetEnginesKeyboard(1);
  Pump(300);
  EXPECT_EQ(pad64.TypeAndRead("h", L"\u0B95"), L"\u0B95");
  EXPECT_EQ(pad32.TypeAndRead("h", L"\u0B95"), L"\u0B95");
  // TSC: KA with pulli (what Phonetic gives for "k") is one byte.
  SetEnginesKeyboard(0);
  SetEnginesEncoding(1);
  Pump(300);
  for (CNotepad *pad : {&pad64, &pad32}) {
    pad->Clear();
    pad->Type("k");
    std::string bytes;
    PumpUntil(
        [&] {
          bytes = pad->Bytes();
          return !bytes.empty();
        },
        3000);
    EXPECT_EQ(bytes, "\xEC") << (pad == &pad64 ? "64-bit" : "32-bit");
  }
  // A new toggle key: Alt+J switches off in both, Alt+K is an ordinary key.
  SetEnginesEncoding(0);
  SetEnginesHotKey(1, 'J');
  Pump(300);
  for (CNotepad *pad : {&pad64, &pad32}) {
    SCOPED_TRACE(pad == &pad64 ? "64-bit" : "32-bit");
    pad->HotKey('K');
    Pump(300);
    EXPECT_EQ(pad->TypeAndRead("kaa", kKaAa), kKaAa) << "Alt+K no longer toggles";
  }
  pad64.HotKey('J');
  Pump(500);
  EXPECT_EQ(pad64.TypeAndRead("ka", L"ka"), L"ka");
  EXPECT_EQ(pad32.TypeAndRead("ka", L"ka"), L"ka") << "both follow the 64-bit program's hot key";
  pad64.Clear();
  pad32.Clear();

  EXPECT_NE(UnloadEngines(window.Get()), 0);
  EndHost();
  EXPECT_TRUE(WaitForProcessEnd(host.process, 5000));
}

} // namespace
} // namespace nalvi::host

namespace nalvi::host {
namespace {

struct FindBox {
  DWORD pid;
  HWND found = nullptr;
};

BOOL CALLBACK FindMessageBox(HWND hwnd, LPARAM data) {
  auto *find = reinterpret_cast<FindBox *>(data);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  char name[16] = {};
  ::GetClassNameA(hwnd, name, sizeof name);
  // A message box of the controller: a dialog with an OK button (the main window is a dialog
  // too).
  if (pid == find->pid && std::string(name) == "#32770" && ::GetDlgItem(hwnd, IDOK) != nullptr &&
      ::GetDlgItem(hwnd, IDC_TAMIL) == nullptr) {
    find->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

// A copy of the controller and its engine without the host: it says so once, in the interface
// language, and then runs on for 32-bit programs.
TEST_F(BothBitnesses, AMissingHostIsToldOnceAnd32BitProgramsStillWork) {
  const std::string bin = BinFolder();
  const std::string folder = bin + "\\without-host-" + std::to_string(::GetCurrentProcessId());
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  struct Cleanup {
    std::string folder;
    // The files of a process that just ended may stay in use for a moment.
    ~Cleanup() {
      for (int attempt = 0; attempt < 50; ++attempt) {
        for (const char *file : {"Nalvi.exe", "NEngine40.dll"})
          ::DeleteFileA((folder + "\\" + file).c_str());
        if (::RemoveDirectoryA(folder.c_str())) return;
        ::Sleep(100);
      }
    }
  } cleanup{folder};
  for (const char *file : {"Nalvi.exe", "NEngine40.dll"})
    ASSERT_TRUE(::CopyFileA((bin + "\\" + file).c_str(), (folder + "\\" + file).c_str(), FALSE))
        << file << " " << ::GetLastError();
  Store("Language", 1);
  Store("Encoding", 0);
  {
    CProcess nalvi("\"" + folder + "\\Nalvi.exe\" -nosp");
    ASSERT_TRUE(nalvi.Started());
    FindBox box{nalvi.Pid()};
    ASSERT_TRUE(PumpUntil(
        [&] {
          box.found = nullptr;
          ::EnumWindows(&FindMessageBox, reinterpret_cast<LPARAM>(&box));
          // A box still being set up has its buttons but not yet its texts: wait until it shows.
          return box.found != nullptr && ::IsWindowVisible(box.found) &&
                 ::GetWindowTextLengthA(box.found) > 0;
        },
        20000))
        << "the controller says the host is missing";
    // The message is the box's longest static text.
    std::wstring text;
    for (HWND c = ::GetWindow(box.found, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
      wchar_t buffer[512] = {};
      ::GetWindowTextW(c, buffer, 512);
      if (std::wstring(buffer).size() > text.size()) text = buffer;
    }
    EXPECT_EQ(text, std::wstring(L"NalviHost64.exe could not be started, so 64-bit "
                                 L"programs will not receive Tamil. 32-bit programs "
                                 L"still do. Reinstall Nalvi to repair this."));
    char caption[32] = {};
    ::GetWindowTextA(box.found, caption, sizeof caption);
    EXPECT_STREQ(caption, "Nalvi");
    // OK, pressed again until the box has taken it (it may still be setting itself up).
    const HWND first = box.found;
    EXPECT_TRUE(PumpUntil(
        [&] {
          if (::IsWindow(first)) ::PostMessageA(first, WM_COMMAND, IDOK, 0);
          Pump(100);
          return !::IsWindow(first);
        },
        5000))
        << "OK closes the message";
    EXPECT_TRUE(HostWindows().empty());

    // The controller comes up and serves 32-bit programs; no second message follows.
    HWND main = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
          main = nullptr;
          HWND w = nullptr;
          while ((w = ::FindWindowExA(nullptr, w, nullptr, nullptr)) != nullptr) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == nalvi.Pid() && ::GetDlgItem(w, IDC_TAMIL) != nullptr && ::IsWindowVisible(w))
              main = w;
          }
          return main != nullptr;
        },
        20000));
    nalvi.OnClose([main] { ::PostMessageA(main, WM_CLOSE, 0, 0); });
    CNotepad pad32(false, 640);
    ASSERT_TRUE(pad32.Ready());
    std::wstring text32;
    for (int attempt = 0; attempt < 5 && text32 != kKaAa; ++attempt) {
      pad32.HotKey('K');
      Pump(300);
      text32 = pad32.TypeAndRead("kaa", kKaAa);
    }
    EXPECT_EQ(text32, kKaAa);
    pad32.Clear();
    box.found = nullptr;
    ::EnumWindows(&FindMessageBox, reinterpret_cast<LPARAM>(&box));
    EXPECT_EQ(box.found, nullptr) << "said once; the first was " << first;
  }
}

} // namespace
} // namespace nalvi::host
