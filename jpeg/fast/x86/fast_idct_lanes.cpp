// The AVX2 and SSE2 transforms' lane constants (see fast_idct_lanes.h).
#include "fast_idct_lanes.h"

template <int32_t K>
alignas(32) const int32_t IdctLanes<K>::v[8] = {K, K, K, K, K, K, K, K};

template struct IdctLanes<FIX_1_414213562>;
template struct IdctLanes<FIX_1_847759065>;
template struct IdctLanes<FIX_1_082392200>;
template struct IdctLanes<FIX_MINUS_2_613125930>;
template struct IdctLanes<-FIX_MINUS_2_613125930>;
template struct IdctLanes<LOW_HALF_PAIR>;
template struct IdctLanes<LEVEL_SHIFT>;
