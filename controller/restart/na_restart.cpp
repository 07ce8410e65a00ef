// NaRestart.exe: starts the controller again after it has closed. The controller's general page
// starts this program from the program folder with no arguments and then closes itself; this
// program waits (bounded) until its parent process, the controller that started it, has ended,
// and then starts Nalvi.exe from its own folder. When the controller does not end in time, no
// second copy is started.
#include "common/ui/system.h"

#include <windows.h>
#include <tlhelp32.h>

#include <string>

namespace {

constexpr DWORD kWaitMilliseconds = 30000;

// The process that started this one, or 0 when it cannot be told.
DWORD ParentProcessId() {
  const DWORD self = ::GetCurrentProcessId();
  HANDLE snapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL more = ::Process32First(snapshot, &entry); more;
       more = ::Process32Next(snapshot, &entry)) {
    if (entry.th32ProcessID == self) {
      parent = entry.th32ParentProcessID;
      break;
    }
  }
  ::CloseHandle(snapshot);
  return parent;
}

ULONGLONG CreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// Waits for the parent to end; false when it is still running after the bound.
bool WaitForParent() {
  const DWORD parentId = ParentProcessId();
  if (parentId == 0) return true;
  HANDLE parent = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, parentId);
  if (parent == nullptr) return true; // already gone
  // A process id can be reused: a "parent" younger than this process is someone else.
  const ULONGLONG parentCreated = CreationTime(parent);
  const ULONGLONG selfCreated = CreationTime(::GetCurrentProcess());
  bool ended = true;
  if (parentCreated == 0 || selfCreated == 0 || parentCreated <= selfCreated)
    ended = ::WaitForSingleObject(parent, kWaitMilliseconds) == WAIT_OBJECT_0;
  ::CloseHandle(parent);
  return ended;
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (!WaitForParent()) return 1;
  const std::string folder = nalvi::ui::OwnProgramFolder();
  if (folder.empty()) return 2;
  const std::string program = folder + "\\Nalvi.exe";
  std::string line = "\"" + program + "\"";
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi))
    return 3;
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return 0;
}
