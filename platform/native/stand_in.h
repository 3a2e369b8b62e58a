// Test controls of the native platform stand-in: what a test can read back
// (live blocks) and what it can make go wrong (a failing allocation, a heap
// ceiling like a 32-bit process's). Production code never includes this.
#pragma once

#include <cstddef>
#include <cstdint>

namespace standin {

// Blocks handed out by LocalAlloc and not yet returned with LocalFree.
std::size_t LiveBlockCount();
std::size_t LiveBlockBytes();

// Make the next `count` LocalAlloc calls fail (return null), after letting
// `skip` calls succeed first.
void FailAllocations(std::size_t count, std::size_t skip = 0);

// LocalAlloc fails when the live bytes would exceed this ceiling; 0 means no
// ceiling. A 32-bit game process cannot have gigabytes, and neither can a test
// that sets the ceiling.
void SetHeapCeiling(std::size_t bytes);

// Forget every injected failure and ceiling (live blocks are kept).
void ResetAllocationFaults();

}  // namespace standin
