#include "flight/surface_step.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kex {

namespace gsurface {

namespace {

struct ShapeCoefficients {
    float drag;
    float liftH;
    float liftV;
};

/// The shape table for `plane` (3) to `horten` (29).
constexpr std::array<ShapeCoefficients, 27> kShapeTable{{
    {1.15f, 0, 0},     // plane
    {0.47f, 0, 0},     // sphere
    {0.74f, 0, 0},     // halfsphere
    {0.47f, 0, 0},     // cone
    {1.05f, 0, 0},     // cube
    {0.8f, 0, 0},      // rhombus
    {0.47f, 0, 0},     // cylinder
    {0.47f, 0, 0},     // long_cylinder
    {0.47f, 0, 0},     // short_cylinder
    {1.15f, 0, 0},     // streamline
    {1.15f, 0.08f, 0}, // half_streamline
    {1.15f, 0, 0},     // naca_profile
    {1.15f, 0.08f, 0}, // tsagib_profile
    {1.15f, 0, 0},     // npleq_profile
    {1.15f, 0, 0},     // npleqh_profile
    {1.15f, 0, 0},     // nplec_profile
    {1.15f, 0, 0},     // nplech_profile
    {1.15f, 0.08f, 0}, // parsec_profile
    {1.15f, 0.08f, 0}, // rosner_profile
    {1.15f, 0, 0},     // biconvex
    {0.8f, 0, 0},      // wedge
    {1.15f, 0, 0},     // cambered_plate
    {1.15f, 0, 0},     // vandevooren
    {1.15f, 0, 0},     // newman
    {1.15f, 0, 0},     // joukovsky
    {1.15f, 0, 0},     // helmboldkeune
    {1.15f, 0, 0},     // horten
}};

enum class Column : std::uint8_t { drag, liftH, liftV };

float fromShapeTable(Column column, TSurfaceShapeType shape, TSurfaceShapeType parent_shape,
                     float custom_value, float default_value) {
    if (shape == TSurfaceShapeType::parent_shape) {
        shape = parent_shape;
    }
    if (shape == TSurfaceShapeType::custom_shape) {
        return custom_value;
    }
    const auto v = static_cast<std::int32_t>(shape);
    // default_shape, a parent that is still parent_shape, and anything outside the table.
    if (v < 3 || v > 29) {
        return default_value;
    }
    const ShapeCoefficients& row = kShapeTable[static_cast<std::size_t>(v - 3)];
    switch (column) {
    case Column::drag:
        return row.drag;
    case Column::liftH:
        return row.liftH;
    case Column::liftV:
        return row.liftV;
    }
    return default_value;
}

} // namespace

float dragFromTSurfaceShapeTypeV(TSurfaceShapeType shape, std::string_view /*shape_parameter*/,
                                 TSurfaceShapeType parent_shape, std::string_view /*parent_shape_parameter*/,
                                 float custom_value, float default_value) {
    return fromShapeTable(Column::drag, shape, parent_shape, custom_value, default_value);
}

float liftFromTSurfaceShapeTypeH(TSurfaceShapeType shape, std::string_view /*shape_parameter*/,
                                 TSurfaceShapeType parent_shape, std::string_view /*parent_shape_parameter*/,
                                 float custom_value, float default_value) {
    return fromShapeTable(Column::liftH, shape, parent_shape, custom_value, default_value);
}

float liftFromTSurfaceShapeTypeV(TSurfaceShapeType shape, std::string_view /*shape_parameter*/,
                                 TSurfaceShapeType parent_shape, std::string_view /*parent_shape_parameter*/,
                                 float custom_value, float default_value) {
    return fromShapeTable(Column::liftV, shape, parent_shape, custom_value, default_value);
}

} // namespace gsurface

namespace aero {

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

constexpr std::size_t faceIndex(int axis, bool positive) {
    return static_cast<std::size_t>(axis * 2 + (positive ? 0 : 1));
}

struct LiftTerm {
    std::size_t face;
    int flowAxis;
    bool positiveFlow;
};
// The lift table: the face that must be on, and the flow component (axis and sign) that drives it.
constexpr std::array<LiftTerm, kLiftTermCount> kLiftTerms{{
    {faceIndex(0, true), 1, true},
    {faceIndex(0, false), 1, false},
    {faceIndex(0, true), 2, true},
    {faceIndex(0, false), 2, false},
    {faceIndex(1, true), 0, true},
    {faceIndex(1, false), 0, false},
    {faceIndex(1, true), 2, true},
    {faceIndex(1, false), 2, false},
    {faceIndex(2, true), 0, true},
    {faceIndex(2, false), 0, false},
    {faceIndex(2, true), 1, true},
    {faceIndex(2, false), 1, false},
}};

/// Vector components by axis as a plain array: Vector3's indexing picks its component through a chain of
/// comparisons, which in the face and lift loops below cost more than their arithmetic.
using Axes = std::array<float, 3>;

Axes axesOf(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}

void countArea(SurfaceFlowResult& r, const Axes& kturbulence, std::size_t axis, float area) {
    r.totalArea += area;
    if (r.stalled[axis]) {
        r.stalledArea += area;
    }
    if (r.analysed[axis]) {
        r.laminarArea += area * kturbulence[axis];
        r.analysisArea += area;
    }
}

} // namespace

