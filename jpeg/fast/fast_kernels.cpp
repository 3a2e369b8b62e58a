// Filling the kernel table (fast_kernels.h). The per-instruction-set kernels
// exist only in x86 builds; elsewhere the table stays empty and every block
// takes the scalar code.
#include "fast_kernels.h"

#if SPLASH_X86_KERNELS
#include "fast_kernels_x86.h"
#endif

FastKernels ChosenKernels;

namespace {

bool Chosen;

}  // namespace

void ChooseFastKernels(KernelCap cap) {
  ChosenKernels = FastKernels{};
#if SPLASH_X86_KERNELS
  FillX86Kernels(cap, ChosenKernels);
#else
  static_cast<void>(cap);
#endif
  Chosen = true;
}

bool FastKernelsChosen() { return Chosen; }

// A test build may cap the first decode's choice (SPLASH_KERNEL_CAP: Scalar
// or Sse2), so that a program that cannot call ChooseFastKernels, such as
// the DLL under Wine (the test DLLs of startup/CMakeLists.txt), runs the
// plainer kernels on a processor that has better. Builds that ship set nothing.
#ifndef SPLASH_KERNEL_CAP
#define SPLASH_KERNEL_CAP Best
#endif

void ChooseFastKernelsOnce() {
  if (!Chosen) ChooseFastKernels(KernelCap::SPLASH_KERNEL_CAP);
}
