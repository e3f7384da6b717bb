#pragma once

#include <cstdint>

namespace engine {

/// A small, fast, seedable generator (xoshiro128**) whose sequence is the same on every platform.
class SeededRandom {
  public:
    explicit SeededRandom(std::uint64_t seed = 0) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    /// Uniform double in [0, 1).
    [[nodiscard]] double nextDouble();
    /// Uniform 32-bit value.
    [[nodiscard]] std::uint32_t nextU32();

  private:
    std::uint32_t m_s[4]{};
};

/// The game's shared random source (deterministic from its seed, 0 at start).
namespace Random {
void initState(std::uint64_t seed);
/// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
[[nodiscard]] int range(int minInclusive, int maxExclusive);
/// Uniform float in [minInclusive, maxInclusive].
[[nodiscard]] float range(float minInclusive, float maxInclusive);
/// Uniform float in [0, 1].
[[nodiscard]] float value();
} // namespace Random

} // namespace engine
