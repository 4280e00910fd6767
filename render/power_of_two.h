#pragma once

#include <cstdint>

// The smallest power of two not below n (1 for 0). A GL without non-power-of-two textures takes
// only pictures whose sides are such numbers.
constexpr std::uint32_t nextPowerOfTwo(std::uint32_t n) {
  std::uint32_t power = 1;
  while (power < n) power <<= 1;
  return power;
}
