// The exported interface of NEngine40.dll, as the controllers import it. The functions use the
// C calling convention, so their export names carry no decoration in either bitness.
#pragma once

#include <windows.h>

#ifdef NENGINE40_BUILDING
#define NENGINE40_API extern "C" __declspec(dllexport)
#else
#define NENGINE40_API extern "C" __declspec(dllimport)
#endif

// Installs the system-wide hook; `notifyWindow` receives the on/off message. 1 on success,
// 0 when the hook cannot be installed or another window is already registered.
NENGINE40_API int LoadNalviEngine(HWND notifyWindow);
// Removes the hook when `notifyWindow` is the registered window; non-zero on success.
NENGINE40_API int UnloadNalviEngine(HWND notifyWindow);
// Switches translation on or off and posts the new state to the registered window.
NENGINE40_API void ToggleTamil();
// Selects the encoding: 0 UNICODE, 1 TSC, 2 TAB, 3 TAM, 4 LIPI, 5 T_OLD (others: TSC). Returns 0.
NENGINE40_API int SetTamilEncodings(int encoding);
// Selects the layout: 0 Phonetic, 1 Tamil99, 2 New Typewriter, 3 Old Typewriter.
NENGINE40_API void SetTamilKeyboard(unsigned int layout);
// Sets the on/off hot key: with Alt (non-zero) or plain, and its virtual-key code.
NENGINE40_API void SetHotKey(BYTE withAlt, BYTE virtualKey);

// For the 64-bit host (NalviHost64.exe), which reaches 64-bit programs beside a 32-bit
// controller: registers the controller's window for the on/off message without installing a
// global hook (1 on success), hooks one GUI thread of a 64-bit program (1 when the thread is
// hooked, now or before; never twice), and removes every thread hook, also those a host that
// died left behind (the number removed).
NENGINE40_API int HostNalviEngine(HWND notifyWindow);
NENGINE40_API int HookNalviThread(DWORD threadId, DWORD processId);
NENGINE40_API int UnhookNalviThreads();

// The registered message that carries the on/off state (wParam 1 on, 0 off).
inline constexpr const char *kTamilOnOffMessageName =
    "UWM_TAMILONOFF_MSG-NV4031B1_14D3_11d5_A025_006067718D04";
