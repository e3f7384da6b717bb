/*
 * Does the arithmetic of axis-aligned boxes stored as centre and half sizes. Growing a box goes
 * through its low and high corners and back by setMinMax.
 */
#include "platform/render/bounds.hpp"

namespace engine {

void Bounds::setMinMax(const Vector3& lo, const Vector3& hi) {
    extents = (hi - lo) * 0.5f;
    // With lo 2 and hi 6 on an axis, extents is 2 and center 4.
    center = lo + extents;
}

void Bounds::encapsulate(const Vector3& point) {
    setMinMax(Vector3::min(min(), point), Vector3::max(max(), point));
}

void Bounds::encapsulate(const Bounds& other) {
    setMinMax(Vector3::min(min(), other.min()), Vector3::max(max(), other.max()));
}

void Bounds::expand(float amount) {
    // Half goes to each side: amount 2 moves each face out by 1 and lengthens each edge by 2.
    extents += Vector3(amount, amount, amount) * 0.5f;
}

bool Bounds::contains(const Vector3& p) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::intersects(const Bounds& o) const {
    const Vector3 a0 = min();
    const Vector3 a1 = max();
    const Vector3 b0 = o.min();
    const Vector3 b1 = o.max();
    // Boxes overlap only if they do on all three axes; the comparisons are inclusive, so touching
    // faces count.
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Bounds Bounds::transformed(const Matrix4x4& m) const {
    const Vector3 lo = min();
    const Vector3 hi = max();
    Bounds out;
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the corner: i = 5 takes hi.x, lo.y and hi.z.
        const Vector3 corner((i & 1) != 0 ? hi.x : lo.x, (i & 2) != 0 ? hi.y : lo.y,
                             (i & 4) != 0 ? hi.z : lo.z);
        const Vector3 w = m.multiplyPoint(corner);
        if (i == 0) {
            // Starts as a point at the first corner; growing a default box instead would always
            // include the origin.
            out = Bounds(w, Vector3::zero());
        } else {
            out.encapsulate(w);
        }
    }
    return out;
}

} // namespace engine
