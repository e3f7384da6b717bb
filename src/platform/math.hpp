#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

/// Engine conventions: left-handed, Y up, Z forward, X right; angles in degrees unless the name says radians.
namespace math {
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1.17549435e-38f;
} // namespace math

struct Vector2 {
    float x{0}, y{0};

    constexpr Vector2() = default;
    constexpr Vector2(float xv, float yv) : x(xv), y(yv) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr bool operator==(const Vector2&) const = default;

    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] Vector2 normalized() const;
    [[nodiscard]] static constexpr float dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    [[nodiscard]] static float distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    [[nodiscard]] static Vector2 lerp(Vector2 a, Vector2 b, float t);
    [[nodiscard]] static constexpr Vector2 zero() { return {0, 0}; }
    [[nodiscard]] static constexpr Vector2 one() { return {1, 1}; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x{0}, y{0}, z{0};

    constexpr Vector3() = default;
    constexpr Vector3(float xv, float yv, float zv) : x(xv), y(yv), z(zv) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;
    [[nodiscard]] float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    [[nodiscard]] float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    [[nodiscard]] constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    /// Unit vector, or zero for vectors shorter than 1e-5 (as the engine does).
    [[nodiscard]] Vector3 normalized() const;
    [[nodiscard]] bool isFinite() const { return std::isfinite(x) && std::isfinite(y) && std::isfinite(z); }

    [[nodiscard]] static constexpr float dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    /// Standard cross product; with the engine's axes cross(right, up) = forward.
    [[nodiscard]] static constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static constexpr Vector3 scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    [[nodiscard]] static float distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    /// Unclamped angle between two vectors in degrees, 0 to 180.
    [[nodiscard]] static float angle(const Vector3& from, const Vector3& to);
    /// Signed angle in degrees about axis.
    [[nodiscard]] static float signedAngle(const Vector3& from, const Vector3& to, const Vector3& axis);
    [[nodiscard]] static Vector3 lerp(const Vector3& a, const Vector3& b, float t);
    [[nodiscard]] static Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t);
    [[nodiscard]] static Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    [[nodiscard]] static Vector3 project(const Vector3& v, const Vector3& onNormal);
    [[nodiscard]] static Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal);
    [[nodiscard]] static Vector3 clampMagnitude(const Vector3& v, float maxLength);
    [[nodiscard]] static Vector3 min(const Vector3& a, const Vector3& b);
    [[nodiscard]] static Vector3 max(const Vector3& a, const Vector3& b);
    /// Critically damped spring toward target; velocity is carried between calls.
    [[nodiscard]] static Vector3 smoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                                            float smoothTime, float deltaTime, float maxSpeed = INFINITY);

    [[nodiscard]] static constexpr Vector3 zero() { return {0, 0, 0}; }
    [[nodiscard]] static constexpr Vector3 one() { return {1, 1, 1}; }
    [[nodiscard]] static constexpr Vector3 up() { return {0, 1, 0}; }
    [[nodiscard]] static constexpr Vector3 down() { return {0, -1, 0}; }
    [[nodiscard]] static constexpr Vector3 right() { return {1, 0, 0}; }
    [[nodiscard]] static constexpr Vector3 left() { return {-1, 0, 0}; }
    [[nodiscard]] static constexpr Vector3 forward() { return {0, 0, 1}; }
    [[nodiscard]] static constexpr Vector3 back() { return {0, 0, -1}; }
};
constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

struct Vector4 {
    float x{0}, y{0}, z{0}, w{0};
    constexpr bool operator==(const Vector4&) const = default;
};

/// Unit quaternion for rotations; (x, y, z) vector part, w scalar part.
struct Quaternion {
    float x{0}, y{0}, z{0}, w{1};

    constexpr Quaternion() = default;
    constexpr Quaternion(float xv, float yv, float zv, float wv) : x(xv), y(yv), z(zv), w(wv) {}

    [[nodiscard]] static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    /// Hamilton product: (a * b) applies b first, then a.
    constexpr Quaternion operator*(const Quaternion& b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    /// Rotates a vector.
    [[nodiscard]] Vector3 operator*(const Vector3& v) const;
    constexpr bool operator==(const Quaternion&) const = default;

    [[nodiscard]] Quaternion inverse() const;
    [[nodiscard]] Quaternion normalized() const;
    [[nodiscard]] bool isFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    }

