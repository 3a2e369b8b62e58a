// The processor's features, asked with CPUID (and XGETBV for the registers
// AVX2 needs the system to save), and the x86 entries of the kernel table.
// CPUID is asked directly rather than through the compiler's run-time
// feature record, which is filled by a static initialiser.
#include <cpuid.h>

#include "fast_kernels_x86.h"

namespace {

constexpr uint32_t CPUID_1_EDX_SSE2 = 1u << 26;
constexpr uint32_t CPUID_1_ECX_OSXSAVE = 1u << 27;
constexpr uint32_t CPUID_1_ECX_AVX = 1u << 28;
constexpr uint32_t CPUID_7_EBX_AVX2 = 1u << 5;
// XCR0: the system saves the SSE and the AVX register state.
constexpr uint64_t XCR0_SSE_AND_AVX = 0x6;

uint64_t ExtendedControlRegister0() {
  uint32_t low;
  uint32_t high;
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return uint64_t{high} << 32 | low;
}

}  // namespace

bool ProcessorHasSse2() {
  uint32_t eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (edx & CPUID_1_EDX_SSE2) != 0;
}

bool ProcessorHasAvx2() {
  uint32_t eax, ebx, ecx, edx;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & CPUID_1_ECX_OSXSAVE) == 0 || (ecx & CPUID_1_ECX_AVX) == 0) return false;
  if ((ExtendedControlRegister0() & XCR0_SSE_AND_AVX) != XCR0_SSE_AND_AVX) return false;
  if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & CPUID_7_EBX_AVX2) != 0;
}

void FillX86Kernels(KernelCap cap, FastKernels& kernels) {
  if (cap == KernelCap::Scalar || !ProcessorHasSse2()) return;
  kernels.storeGrey = StoreGreyBlockSse2;
  kernels.storeColour = StoreColourMcuSse2;
  kernels.inverseDct = InverseDctSse2;
  if (cap == KernelCap::Sse2 || !ProcessorHasAvx2()) return;
  kernels.inverseDct = InverseDctAvx2;
  kernels.inverseDctCorner = InverseDctCornerAvx2;
  kernels.storeGrey = StoreGreyBlockAvx2;
  kernels.storeWideColour = StoreWideColourMcuAvx2;
  kernels.storeColour1x1 = StoreColourMcu1x1Avx2;
}
