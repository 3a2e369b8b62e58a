// memcpy, memset and memchr for the DLL, which links no C runtime: the
// compiler emits calls to the first two for block copies and clears, and the
// fast walk searches the entropy-coded data for 0xFF with memchr. The native
// build takes the C library's.
//
// This file is compiled with -fno-builtin and without loop-pattern
// distribution (common/CMakeLists.txt), so that the compiler does not turn
// these loops back into calls to themselves.
#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* destination, const void* source, size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto* from = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < count; ++i) to[i] = from[i];
  return destination;
}

void* memset(void* destination, int value, size_t count) {
  auto* to = static_cast<unsigned char*>(destination);
  const auto byte = static_cast<unsigned char>(value);
  for (size_t i = 0; i < count; ++i) to[i] = byte;
  return destination;
}

void* memchr(const void* source, int value, size_t count) {
  const auto* from = static_cast<const unsigned char*>(source);
  const auto byte = static_cast<unsigned char>(value);
  for (size_t i = 0; i < count; ++i) {
    if (from[i] == byte) return const_cast<unsigned char*>(from + i);
  }
  return nullptr;
}

}  // extern "C"
