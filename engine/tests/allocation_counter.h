// Counts the global allocations a piece of code makes. Linking allocation_counter.cpp into a
// test executable replaces that executable's global allocation functions with counting ones.
#pragma once

namespace nalvi::engine::test {

// Resets the count and starts counting.
void StartCountingAllocations();
// Stops counting and returns how many allocations were made since the start.
int StopCountingAllocations();

} // namespace nalvi::engine::test
