#pragma once

#include "platform/math.hpp"

namespace engine {

/// A half-line: origin and unit direction.
struct Ray {
    Vector3 origin{};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    constexpr Ray() = default;
    /// The direction is normalized.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}

    [[nodiscard]] Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

} // namespace engine
