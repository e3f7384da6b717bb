/*
 * Computes the vector, quaternion, colour, matrix and scalar operations behind the engine's
 * transforms and motion. Rotations and matrices meet in trs(), which rotates scaled axes into
 * columns, and in decompose(), which recovers the rotation through fromBasis(), as lookRotation()
 * also does. euler() and eulerAngles() share one rotation order, so they must change together.
 * Nothing here keeps state: smoothDamp() callers carry the velocity from one call to the next.
 */
#include "platform/math.hpp"

#include <algorithm>
#include <limits>

namespace engine {

Vector2 Vector2::normalized() const {
    const float m = magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

Vector2 Vector2::lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::clamp01(t);
    return a + (b - a) * t;
}

Vector3 Vector3::normalized() const {
    const float m = magnitude();
    // angleAxis(), lookRotation() and fromToRotation() test for the exact zero returned here to
    // detect a direction too short to use.
    return m > 1e-5f ? *this / m : Vector3{};
}

float Vector3::angle(const Vector3& from, const Vector3& to) {
    const float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the ratio just past 1, where acos returns NaN.
    const float d = Mathf::clamp(dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(d) * math::kRad2Deg;
}

float Vector3::signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    const float unsignedAngle = angle(from, to);
    const Vector3 c = cross(from, to);
    // The sign tells which side of the plane the cross product lies on: forward to right about up
    // gives cross (0, 1, 0) and +90, the reverse gives -90.
    return dot(axis, c) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

Vector3 Vector3::lerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float sq = d.sqrMagnitude();
    // The zero test also guards the division below when maxDelta is negative, which steps away
    // from the target.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) {
        return target;
    }
    return current + d / std::sqrt(sq) * maxDelta;
}

Vector3 Vector3::project(const Vector3& v, const Vector3& onNormal) {
    const float sq = onNormal.sqrMagnitude();
    if (sq < math::kEpsilon) {
        return zero();
    }
    // Dividing by the squared length lets onNormal have any length: (3, 4, 0) on (0, 2, 0) gives 8
    // / 4 = 2, so (0, 4, 0).
    return onNormal * (dot(v, onNormal) / sq);
}

Vector3 Vector3::projectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - project(v, planeNormal);
}

Vector3 Vector3::clampMagnitude(const Vector3& v, float maxLength) {
    const float sq = v.sqrMagnitude();
    if (sq > maxLength * maxLength) {
        return v / std::sqrt(sq) * maxLength;
    }
    return v;
}

Vector3 Vector3::min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float deltaTime, float maxSpeed) {
    // Each axis is damped by itself, so maxSpeed limits each component and not the length of the
    // velocity.
    return {Mathf::smoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime, maxSpeed),
            Mathf::smoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime, maxSpeed),
            Mathf::smoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime, maxSpeed)};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q × v) + 2 q × (q × v), with q the vector part.
    const Vector3 q{x, y, z};
    // This short form assumes a unit quaternion; any other length would distort the vector as well
    // as turn it.
    const Vector3 t = Vector3::cross(q, v) * 2.0f;
    return v + t * w + Vector3::cross(q, t);
}

Quaternion Quaternion::inverse() const {
    const float n = x * x + y * y + z * z + w * w;
    if (n < math::kEpsilon) {
        return identity();
    }
    // Dividing the conjugate by the squared length keeps the inverse correct for non-unit
    // quaternions too.
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f || !std::isfinite(n)) {
        return identity();
    }
    return {x / n, y / n, z / n, w / n};
}

namespace {

double wrap360(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) {
        r += 360.0;
    }
    // Adding 360 to a tiny negative remainder can round to exactly 360, which must become 0.
    if (r >= 360.0) {
        r -= 360.0;
    }
    return r;
}

} // namespace

