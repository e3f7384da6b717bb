#pragma once

#include "flight/flight_types.hpp"
#include "platform/math.hpp"

#include <array>
#include <cstdint>
#include <string_view>

/// The aerodynamics of one surface element as plain functions: what the surface step computes once it
/// has the surface's air velocity, with no scene involved. The aircraft's surface step (GAircraft::
/// ProcessLiftnDrag) measures velocities and positions, calls these and applies the forces.
namespace kex {

namespace gsurface {

/// Drag coefficient of a face of this shape: `parent_shape` reads parent_shape instead; `default_shape`,
/// a parent that is itself `parent_shape` and any value outside 1..29 give default_value;
/// `custom_shape` gives custom_value; every other shape its table value. The parameter texts are not
/// consulted by the tables.
[[nodiscard]] float dragFromTSurfaceShapeTypeV(TSurfaceShapeType shape, std::string_view shape_parameter,
                                               TSurfaceShapeType parent_shape,
                                               std::string_view parent_shape_parameter, float custom_value,
                                               float default_value);
/// Lift coefficient across the face (the "H" column of the shape table); resolved as the drag table.
[[nodiscard]] float liftFromTSurfaceShapeTypeH(TSurfaceShapeType shape, std::string_view shape_parameter,
                                               TSurfaceShapeType parent_shape,
                                               std::string_view parent_shape_parameter, float custom_value,
                                               float default_value);
/// Lift coefficient along the face (the "V" column: 0 for every table shape).
[[nodiscard]] float liftFromTSurfaceShapeTypeV(TSurfaceShapeType shape, std::string_view shape_parameter,
                                               TSurfaceShapeType parent_shape,
                                               std::string_view parent_shape_parameter, float custom_value,
                                               float default_value);
/// default_behaviour for `default_behaviour`, parent_behaviour for `parent_behaviour`, else behaviour.
/// Inline: every surface resolves six behaviours a step.
[[nodiscard]] inline TSurfaceBehaviourType
behaviourFromTSurfaceBehaviourType(TSurfaceBehaviourType behaviour, TSurfaceBehaviourType parent_behaviour,
                                   TSurfaceBehaviourType default_behaviour) {
    switch (behaviour) {
    case TSurfaceBehaviourType::default_behaviour:
        return default_behaviour;
    case TSurfaceBehaviourType::parent_behaviour:
        return parent_behaviour;
    default:
        return behaviour;
    }
}
/// True only for `laminar_analysis`.
[[nodiscard]] inline bool laminarFromTSurfaceBehaviourType(TSurfaceBehaviourType behaviour) {
    return behaviour == TSurfaceBehaviourType::laminar_analysis;
}

} // namespace gsurface

namespace aero {

/// Faces of a surface box, in the order the drag faces are tried.
enum class Face : std::uint8_t {
    XPositive = 0,
    XNegative = 1,
    YPositive = 2,
    YNegative = 3,
    ZPositive = 4,
    ZNegative = 5
};
inline constexpr std::size_t kFaceCount = 6;
/// Lift terms, in the order of the lift table (flow axis and sign, face that must be on).
inline constexpr std::size_t kLiftTermCount = 12;

/// Stall analysis settings of the aircraft (angles in degrees).
struct LaminarSettings {
    bool enabled{true};
    float laminarLimitAngle{15};
    float turbulentLimitAngle{35};
    float stallLimitAngle{33};
    float stallExponent{1.65f};
    float stallMultiplier{1};
};

/// Everything one surface element needs once its air velocity is known.
struct SurfaceFlowInputs {
    /// Velocity through the air in the surface's frame (right, up, forward), already divided by the
    /// simulation scale.
    engine::Vector3 velocity{};
    /// Exponent of speed in every force term (2: square law).
    float exponent{2};
    /// World size along the local axes (thin-face selection).
    engine::Vector3 size{1, 1, 1};
    /// Face areas: x is the face perpendicular to X (Y size × Z size), and so on.
    engine::Vector3 area{1, 1, 1};
    bool enableThin{true};
    bool enablePositive{true};
    bool enableNegative{true};
    /// Faces switched on explicitly, by Face.
    std::array<bool, kFaceCount> faceEnabled{};
    /// Whether flow striking each face is analysed for stall, by Face (the resolved behaviour is
    /// `laminar_analysis`).
    std::array<bool, kFaceCount> faceLaminar{};
    /// Drag coefficients, by Face.
    std::array<float, kFaceCount> dragCoefficient{1, 1, 1, 1, 1, 1};
    /// Lift coefficients in lift-table order: XLiftWhenYNegativeFlow, XLiftWhenYPositiveFlow,
    /// XLiftWhenZNegativeFlow, XLiftWhenZPositiveFlow, YLiftWhenXNegativeFlow, YLiftWhenXPositiveFlow,
    /// YLiftWhenZNegativeFlow, YLiftWhenZPositiveFlow, ZLiftWhenXNegativeFlow, ZLiftWhenXPositiveFlow,
    /// ZLiftWhenYNegativeFlow, ZLiftWhenYPositiveFlow.
    std::array<float, kLiftTermCount> liftCoefficient{};
    float kdrag{0};
    float klift{0};
    /// Lift factor of the soft ground effects (1 without).
    float groundLift{1};
    LaminarSettings laminar{};
};

/// Forces and bookkeeping of one surface element.
struct SurfaceFlowResult {
    /// Drag in the surface's frame: along one local axis, from the last face that applied.
    engine::Vector3 drag{};
    /// Lift along the surface's local up axis: never negative unless a lift coefficient is.
    float lift{0};
    /// Faces on after the automatic thin-face switching, by Face.
    std::array<bool, kFaceCount> faceOn{};
    std::array<bool, kFaceCount> dragApplies{};
    std::array<bool, kLiftTermCount> liftApplies{};
    /// Axis whose faces the thin selection switched on (0 X, 1 Y, 2 Z), -1 for none.
    int thinAxis{-1};
    /// Per axis: laminar-to-turbulent ramp (0..1; only meaningful when analysed) and the factor applied
    /// to the forces of that axis (1 when not analysed).
    engine::Vector3 turbulence{};
    engine::Vector3 kturbulence{1, 1, 1};
    std::array<bool, 3> analysed{};
    std::array<bool, 3> stalled{};
    /// Areas counted for the aircraft's stall figures.
    float totalArea{0};
    float stalledArea{0};
    float laminarArea{0};
    float analysisArea{0};
};

/// v × |v|^(e − 1): the signed power of speed the force terms use.
[[nodiscard]] float signedPower(float v, float e);

/// Drag and lift of one surface element for a known air velocity: face switching, stall analysis, the
/// six drag faces (the last applying face decides), the twelve lift terms and the stall accounting.
/// A term that comes out non-finite (a huge coefficient or exponent) is skipped.
[[nodiscard]] SurfaceFlowResult computeSurfaceFlow(const SurfaceFlowInputs& in);

/// Air density at an altitude (world height plus the aircraft's height offset).
[[nodiscard]] float airDensityAt(float altitude);

/// Wash strength of one drive at a point, from the point's offset to the drive (already times the
/// simulation scale) measured along the drive's right, up and forward axes: strong just behind the
/// drive, fading fast ahead of it but never zero there. Capped at limit (the wash limit times scale).
[[nodiscard]] float propWashStrength(const engine::Vector3& offsetInDriveAxes, float limit);
/// One drive's share of the wash sum: strength × wash speed × (multiplier / limit) × 0.18. Zero when the
/// limit is 0 (the term would divide by it).
[[nodiscard]] float propWashTerm(float strength, float washSpeed, float propwashMultiplier,
                                 float propwashLimit);

/// Ground-effect settings and the surface's height above the ground.
struct GroundEffectInputs {
    gaircraft::TGroundEffectType type{gaircraft::TGroundEffectType::none};
    gaircraft::TSurfaceMethod method{gaircraft::TSurfaceMethod::deltaFilteredWithPropwash};
    float height{0};               ///< surface world y minus the ground's y
    float maxValue{10};            ///< M
    float coefficient{0.01f};      ///< c
    float coefficientDistance{10}; ///< D
    float rotorForce{0};           ///< F: the rotor sum of the drive step
};
/// Applies the ground effect of a surface: the hard kinds lower velocity.y, the soft kinds (only with
/// the method deltaFilteredWithPropwash) set groundLift. A term that would divide by zero or come out
/// non-finite is skipped.
void applySurfaceGroundEffect(const GroundEffectInputs& in, engine::Vector3& velocity, float& groundLift);
/// The hard ground effect of a drive (airplane and helicopter kinds only; the method does not matter).
void applyDriveGroundEffect(const GroundEffectInputs& in, engine::Vector3& velocity);

} // namespace aero

} // namespace kex