namespace {

/// |v|^e, with the exponents content uses most written as products: the square law (2) and the linear
/// law (1) need no pow.
float magnitudePower(float v, float e) {
    const float m = std::fabs(v);
    if (e == 2.0f) {
        return m * m;
    }
    if (e == 1.0f) {
        return m;
    }
    return std::pow(m, e);
}

} // namespace

float signedPower(float v, float e) {
    if (e == 2.0f) {
        return v * std::fabs(v);
    }
    return v * std::pow(std::fabs(v), e - 1.0f);
}

SurfaceFlowResult computeSurfaceFlow(const SurfaceFlowInputs& in) {
    SurfaceFlowResult r;
    const Axes v = axesOf(in.velocity);
    const Axes area = axesOf(in.area);
    Axes turbulence{};
    Axes kturbulence{1.0f, 1.0f, 1.0f};

    // Stall analysis per axis: the angle between the flow and the axis decides how laminar it is.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float a = v[axis];
        const float b = v[(axis + 1) % 3];
        const float c = v[(axis + 2) % 3];
        const int ai = static_cast<int>(axis);
        const bool struckLaminar =
            (a > 0 && in.faceLaminar[faceIndex(ai, true)]) || (a < 0 && in.faceLaminar[faceIndex(ai, false)]);
        if (!in.laminar.enabled || !struckLaminar) {
            kturbulence[axis] = 1.0f;
            continue;
        }
        const float angle =
            a == 0.0f ? std::numbers::pi_v<float> / 2.0f : std::atan(std::fabs(std::sqrt(b * b + c * c) / a));
        const float laminarLimit = in.laminar.laminarLimitAngle * kDegToRad;
        const float turbulentLimit = in.laminar.turbulentLimitAngle * kDegToRad;
        float ramp = 0.0f;
        if (angle < laminarLimit) {
            ramp = 0.0f;
        } else if (angle > turbulentLimit) {
            ramp = 1.0f;
        } else if (turbulentLimit != laminarLimit) {
            ramp = (angle - laminarLimit) / (turbulentLimit - laminarLimit);
        } // equal limits and the angle right on them: the ramp has not begun
        turbulence[axis] = ramp;
        const float k = 1.0f - std::pow(ramp, in.laminar.stallExponent) * in.laminar.stallMultiplier;
        // Clamp01; a NaN (0 to a negative power times a zero multiplier) leaves the forces unreduced.
        kturbulence[axis] = std::isnan(k) ? 1.0f : std::clamp(k, 0.0f, 1.0f);
        r.analysed[axis] = true;
        r.stalled[axis] = angle > in.laminar.stallLimitAngle * kDegToRad && std::fabs(a) > 5.0f;
    }
    r.turbulence = {turbulence[0], turbulence[1], turbulence[2]};
    r.kturbulence = {kturbulence[0], kturbulence[1], kturbulence[2]};

    // Faces: the explicit ones, plus the pair across the thinnest axis (or every face on the allowed
    // sides when thin selection is off).
    r.faceOn = in.faceEnabled;
    if (in.enableThin) {
        const engine::Vector3& s = in.size;
        if (s.x < s.y && s.x < s.z) {
            r.thinAxis = 0;
        } else if (s.y < s.x && s.y < s.z) {
            r.thinAxis = 1;
        } else if (s.z < s.x && s.z < s.y) {
            r.thinAxis = 2;
        }
        if (r.thinAxis >= 0) {
            r.faceOn[faceIndex(r.thinAxis, true)] =
                r.faceOn[faceIndex(r.thinAxis, true)] || in.enablePositive;
            r.faceOn[faceIndex(r.thinAxis, false)] =
                r.faceOn[faceIndex(r.thinAxis, false)] || in.enableNegative;
        }
    } else {
        for (int axis = 0; axis < 3; ++axis) {
            r.faceOn[faceIndex(axis, true)] = r.faceOn[faceIndex(axis, true)] || in.enablePositive;
            r.faceOn[faceIndex(axis, false)] = r.faceOn[faceIndex(axis, false)] || in.enableNegative;
        }
    }

    // The speed powers of the three components, found once for the drag and lift terms: v^e signed, |v|^e.
    Axes signedSpeedPower{};
    Axes speedPower{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float a = v[axis];
        if (a != 0.0f) {
            signedSpeedPower[axis] = signedPower(a, in.exponent);
            speedPower[axis] = magnitudePower(a, in.exponent);
        }
    }

    // Drag: each applying face replaces the previous one's; the last in X+, X−, Y+, Y−, Z+, Z− order wins.
    for (std::size_t face = 0; face < kFaceCount; ++face) {
        const std::size_t axis = face / 2;
        const bool positive = face % 2 == 0;
        const float a = v[axis];
        if (!r.faceOn[face] || !(positive ? a > 0.0f : a < 0.0f)) {
            continue;
        }
        r.dragApplies[face] = true;
        const float term =
            -signedSpeedPower[axis] * in.dragCoefficient[face] * area[axis] * in.kdrag * kturbulence[axis];
        if (std::isfinite(term)) {
            Axes d{};
            d[axis] = term;
            r.drag = {d[0], d[1], d[2]};
        }
        countArea(r, kturbulence, axis, area[axis]);
    }

    // Lift: twelve terms, all along the local up axis.
    for (std::size_t i = 0; i < kLiftTermCount; ++i) {
        const LiftTerm& t = kLiftTerms[i];
        const auto axis = static_cast<std::size_t>(t.flowAxis);
        const float c = v[axis];
        if (!r.faceOn[t.face] || !(t.positiveFlow ? c > 0.0f : c < 0.0f)) {
            continue;
        }
        r.liftApplies[i] = true;
        const float term = speedPower[axis] * area[axis] * in.liftCoefficient[i] * in.klift * in.groundLift *
                           kturbulence[axis];
        if (std::isfinite(term) && std::isfinite(r.lift + term)) {
            r.lift += term;
        }
        countArea(r, kturbulence, axis, area[axis]);
    }
    return r;
}