Vector3 Quaternion::eulerAngles() const {
    // With q = qY·qX·qZ the rotation matrix is R = Ry·Rx·Rz, whose entries give
    // R12 = -sin(x), R02 = sin(y)cos(x), R22 = cos(y)cos(x), R10 = cos(x)sin(z), R11 = cos(x)cos(z).
    const double qx = x, qy = y, qz = z, qw = w;
    const double r12 = 2.0 * (qy * qz - qx * qw);
    const double r02 = 2.0 * (qx * qz + qy * qw);
    const double r22 = 1.0 - 2.0 * (qx * qx + qy * qy);
    const double r10 = 2.0 * (qx * qy + qz * qw);
    const double r11 = 1.0 - 2.0 * (qx * qx + qz * qz);
    const double r00 = 1.0 - 2.0 * (qy * qy + qz * qz);
    const double r01 = 2.0 * (qx * qy - qz * qw);
    const double sx = std::clamp(-r12, -1.0, 1.0);
    double ax, ay, az;
    // Past this sine the pitch is within about 0.06 degrees of vertical and cos(x) is almost zero,
    // so the atan2 inputs of the other branch say little about yaw and roll.
    if (std::abs(sx) > 0.9999995) {
        // Gimbal lock: only y - z (looking down) or y + z (looking up) is defined; put it all in y.
        ax = sx > 0 ? 90.0 : -90.0;
        az = 0.0;
        // At x = 90, R00 and R01 are the cosine and sine of y - z; at -90 they are cos(y + z) and
        // -sin(y + z), hence the changed sign.
        ay = sx > 0 ? std::atan2(r01, r00) : std::atan2(-r01, r00);
        ay *= 180.0 / 3.14159265358979323846;
    } else {
        ax = std::asin(sx) * 180.0 / 3.14159265358979323846;
        ay = std::atan2(r02, r22) * 180.0 / 3.14159265358979323846;
        az = std::atan2(r10, r11) * 180.0 / 3.14159265358979323846;
    }
    return {static_cast<float>(wrap360(ax)), static_cast<float>(wrap360(ay)),
            static_cast<float>(wrap360(az))};
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    const Quaternion qx = angleAxis(xDeg, Vector3::right());
    const Quaternion qy = angleAxis(yDeg, Vector3::up());
    const Quaternion qz = angleAxis(zDeg, Vector3::forward());
    return qy * qx * qz;
}

Quaternion Quaternion::angleAxis(float angleDeg, const Vector3& axis) {
    const Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f) {
        return identity();
    }
    // Dividing by 360 gives the half angle in radians: 90 degrees becomes 45, so s and w are both
    // about 0.7071.
    const double half = static_cast<double>(angleDeg) * 3.14159265358979323846 / 360.0;
    const auto s = static_cast<float>(std::sin(half));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::toAngleAxis(float& angleDeg, Vector3& axis) const {
    // q and -q are the same rotation; taking the one with w >= 0 keeps the angle within 0 to 180,
    // so 270 about +Y comes out as 90 about -Y.
    const Quaternion q = w < 0 ? Quaternion{-x, -y, -z, -w}.normalized() : normalized();
    const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    angleDeg = 2.0f * std::acos(Mathf::clamp(q.w, -1.0f, 1.0f)) * math::kRad2Deg;
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    const float d = std::min(std::abs(dot(a, b)), 1.0f);
    // Angles under about 0.16 degrees read as 0, which makes rotateTowards() finish exactly on its
    // target.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * math::kRad2Deg;
}

