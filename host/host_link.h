// The controllers' side of the 64-bit host. Nalvi.exe and Mallinor.exe stay 32-bit; on 64-bit
// Windows each engine call they make goes to their own engine and, through the host, to the
// 64-bit engine, so both share one encoding, layout and hot key and both notify the same
// controller window. The functions have the engine exports' signatures, so a controller binds
// them in place of the exports.
#pragma once

#include <windows.h>

namespace nalvi::host {

enum class HostState {
  kNotStarted,      // no load yet
  kNotNeeded,       // 32-bit Windows, or a 64-bit controller: its own engine reaches everything
  kRunning,         // this controller's host runs
  kMissing,         // NalviHost64.exe or x64\NEngine40.dll is not in the program folder
  kFailed,          // the host did not start or did not come up in time
  kOtherController, // a host serves another controller that still runs
};

int LoadEngines(HWND notifyWindow);
int UnloadEngines(HWND notifyWindow);
void ToggleEngines();
int SetEnginesEncoding(int encoding);
void SetEnginesKeyboard(unsigned int layout);
void SetEnginesHotKey(BYTE withAlt, BYTE virtualKey);

HostState CurrentHostState();
// Ends this controller's host (the host also ends by itself when the controller's process
// does); waits for it, bounded.
void EndHost();

// After the load: when the host is missing or could not start, says once per process, in the
// interface language (0 Tamil, 1 English), that 64-bit programs will not receive Tamil. The
// message box comes from the thread's message loop, after start-up, and blocks no window.
void TellOnceIfHostMissing(int language, const char *caption);

} // namespace nalvi::host
