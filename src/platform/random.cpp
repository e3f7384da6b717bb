/*
 * Produces repeatable random numbers from a 64-bit seed, which is spread over four 32-bit state
 * words. The free functions in Random draw from one shared generator, so each draw shifts the
 * results of later ones, and initState restarts the sequence for all callers. There is no locking
 * around that shared state.
 */
#include "platform/random.hpp"

namespace engine {
namespace {

// Advances x as well as returning a mixed value, so two calls on the same variable give different
// words.
std::uint64_t splitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr std::uint32_t rotl(std::uint32_t x, int k) {
    // k must be 1 to 31: with 0 the right shift would be by 32, which is undefined.
    return (x << k) | (x >> (32 - k));
}

SeededRandom& shared() {
    static SeededRandom r(0);
    return r;
}

} // namespace

void SeededRandom::setSeed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = splitMix(x);
    const std::uint64_t b = splitMix(x);
    m_s[0] = static_cast<std::uint32_t>(a);
    m_s[1] = static_cast<std::uint32_t>(a >> 32);
    m_s[2] = static_cast<std::uint32_t>(b);
    m_s[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero through every step and return 0 forever.
    if ((m_s[0] | m_s[1] | m_s[2] | m_s[3]) == 0) {
        m_s[0] = 1;
    }
}

std::uint32_t SeededRandom::nextU32() {
    const std::uint32_t result = rotl(m_s[1] * 5, 7) * 9;
    // Taken before m_s[1] changes below; the order of the following updates is part of the
    // sequence.
    const std::uint32_t t = m_s[1] << 9;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = rotl(m_s[3], 11);
    return result;
}

double SeededRandom::nextDouble() {
    // 53 random bits over 2^53.
    const std::uint64_t hi = nextU32() >> 5;
    // 27 high bits and 26 low bits make the 53; drawing them in separate statements fixes which
    // comes first.
    const std::uint64_t lo = nextU32() >> 6;
    return static_cast<double>((hi << 26) | lo) * (1.0 / 9007199254740992.0);
}

namespace Random {

void initState(std::uint64_t seed) {
    shared().setSeed(seed);
}

int range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened before subtracting, since the distance between two ints can exceed an int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // For range(3, 7) the span is 4; a draw of 0.6 gives 2.4, cut to offset 2, so the result is 5.
    const auto offset = static_cast<std::uint64_t>(shared().nextDouble() * static_cast<double>(span));
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(offset < span ? offset : span - 1));
}

float range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * value();
}

float value() {
    // [0, 1] inclusive: 24 bits over 2^24 - 1.
    return static_cast<float>(shared().nextU32() >> 8) / 16777215.0f;
}

} // namespace Random
} // namespace engine