namespace {

Quaternion fromBasis(const Vector3& right, const Vector3& up, const Vector3& fwd) {
    // Columns are the images of X, Y and Z; the standard matrix-to-quaternion conversion.
    const float m00 = right.x, m01 = up.x, m02 = fwd.x;
    const float m10 = right.y, m11 = up.y, m12 = fwd.y;
    const float m20 = right.z, m21 = up.z, m22 = fwd.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by a component known to be large, so s stays away from zero. The axes
    // must be orthonormal with cross(right, up) = fwd. A half turn about Y has the diagonal -1, 1,
    // -1, takes the third branch with s = 4 and gives (0, 1, 0, 0).
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

} // namespace

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) {
        return identity();
    }
    Vector3 r = Vector3::cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Up is parallel to forward: any roll will do, take the shortest turn from +Z.
        return fromToRotation(Vector3::forward(), f);
    }
    r = r.normalized();
    // The given up may lean towards forward; this one is perpendicular to both f and r, as
    // fromBasis() needs.
    const Vector3 u = Vector3::cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) {
        return identity();
    }
    const float d = Vector3::dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: half a turn about any axis perpendicular to a.
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        // When a lies along X the first cross product vanishes, and Y is then certain to be
        // perpendicular to it.
        if (axis.sqrMagnitude() < 1e-6f) {
            axis = Vector3::cross(Vector3::up(), a);
        }
        return angleAxis(180.0f, axis);
    }
    const Vector3 c = Vector3::cross(a, b);
    // Adding 1 to the cosine halves the angle once normalised: for a 90 degree turn d is 0 and c
    // has length 1, so w becomes about 0.7071, the cosine of 45.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerpUnclamped(a, b, Mathf::clamp01(t));
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float d = dot(a, b);
    Quaternion end = b;
    // Negating b leaves its rotation unchanged but makes the blend take the shorter arc.
    if (d < 0.0f) {
        d = -d;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float wa, wb;
    // For nearly equal rotations sin(theta) approaches zero, so linear weights replace the
    // division; the final normalisation restores unit length.
    if (d > 0.9995f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(d);
        const float s = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return Quaternion{a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                      a.w * wa + end.w * wb}
        .normalized();
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::clamp01(t);
    const float sgn = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return Quaternion{a.x + (sgn * b.x - a.x) * t, a.y + (sgn * b.y - a.y) * t, a.z + (sgn * b.z - a.z) * t,
                      a.w + (sgn * b.w - a.w) * t}
        .normalized();
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg) {
    const float a = angle(from, to);
    if (a == 0.0f) {
        return to;
    }
    // The cap stops at the target instead of passing it; with an angle of 90 and maxDeg 30, t is
    // 1/3.
    return slerpUnclamped(from, to, std::min(1.0f, maxDeg / a));
}

Color Color::lerp(const Color& a, const Color& b, float t) {
    t = Mathf::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Matrix4x4 Matrix4x4::trs(const Vector3& t, const Quaternion& r, const Vector3& s) {
    Matrix4x4 out;
    // Each column is the image of one scaled axis, so points are scaled first, then rotated, then
    // moved. The last row keeps its identity default.
    const Vector3 cx = r * Vector3{s.x, 0, 0};
    const Vector3 cy = r * Vector3{0, s.y, 0};
    const Vector3 cz = r * Vector3{0, 0, s.z};
    out.m[0][0] = cx.x;
    out.m[0][1] = cx.y;
    out.m[0][2] = cx.z;
    out.m[1][0] = cy.x;
    out.m[1][1] = cy.y;
    out.m[1][2] = cy.z;
    out.m[2][0] = cz.x;
    out.m[2][1] = cz.y;
    out.m[2][2] = cz.z;
    out.m[3][0] = t.x;
    out.m[3][1] = t.y;
    out.m[3][2] = t.z;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 out;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) {
                // Row r of this matrix meets column c of o, so the product applies o first.
                sum += m[k][r] * o.m[c][k];
            }
            out.m[c][r] = sum;
        }
    }
    return out;
}