float airDensityAt(float altitude) {
    return 1.196f * std::pow(0.00055f, altitude / 60000.0f);
}

float propWashStrength(const engine::Vector3& d, float limit) {
    const float z2 = d.z * d.z;
    const float t = d.z > 0.0f ? z2 * z2 * z2 : 0.1f * z2;
    const float denominator = d.x * d.x * d.x * d.x + d.y * d.y + t;
    // Right at the drive the strength is unbounded and the cap takes over.
    const float w = denominator != 0.0f ? std::fabs(1.0f / denominator) : limit;
    return std::min(w, limit);
}

float propWashTerm(float strength, float washSpeed, float propwashMultiplier, float propwashLimit) {
    if (propwashLimit == 0.0f) {
        return 0.0f;
    }
    const float term = strength * washSpeed * (propwashMultiplier / propwashLimit) * 0.18f;
    return std::isfinite(term) ? term : 0.0f;
}

namespace {

/// (1/c)^(h/D), the fall-off of the hard ground effects with height.
float hardFalloff(const GroundEffectInputs& in) {
    return std::pow(1.0f / in.coefficient, in.height / in.coefficientDistance);
}

void applyHardGroundEffect(const GroundEffectInputs& in, engine::Vector3& velocity) {
    using gaircraft::TGroundEffectType;
    float term = 0.0f;
    if (in.type == TGroundEffectType::airplane) {
        term = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z) * in.maxValue / hardFalloff(in);
    } else if (in.type == TGroundEffectType::helicopter) {
        term = in.rotorForce * in.maxValue / hardFalloff(in);
    } else {
        return;
    }
    if (std::isfinite(term)) {
        velocity.y -= term;
    }
}

} // namespace

void applySurfaceGroundEffect(const GroundEffectInputs& in, engine::Vector3& velocity, float& groundLift) {
    using gaircraft::TGroundEffectType;
    applyHardGroundEffect(in, velocity);
    if (in.method != gaircraft::TSurfaceMethod::deltaFilteredWithPropwash) {
        return;
    }
    float k = groundLift;
    switch (in.type) {
    case TGroundEffectType::airplanesoft:
        k = std::max(1.0f, in.coefficient * in.coefficientDistance / in.height);
        break;
    case TGroundEffectType::airplanesoft2:
    case TGroundEffectType::helicoptersoft:
        k = engine::Mathf::clamp(
            in.maxValue * std::pow(in.maxValue / in.coefficient, -in.height / in.coefficientDistance), 1.0f,
            in.maxValue);
        break;
    default:
        return;
    }
    if (std::isfinite(k)) {
        groundLift = k;
    }
}

void applyDriveGroundEffect(const GroundEffectInputs& in, engine::Vector3& velocity) {
    applyHardGroundEffect(in, velocity);
}

} // namespace aero

} // namespace kex
