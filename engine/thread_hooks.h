// The thread hooks of the 64-bit host. Global hooks of both bitnesses cannot share a session
// under Wine, so the host hooks the GUI threads of 64-bit programs one by one as they take the
// focus. The table lives in the library's shared section: hooks set by a host that died stay
// installed (under Wine they even outlive their setter), and the next host finds and removes
// them through this table. A thread is never hooked twice: the procedure would run twice for
// every message and translate each key twice.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/platform.h"

namespace nalvi::engine {

struct ThreadHook {
  std::uint32_t thread = 0; // 0: a free entry
  std::uint32_t process = 0;
  std::uint64_t hook = 0;
};

inline constexpr std::size_t kMaxThreadHooks = 128;

struct ThreadHookTable {
  std::array<ThreadHook, kMaxThreadHooks> entries{};
};

// Hooks `thread` of `process` unless it is hooked already. An entry for the same thread id in
// another process is a thread that ended (ids are reused): its hook is removed first. When the
// table is full, entries of threads that no longer run are dropped. Returns 1 when the thread
// is hooked (now or before), 0 when it cannot be.
int HookThread(ThreadHookTable &table, EnginePlatform &platform, std::uintptr_t module,
               std::uint32_t thread, std::uint32_t process);

// Removes every hook of the table and empties it; returns how many entries there were.
int UnhookThreads(ThreadHookTable &table, EnginePlatform &platform);

} // namespace nalvi::engine