    /// Euler angles in degrees, each in [0, 360): rotation about Z, then X, then Y (world axes).
    [[nodiscard]] Vector3 eulerAngles() const;
    [[nodiscard]] static Quaternion euler(float xDeg, float yDeg, float zDeg);
    [[nodiscard]] static Quaternion euler(const Vector3& deg) { return euler(deg.x, deg.y, deg.z); }
    /// Rotation of angle degrees about axis (need not be unit length).
    [[nodiscard]] static Quaternion angleAxis(float angleDeg, const Vector3& axis);
    /// Angle (degrees) and unit axis of this rotation.
    void toAngleAxis(float& angleDeg, Vector3& axis) const;
    [[nodiscard]] static constexpr float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    /// Angle in degrees between two rotations, 0 to 180.
    [[nodiscard]] static float angle(const Quaternion& a, const Quaternion& b);
    /// Rotation whose forward (+Z) is along forward and whose up is as close as possible to up.
    [[nodiscard]] static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    /// Shortest rotation taking direction from to direction to.
    [[nodiscard]] static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    [[nodiscard]] static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    [[nodiscard]] static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    [[nodiscard]] static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    [[nodiscard]] static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDeg);
};

struct Color {
    float r{0}, g{0}, b{0}, a{1};
    constexpr bool operator==(const Color&) const = default;
    [[nodiscard]] static constexpr Color white() { return {1, 1, 1, 1}; }
    [[nodiscard]] static constexpr Color black() { return {0, 0, 0, 1}; }
    [[nodiscard]] static constexpr Color red() { return {1, 0, 0, 1}; }
    [[nodiscard]] static constexpr Color green() { return {0, 1, 0, 1}; }
    [[nodiscard]] static constexpr Color blue() { return {0, 0, 1, 1}; }
    [[nodiscard]] static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    [[nodiscard]] static constexpr Color clear() { return {0, 0, 0, 0}; }
    [[nodiscard]] static Color lerp(const Color& a, const Color& b, float t);
};

/// Column-major 4×4 matrix for affine transforms (m[col][row]).
struct Matrix4x4 {
    float m[4][4]{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    [[nodiscard]] static Matrix4x4 identity() { return {}; }
    [[nodiscard]] static Matrix4x4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    [[nodiscard]] float at(int row, int col) const { return m[col][row]; }
    float& at(int row, int col) { return m[col][row]; }
    [[nodiscard]] Matrix4x4 operator*(const Matrix4x4& o) const;
    [[nodiscard]] Vector3 multiplyPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 multiplyVector(const Vector3& v) const;
    /// Inverse of an affine matrix (returns identity for a singular one).
    [[nodiscard]] Matrix4x4 inverseAffine() const;
    /// Splits an affine matrix without shear into translation, rotation and scale.
    void decompose(Vector3& t, Quaternion& r, Vector3& s) const;
};

/// Scalar helpers with the engine's semantics.
namespace Mathf {
[[nodiscard]] inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
[[nodiscard]] inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
[[nodiscard]] inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
[[nodiscard]] inline float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
[[nodiscard]] inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
[[nodiscard]] float inverseLerp(float a, float b, float v);
[[nodiscard]] float moveTowards(float current, float target, float maxDelta);
/// Shortest difference between two angles in degrees, -180 to 180.
[[nodiscard]] float deltaAngle(float current, float target);
[[nodiscard]] float moveTowardsAngle(float current, float target, float maxDelta);
[[nodiscard]] float lerpAngle(float a, float b, float t);
/// t modulo length, always in [0, length).
[[nodiscard]] float repeat(float t, float length);
/// Goes 0 → length → 0 as t grows.
[[nodiscard]] float pingPong(float t, float length);
[[nodiscard]] float smoothStep(float from, float to, float t);
[[nodiscard]] float smoothDamp(float current, float target, float& velocity, float smoothTime,
                               float deltaTime, float maxSpeed = INFINITY);
/// Rounds half to even, as the engine's Round does (2.5 → 2, 3.5 → 4).
[[nodiscard]] float round(float v);
[[nodiscard]] int roundToInt(float v);
[[nodiscard]] inline float sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}
[[nodiscard]] bool approximately(float a, float b);
} // namespace Mathf

} // namespace engine
