#include "flight/auxiliaries/aux_math.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kex::aux {

namespace {
constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;
} // namespace

float angleBetween(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& n) {
    const engine::Vector3 c = engine::Vector3::cross(a, b);
    // Rounding can put |a × b| of unit vectors a hair above 1, where asin has no value.
    const float s = std::asin(std::min(c.magnitude(), 1.0f)) * kRad2Deg;
    return engine::Vector3::dot(c, n) > 0 ? s : -s;
}

float angle2D(float x, float y) {
    if (x > 0) {
        return std::atan(y / x) * kRad2Deg;
    }
    if (x < 0) {
        return std::atan(y / x) * kRad2Deg + 180.0f;
    }
    return y > 0 ? 90.0f : -90.0f;
}

} // namespace kex::aux
