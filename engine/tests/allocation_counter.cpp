/*
 * Replaces the global new and delete with malloc/free versions. new increments the counter only
 * while counting is on, so Start and Stop bracket exactly the code under test. Array new forwards
 * to scalar new, so each array allocation is counted once.
 */
#include "engine/tests/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
int g_allocations = 0;
bool g_counting = false;
} // namespace

void *operator new(std::size_t size) {
  if (g_counting) ++g_allocations;
  // A zero-byte request still allocates one byte, so a distinct pointer comes back.
  if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
  return ::operator new(size);
}
void operator delete(void *p) noexcept {
  std::free(p);
}
void operator delete[](void *p) noexcept {
  std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
  std::free(p);
}

namespace nalvi::engine::test {

void StartCountingAllocations() {
  g_allocations = 0;
  g_counting = true;
}

int StopCountingAllocations() {
  g_counting = false;
  return g_allocations;
}

} // namespace nalvi::engine::test
