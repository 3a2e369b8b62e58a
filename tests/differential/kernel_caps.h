// The kernel caps the kernel tests run under: the scalar code only, SSE2 at
// most, and the best the processor has (the DLL's choice).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "fast_kernels.h"

inline const auto EveryKernelCap = testing::Values(KernelCap::Scalar, KernelCap::Sse2, KernelCap::Best);

inline const char* KernelCapText(KernelCap cap) {
  switch (cap) {
    case KernelCap::Scalar:
      return "Scalar";
    case KernelCap::Sse2:
      return "Sse2";
    case KernelCap::Best:
      return "Best";
  }
  return "Unknown";
}

inline std::string KernelCapName(const testing::TestParamInfo<KernelCap>& info) { return KernelCapText(info.param); }

inline void PrintTo(KernelCap cap, std::ostream* out) { *out << KernelCapText(cap); }
