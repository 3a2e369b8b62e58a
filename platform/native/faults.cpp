// Injected failures: a test names the next call that must fail.
#include <array>

#include "stand_in_internal.h"

namespace standin {
namespace {

constexpr std::size_t FAULT_KINDS = 3;
std::array<bool, FAULT_KINDS> pendingFaults{};

std::size_t Index(Fault fault) { return static_cast<std::size_t>(fault); }

}  // namespace

void FailNext(Fault fault) { pendingFaults[Index(fault)] = true; }

namespace internal {

bool TakeFault(Fault fault) {
  bool pending = pendingFaults[Index(fault)];
  pendingFaults[Index(fault)] = false;
  return pending;
}

void ResetFaults() { pendingFaults.fill(false); }

}  // namespace internal

}  // namespace standin
