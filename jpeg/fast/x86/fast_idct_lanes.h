// The AVX2 and SSE2 transforms' constants, one value in all eight 32-bit
// lanes (SSE2 loads the first four). They are defined in fast_idct_lanes.cpp,
// out of sight of the kernels: knowing the values, the compiler builds each
// one in a register on every call (a move and a broadcast, or an address and
// a load), where unknown ones it takes straight from memory as the
// instruction's operand. Only the values
// declared below exist; any other fails to link.
#pragma once

#include <cstdint>

#include "idct_arithmetic.h"

template <int32_t K>
struct IdctLanes {
  alignas(32) static const int32_t v[8];
};

// The 16-bit pair (1, 0): a multiply-add by it sign-extends a lane's low half.
inline constexpr int32_t LOW_HALF_PAIR = 1;
// The level shift before the descale.
inline constexpr int32_t LEVEL_SHIFT = SAMPLE_LEVEL_SHIFT << DESCALE_SHIFT;

extern template struct IdctLanes<FIX_1_414213562>;
extern template struct IdctLanes<FIX_1_847759065>;
extern template struct IdctLanes<FIX_1_082392200>;
extern template struct IdctLanes<FIX_MINUS_2_613125930>;
extern template struct IdctLanes<-FIX_MINUS_2_613125930>;
extern template struct IdctLanes<LOW_HALF_PAIR>;
extern template struct IdctLanes<LEVEL_SHIFT>;
