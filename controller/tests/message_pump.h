// Pumping this thread's messages in a test until a condition holds or the time is up.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace nalvi::controller::test {

// How messages are taken and dispatched: through the ANSI or the wide functions (a Unicode
// window of this process gets its characters unchanged only through the wide ones).
enum class Dispatch { kAnsi, kWide };

inline bool PumpUntil(const std::function<bool()> &done, int milliseconds,
                      Dispatch how = Dispatch::kAnsi) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
  while (true) {
    MSG msg;
    while (how == Dispatch::kWide ? ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)
                                  : ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      if (how == Dispatch::kWide)
        ::DispatchMessageW(&msg);
      else
        ::DispatchMessageA(&msg);
    }
    if (done()) return true;
    if (Clock::now() >= end) return false;
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

inline void Pump(int milliseconds, Dispatch how = Dispatch::kAnsi) {
  PumpUntil([] { return false; }, milliseconds, how);
}

} // namespace nalvi::controller::test
