// NEngine40.dll: the system-wide keyboard hook. The settings live in one shared data section
// that every process mapping the library sees; each process keeps its own activation state,
// code table and composition memory. All decisions are the engine core's; this file only
// connects it to Win32.
#define NENGINE40_BUILDING
#include "engine/nengine40.h"

#include "engine/engine.h"
#include "engine/layouts/layouts.h"
#include "engine/thread_hooks.h"
#include "engine/win/win32_platform.h"

namespace {

using namespace nalvi::engine;

LRESULT CALLBACK GetMessageProc(int code, WPARAM removal, LPARAM lParam);

// One copy for all processes: a section marked shared and writable. Constant initialisation
// puts the load-time values straight into the image.
__attribute__((section(".shared"), shared)) EngineSharedState g_shared{};
// The 64-bit host's thread hooks, shared so that a host can remove what a host that died set.
__attribute__((section(".shared"), shared)) ThreadHookTable g_threadHooks{};

// Per process.
EngineProcessState g_process{};
Win32Platform g_platform(GetMessageProc);
layouts::Layouts g_layouts;
KeyHandler *const g_keys = &g_layouts;
Engine g_engine(g_shared, g_process, g_platform, g_keys);

LRESULT CALLBACK GetMessageProc(int code, WPARAM removal, LPARAM lParam) {
  MSG *msg = reinterpret_cast<MSG *>(lParam);
  HookMessage m{reinterpret_cast<WindowHandle>(msg->hwnd), msg->message, msg->wParam, msg->lParam};
  const std::intptr_t result = g_engine.GetMessageHook(code, removal, lParam, m);
  if (m.wParam != msg->wParam) msg->wParam = m.wParam;
  return result;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_engine.ProcessAttach(reinterpret_cast<std::uintptr_t>(module));
  } else if (reason == DLL_PROCESS_DETACH) {
    // A host that ends takes its thread hooks with it (the table is empty elsewhere).
    if (g_process.loadedHere != 0) UnhookThreads(g_threadHooks, g_platform);
    g_engine.ProcessDetach();
  }
  return TRUE;
}

NENGINE40_API int LoadNalviEngine(HWND notifyWindow) {
  return g_engine.LoadNalviEngine(reinterpret_cast<WindowHandle>(notifyWindow));
}

NENGINE40_API int UnloadNalviEngine(HWND notifyWindow) {
  return g_engine.UnloadNalviEngine(reinterpret_cast<WindowHandle>(notifyWindow));
}

NENGINE40_API void ToggleTamil() {
  g_engine.ToggleTamil();
}

NENGINE40_API int SetTamilEncodings(int encoding) {
  return g_engine.SetTamilEncodings(encoding);
}

NENGINE40_API void SetTamilKeyboard(unsigned int layout) {
  g_engine.SetTamilKeyboard(layout);
}

NENGINE40_API void SetHotKey(BYTE withAlt, BYTE virtualKey) {
  g_engine.SetHotKey(withAlt, virtualKey);
}

NENGINE40_API int HostNalviEngine(HWND notifyWindow) {
  return g_engine.HostNalviEngine(reinterpret_cast<WindowHandle>(notifyWindow));
}

NENGINE40_API int HookNalviThread(DWORD threadId, DWORD processId) {
  return HookThread(g_threadHooks, g_platform, g_process.module, threadId, processId);
}

NENGINE40_API int UnhookNalviThreads() {
  return UnhookThreads(g_threadHooks, g_platform);
}