Vector3 Matrix4x4::multiplyPoint(const Vector3& p) const {
    // The last row is taken as (0, 0, 0, 1), so there is no division by w.
    return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
            m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
            m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vector3 Matrix4x4::multiplyVector(const Vector3& v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Matrix4x4 Matrix4x4::inverseAffine() const {
    // Invert the 3×3 part by cofactors, then the translation.
    const float a = m[0][0], b = m[1][0], c = m[2][0];
    const float d = m[0][1], e = m[1][1], f = m[2][1];
    const float g = m[0][2], h = m[1][2], i = m[2][2];
    const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    // Besides true singular matrices this catches very small ones: a uniform scale below about
    // 2e-7 has a determinant under the limit.
    if (std::abs(det) < 1e-20f || !std::isfinite(det)) {
        return identity();
    }
    const float inv = 1.0f / det;
    Matrix4x4 out;
    out.m[0][0] = (e * i - f * h) * inv;
    out.m[1][0] = (c * h - b * i) * inv;
    out.m[2][0] = (b * f - c * e) * inv;
    out.m[0][1] = (f * g - d * i) * inv;
    out.m[1][1] = (a * i - c * g) * inv;
    out.m[2][1] = (c * d - a * f) * inv;
    out.m[0][2] = (d * h - e * g) * inv;
    out.m[1][2] = (b * g - a * h) * inv;
    out.m[2][2] = (a * e - b * d) * inv;
    const Vector3 t{m[3][0], m[3][1], m[3][2]};
    // Solving p = A·x + t gives x = A⁻¹·p - A⁻¹·t, so the 3×3 part of out must be filled before
    // this call.
    const Vector3 it = out.multiplyVector(t);
    out.m[3][0] = -it.x;
    out.m[3][1] = -it.y;
    out.m[3][2] = -it.z;
    return out;
}

void Matrix4x4::decompose(Vector3& t, Quaternion& r, Vector3& s) const {
    t = {m[3][0], m[3][1], m[3][2]};
    Vector3 cx{m[0][0], m[0][1], m[0][2]};
    Vector3 cy{m[1][0], m[1][1], m[1][2]};
    Vector3 cz{m[2][0], m[2][1], m[2][2]};
    s = {cx.magnitude(), cy.magnitude(), cz.magnitude()};
    // A mirrored basis keeps its handedness in a negative X scale.
    if (Vector3::dot(Vector3::cross(cx, cy), cz) < 0.0f) {
        s.x = -s.x;
    }
    // Dividing by a negative s.x also undoes the mirroring, so fromBasis() gets a proper rotation:
    // scale (-2, 1, 1) yields cx = (1, 0, 0) and no rotation. A zero-length column has no
    // direction, so its default axis is used.
    cx = s.x != 0.0f ? cx / s.x : Vector3::right();
    cy = s.y != 0.0f ? cy / s.y : Vector3::up();
    cz = s.z != 0.0f ? cz / s.z : Vector3::forward();
    r = fromBasis(cx, cy, cz);
}

namespace Mathf {

float inverseLerp(float a, float b, float v) {
    // The range may run downwards: inverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75.
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) {
        return target;
    }
    return current + sign(target - current) * maxDelta;
}

float repeat(float t, float length) {
    // floor() wraps negative input upwards, so repeat(-30, 360) is -30 + 360 = 330; the clamp
    // trims rounding errors at the ends.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float deltaAngle(float current, float target) {
    float d = repeat(target - current, 360.0f);
    // More than half a turn is shorter the other way: from 10 to 350 the difference 340 becomes
    // -20.
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    const float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) {
        return target;
    }
    // Aiming at current + d instead of target keeps to the short way round: 350 towards 10 by 5
    // gives 355.
    return moveTowards(current, current + d, maxDelta);
}

float lerpAngle(float a, float b, float t) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    // The result is not wrapped: halfway from 350 to 10 is 360.
    return a + d * clamp01(t);
}

float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
    return length - std::abs(t - length);
}

float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    // This cubic has zero slope at both ends; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    // Critically damped spring (Game Programming Gems 4, 1.10) with a rational approximation of exp.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the gap caps the speed; the default infinite maxSpeed leaves it untouched.
    change = clamp(change, -maxChange, maxChange);
    // The spring now aims at the limited gap, so originalTo is kept for the overshoot test below.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // For a nonzero gap, both sides agree once the output has passed the real target or, when
    // approaching from above, just reached it; it then snaps there and the velocity becomes 0.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

float round(float v) {
    return std::nearbyint(v);
}

int roundToInt(float v) {
    const float r = std::nearbyint(v);
    // The negated test also catches NaN, which returns the minimum; casting NaN or an out-of-range
    // float to int would be undefined.
    if (!(r > -2147483648.0f)) {
        return std::numeric_limits<int>::min();
    }
    if (!(r < 2147483648.0f)) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(r);
}

bool approximately(float a, float b) {
    // The tolerance grows with the larger magnitude, about 0.001 at 1000; the tiny fixed floor
    // lets two zeros pass the strict comparison.
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), math::kEpsilon * 8.0f);
}

} // namespace Mathf

} // namespace engine
