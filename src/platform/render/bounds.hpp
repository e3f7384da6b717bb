#pragma once

#include "platform/math.hpp"

namespace engine {

/// An axis-aligned box: centre and half sizes.
struct Bounds {
    Vector3 center{};
    Vector3 extents{};

    constexpr Bounds() = default;
    /// size is the full edge lengths.
    constexpr Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}

    [[nodiscard]] constexpr Vector3 size() const { return extents * 2.0f; }
    [[nodiscard]] constexpr Vector3 min() const { return center - extents; }
    [[nodiscard]] constexpr Vector3 max() const { return center + extents; }
    void setMinMax(const Vector3& lo, const Vector3& hi);
    /// Grows to hold the point.
    void encapsulate(const Vector3& point);
    void encapsulate(const Bounds& other);
    /// Grows every edge by amount.
    void expand(float amount);
    [[nodiscard]] bool contains(const Vector3& point) const;
    [[nodiscard]] bool intersects(const Bounds& other) const;
    /// Nearest point of the box to p (p itself when inside).
    [[nodiscard]] Vector3 closestPoint(const Vector3& p) const {
        const Vector3 lo = min();
        const Vector3 hi = max();
        return {Mathf::clamp(p.x, lo.x, hi.x), Mathf::clamp(p.y, lo.y, hi.y), Mathf::clamp(p.z, lo.z, hi.z)};
    }
    [[nodiscard]] static Bounds fromMinMax(const Vector3& lo, const Vector3& hi) {
        return {(lo + hi) * 0.5f, hi - lo};
    }
    [[nodiscard]] static Bounds fromCenterExtents(const Vector3& c, const Vector3& extents) {
        return {c, extents * 2.0f};
    }
    /// The world box holding this local box after m (the 8 corners transformed).
    [[nodiscard]] Bounds transformed(const Matrix4x4& m) const;
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace engine
