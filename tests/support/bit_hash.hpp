#pragma once

// Determinism checks compare whole runs bit for bit: every float of the state is folded, by its exact
// bits, into one 64-bit FNV-1a hash, so any difference in any bit of any value changes the hash.

#include "platform/math.hpp"

#include <bit>
#include <cstdint>

namespace kex::test {

class BitHash {
  public:
    void add(float value) { m_hash = (m_hash ^ std::bit_cast<std::uint32_t>(value)) * kPrime; }
    void add(const engine::Vector3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const engine::Quaternion& q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
    [[nodiscard]] std::uint64_t value() const { return m_hash; }

  private:
    static constexpr std::uint64_t kOffset = 1469598103934665603ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t m_hash{kOffset};
};

} // namespace kex::test
