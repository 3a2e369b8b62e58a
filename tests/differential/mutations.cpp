#include "mutations.h"

namespace {

// splitmix64: a small deterministic generator.
struct Random {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t Below(uint32_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(Next() % bound); }
};

// A byte after 0xFF that matters to the bit reader or the marker scan.
uint8_t MarkerFollower(Random& random) {
  constexpr uint8_t followers[] = {0x00, 0xD0, 0xD3, 0xD7, 0xD9, 0xFF, 0xC4, 0xDA, 0xDB, 0xDD, 0xC0};
  return followers[random.Below(sizeof followers)];
}

}  // namespace

std::vector<uint8_t> Mutate(const std::vector<uint8_t>& input, uint32_t index) {
  Random random{0x5EED0000ull + index};
  std::vector<uint8_t> out = input;
  if (out.empty()) return out;
  const uint32_t edits = 1 + random.Below(4);
  for (uint32_t e = 0; e < edits && !out.empty(); ++e) {
    const auto at = random.Below(static_cast<uint32_t>(out.size()));
    switch (random.Below(6)) {
      case 0:
        out[at] = static_cast<uint8_t>(random.Next());
        break;
      case 1:
        out[at] ^= static_cast<uint8_t>(1u << random.Below(8));
        break;
      case 2:
        out.insert(out.begin() + at, {0xFF, MarkerFollower(random)});
        break;
      case 3:
        out.erase(out.begin() + at);
        break;
      case 4:
        out.resize(at);
        break;
      default:
        out[at] = 0xFF;
        break;
    }
  }
  return out;
}
