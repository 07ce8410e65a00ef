/*
 * Keeps the fixed table of single-thread hooks. HookThread adds one entry per thread, first
 * replacing an entry for the same id in another process; only when no slot is free does it drop
 * entries of threads that no longer run. UnhookThreads removes every installed hook, and an entry
 * whose thread is 0 counts as free throughout.
 */
#include "engine/thread_hooks.h"

namespace nalvi::engine {
namespace {

void Drop(ThreadHook &entry, EnginePlatform &platform) {
  // The hook of a thread that ended is gone already; removing it again fails harmlessly.
  platform.RemoveHook(static_cast<std::uintptr_t>(entry.hook));
  // Resetting sets thread to 0, which marks the entry free for FreeEntry.
  entry = ThreadHook{};
}

ThreadHook *FreeEntry(ThreadHookTable &table) {
  for (ThreadHook &entry : table.entries) {
    if (entry.thread == 0) return &entry;
  }
  return nullptr;
}

} // namespace

int HookThread(ThreadHookTable &table, EnginePlatform &platform, std::uintptr_t module,
               std::uint32_t thread, std::uint32_t process) {
  // 0 marks a free entry, so it can never be hooked.
  if (thread == 0) return 0;
  for (ThreadHook &entry : table.entries) {
    if (entry.thread != thread) continue;
    if (entry.process == process) return 1;
    Drop(entry, platform);
  }
  ThreadHook *slot = FreeEntry(table);
  if (slot == nullptr) {
    for (ThreadHook &entry : table.entries) {
      if (!platform.ThreadRunning(entry.thread)) Drop(entry, platform);
    }
    slot = FreeEntry(table);
    if (slot == nullptr) return 0;
  }
  const std::uintptr_t hook = platform.InstallThreadHook(module, thread);
  // On failure the slot stays free and nothing is recorded, so the same thread is tried again on
  // the next call.
  if (hook == 0) return 0;
  *slot = ThreadHook{thread, process, hook};
  return 1;
}

int UnhookThreads(ThreadHookTable &table, EnginePlatform &platform) {
  int count = 0;
  for (ThreadHook &entry : table.entries) {
    if (entry.thread == 0) continue;
    Drop(entry, platform);
    ++count;
  }
  return count;
}

} // namespace nalvi::engine
