#pragma once

#include "flight/flight_types.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

/// Parameter fields shared by each part component and its labelled descriptor record: `GSurface` and
/// `GAircraft::LabeledSurfaceDesc` carry the same surface fields, and so on. Defaults are the records'.
namespace kex {

/// Surface parameters (lift and drag of one box-shaped element).
struct SurfaceFields {
    using TSurfaceShapeType = gsurface::TSurfaceShapeType;
    using TSurfaceBehaviourType = gsurface::TSurfaceBehaviourType;

    std::string id;
    engine::Vector3 lastPosition{};
    engine::Vector3 drag{};
    engine::Vector3 lift{};
    bool surfaceEnable{true};
    bool surfaceEnableThin{true};
    bool surfaceEnablePositive{true};
    bool surfaceEnableNegative{true};
    bool surfaceEnableXPositive{false};
    bool surfaceEnableYPositive{false};
    bool surfaceEnableZPositive{false};
    bool surfaceEnableXNegative{false};
    bool surfaceEnableYNegative{false};
    bool surfaceEnableZNegative{false};
    TSurfaceShapeType shapeXPositive{TSurfaceShapeType::default_shape};
    std::string shapeXPositiveParameter;
    TSurfaceShapeType shapeYPositive{TSurfaceShapeType::default_shape};
    std::string shapeYPositiveParameter;
    TSurfaceShapeType shapeZPositive{TSurfaceShapeType::default_shape};
    std::string shapeZPositiveParameter;
    TSurfaceShapeType shapeXNegative{TSurfaceShapeType::default_shape};
    std::string shapeXNegativeParameter;
    TSurfaceShapeType shapeYNegative{TSurfaceShapeType::default_shape};
    std::string shapeYNegativeParameter;
    TSurfaceShapeType shapeZNegative{TSurfaceShapeType::default_shape};
    std::string shapeZNegativeParameter;
    TSurfaceBehaviourType behaviourXPositive{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourYPositive{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourZPositive{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourXNegative{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourYNegative{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourZNegative{TSurfaceBehaviourType::parent_behaviour};
    float cachedXScale{1};
    float cachedYScale{1};
    float cachedZScale{1};
    float cachedXSurface{1};
    float cachedYSurface{1};
    float cachedZSurface{1};
    float coefficientXDragWhenXPositiveFlow{1};
    float coefficientYDragWhenYPositiveFlow{1};
    float coefficientZDragWhenZPositiveFlow{1};
    float coefficientXDragWhenXNegativeFlow{1};
    float coefficientYDragWhenYNegativeFlow{1};
    float coefficientZDragWhenZNegativeFlow{1};
    float coefficientXLiftWhenYPositiveFlow{0};
    float coefficientXLiftWhenYNegativeFlow{0};
    float coefficientXLiftWhenZPositiveFlow{0};
    float coefficientXLiftWhenZNegativeFlow{0};
    float coefficientYLiftWhenXPositiveFlow{0};
    float coefficientYLiftWhenXNegativeFlow{0};
    float coefficientYLiftWhenZPositiveFlow{0};
    float coefficientYLiftWhenZNegativeFlow{0.1f};
    float coefficientZLiftWhenXPositiveFlow{0};
    float coefficientZLiftWhenXNegativeFlow{0};
    float coefficientZLiftWhenYPositiveFlow{0};
    float coefficientZLiftWhenYNegativeFlow{0};
    /// Line used to draw the surface's force; set by the scan.
    engine::Ref<engine::LineRenderer> lineRenderer;
    float propWashFactor{1};
    float coefficientExponent{2};
    bool surfaceDebug{false};

    /// The shape tables' answers for this surface, kept while its six face shapes and the aircraft's
    /// parent shape stay the same; the surface step fills it (it is not a setting). Coefficients in the
    /// working copy's order: the six drag faces X+, Y+, Z+, X−, Y−, Z−, then the twelve lift terms.
    struct ShapeLookup {
        bool valid{false};
        std::array<TSurfaceShapeType, 6> shapes{};
        TSurfaceShapeType parentShape{};
        std::array<float, 18> table{}; ///< the table's value, for coefficients whose shape is not custom
        std::array<bool, 18> custom{}; ///< the shape is `custom_shape`: the surface's own field counts
    };
    ShapeLookup shapeLookup;

    /// This step's world position of the surface node, found by the force pass and used again when the
    /// force is applied (it is not a setting).
    engine::Vector3 stepPosition{};

    /// Visits the settings in declared order; componentOrder puts `surfaceDebug` right after
    /// `behaviourZNegative`, as the component declares it.
    void visitSurfaceFields(engine::FieldVisitor& v, bool componentOrder);
};

/// Moving-part parameters (up to three channels summed into one angle about one axis).
struct PivotFields {
    using TAxisOrientation = gpivot::TAxisOrientation;
    using TAxisSource = gpivot::TAxisSource;

    std::string id;
    TAxisOrientation rotationPivotAxis{TAxisOrientation::right};
    float rotationAroundForwardOffset{0}; ///< degrees
    float rotationAroundRightOffset{0};   ///< degrees
    float rotationAroundUpOffset{0};      ///< degrees
    TAxisSource ch1Source{TAxisSource::none};
    std::string ch1SourceName{"none"};
    float ch1PivotAngleWhenMin{0};
    float ch1PivotAngleWhenMax{0};
    float ch1PivotTurnsPerUnit{1};
    TAxisSource ch2Source{TAxisSource::none};
    std::string ch2SourceName{"none"};
    float ch2PivotAngleWhenMin{0};
    float ch2PivotAngleWhenMax{0};
    float ch2PivotTurnsPerUnit{1};
    TAxisSource ch3Source{TAxisSource::none};
    std::string ch3SourceName{"none"};
    float ch3PivotAngleWhenMin{0};
    float ch3PivotAngleWhenMax{0};
    float ch3PivotTurnsPerUnit{1};
    engine::Vector3 localEulerAngles{};
    float limitMin{-1000000000.0f};
    float limitMax{1000000000.0f};

    void visitPivotFields(engine::FieldVisitor& v);
};

/// Drive parameters shared by `GDrive` and `GAircraft::LabeledSurfaceDriveDesc` (the labelled record's
/// defaults; `GDrive` changes a few in its constructor). The seven fields only the record has are declared
/// there.
struct DriveFields {
    using TDriveType = gdrive::TDriveType;
    using TDrivePowerControlBy = gdrive::TDrivePowerControlBy;

    engine::Vector3 lastPosition{};
    TDriveType type{TDriveType::basic};
    float drive_rpm{0};   ///< revolutions per minute
    float drive_shaft{0}; ///< revolutions
    float drive_output{0};
    bool powered{true};
    float poweredFactor{0};
    float poweredFactorFilter{0.005f};
    TDrivePowerControlBy powerControlBy{TDrivePowerControlBy::defaultvalue};
    std::string powerControlByPivot;
    TDrivePowerControlBy powerCollectiveControlBy{TDrivePowerControlBy::defaultvalue};
    std::string powerCollectiveControlByPivot;
    TDrivePowerControlBy powerCyclicForwardControlBy{TDrivePowerControlBy::defaultvalue};
    std::string powerCyclicForwardControlByPivot;
    TDrivePowerControlBy powerCyclicSideControlBy{TDrivePowerControlBy::defaultvalue};
    std::string powerCyclicSideControlByPivot;
    float throttleIdle{0};
    float throttleMax{1};
    float throttleAfterburner{1.4f};
    float throttleRpmConversionRatio{1};
    float throttleRpmConversionFilter{0.005f};
    float theoreticalEnginePower{1000};
    float theoreticalTargetRpms{700};
    float throttleBiasOffset{0.05f};
    float throttleBiasMultiplier{1.1f};
    float throttleForwardRearOffset{-1.1f};
    float throttleLeftRightOffset{0};
    float yawForceMultiplier{50000};
    float dumperForceMultiplier{0.875f};
    float commonFilter{0.9f};
    float pitchFilter{0.1f};
    float rollFilter{0.1f};
    float yawFilter{0.1f};
    float dumperFilter{0.1f};
    std::int32_t bladeNumber{3};
    float bladeMass{1};
    float bladeLength{0.5f};
    float bladeWidthMin{0.05f};
    float bladeWidthMax{0.15f};
    float bladeDepth{0.05f};
    float bladeAngleYaw{20};  ///< degrees
    float bladeAnglePitch{1}; ///< degrees
    float bladeShapeCoefficient{0.9f};
    bool bladeWashEnabled{true};
    float bladeWashSpeed{0};
    float bladeWashRadiusNormal{3};
    float bladeWashRadiusTangent{20};
    float bladeWashFactor{0.25f};
    float bladeWashSpread{30};
    engine::Vector3 rotorGyroscopicLastUp{0, 1, 0};
    float rotorGyroscopicCoefficient{0.5f};
    float rotorCollectiveBias{0.5f};
    float rotorCollectiveCoefficient{1};
    float rotorCyclicForwardCoefficient{0.5f};
    float rotorCyclicSideCoefficient{0.5f};
    float rotorAutorotationCoefficient{0.5f};
    engine::Vector3 basicRotorTailOffset{0, -1.2f, -12};
    float basicRotorBladeForcePoint{0.1f};
    float basicRotorAirdensityBias{1.201194f};
    float basicRotorAirdensityExp{3.3f};
    float overspeedPitchFactor{45};
    float overspeedPitchFactorExponent{2};
    float overspeedPitchFactorAtSpeed{262.5f};
    float overspeedPitchFactorMin{0.1f};
    float overspeedPitchFactorMax{20};
    float overspeedPitchFactorOffsetSpeed{-85};
    float overspeedPitchFactorOffsetValue{-0.1f};
    float overspeedPitchFactorMultiplier{1};
    float overspeedPitchFactorVibration{1};
    std::int32_t overspeedPitchFactorVibratorId{3};
    float overspeedRollFactor{45};
    float overspeedRollFactorExponent{3};
    float overspeedRollFactorAtSpeed{431.25f};
    float overspeedRollFactorMin{0.1f};
    float overspeedRollFactorMax{100};
    float overspeedRollFactorOffsetSpeed{-65};
    float overspeedRollFactorOffsetValue{-0.1f};
    float overspeedRollFactorMultiplier{1};
    float overspeedRollFactorVibration{1};
    std::int32_t overspeedRollFactorVibratorId{4};
    float overspeedYawFactor{8000000};
    float overspeedYawFactorExponent{100};
    float overspeedYawFactorAtSpeed{525};
    float overspeedYawFactorMin{1};
    float overspeedYawFactorMax{1000000};
    float overspeedYawFactorOffsetSpeed{0};
    float overspeedYawFactorOffsetValue{-1};
    float overspeedYawFactorMultiplier{1};
    float overspeedYawFactorVibration{1};
    std::int32_t overspeedYawFactorVibratorId{5};
    float climbReductionWithSpeed{0.15f};
    float climbReductionWithSpeedAtSpeed{50};
    float climbReductionWithVerticalSpeed{0.1f};
    float climbReductionWithVerticalSpeedAtSpeed{5.5f};
    float rollReductionWithRollSpeed{2};
    float rollReductionWithRollSpeedAtSpeed{2.5f};
    float rollReductionWithMassFactor{0.02f};
    float basicRotorVariationMultiplier{1};
    float basicRotorVelocityFactor{10};
    float basicRotorProjectedVelocityFactor{100};
    float basicRotorProjectedVelocityMultiplier{10};
    float basicRotorProjectedVelocityForwardOffset{205.5f};
    float basicRotorProjectedVelocityRearOffset{205.5f};
    float basicRotorProjectedVelocityLeftOffset{290};
    float basicRotorProjectedVelocityRightOffset{290};
    std::string shaftOutputPivotId{"engine"};
    /// Debug line of the drive; set by the scan.
    engine::Ref<engine::LineRenderer> lineRenderer;

    void visitDriveFields(engine::FieldVisitor& v);
};

/// Smoke-trail parameters and the ring of trail points.
struct TrailFields {
    using TTrailMode = gtrail::TTrailMode;

    TTrailMode mode{TTrailMode::standard};
    std::int32_t surfaceId_int{-1};
    std::string surfaceId;
    float startWidth{0};
    float endWidth{0.05f};
    engine::Color startColor{0.5f, 0.5f, 0.5f, 1};
    engine::Color endColor{0, 0, 0, 0};
    std::string materialName{"Particles/Additive"};
    float forceThreshold{100};
    float speedThreshold{150};
    float heightThreshold{80000};
    /// Line drawn through the trail points; set by the scan.
    engine::Ref<engine::LineRenderer> lineRenderer;
    std::vector<engine::Vector3> linePoints; ///< 300 points once scanned
    std::vector<bool> linePointsEnabled;     ///< 300 flags once scanned
    std::int32_t linePoint{0};

    /// componentOrder puts `surfaceId_int` before `mode`, as the component declares it.
    void visitTrailFields(engine::FieldVisitor& v, bool componentOrder);
};

} // namespace kex
