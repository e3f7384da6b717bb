#pragma once

#include "flight/flight_types.hpp"
#include "flight/fwd.hpp"
#include "flight/part_fields.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/input/key_code.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kex {

namespace engine_access {
class ForceSum;
} // namespace engine_access

/// An aircraft (airplane, helicopter or hovercraft): a node with a rigid body whose descendants are its
/// parts. At start it scans its hierarchy once, in two passes, for part components and for labelled nodes
/// (part keywords and key:value parameters written into node names), fills its part lists, logs what it
/// found and captures the body's inertia. The per-step simulation then works on these lists only.
///
/// Every non-constant field is a public setting; the listed values are the defaults.
class GAircraft : public engine::Behaviour {
    ENGINE_COMPONENT(GAircraft)
  public:
    using TAxisSource = gaircraft::TAxisSource;
    using TSensivityChannel = gaircraft::TSensivityChannel;
    using TSurfaceMethod = gaircraft::TSurfaceMethod;
    using TGroundEffectType = gaircraft::TGroundEffectType;
    using TCrashType = gaircraft::TCrashType;
    using TSurfaceShapeType = gsurface::TSurfaceShapeType;
    using TSurfaceBehaviourType = gsurface::TSurfaceBehaviourType;

    // ---- Descriptor records: created by the scan, owned by the lists, released with the aircraft.

    /// A labelled surface.
    struct LabeledSurfaceDesc : SurfaceFields {
        engine::Ref<engine::GameObject> node;
        void visit(engine::FieldVisitor& v) { visitSurfaceFields(v, false); }
    };
    /// A labelled moving part.
    struct LabeledSurfacePivotDesc : PivotFields {
        engine::Ref<engine::GameObject> node;
        void visit(engine::FieldVisitor& v) { visitPivotFields(v); }
    };
    /// An engine-speed display node or a camera point.
    struct LabeledSurfaceMiscDesc {
        engine::Ref<engine::GameObject> node;
        bool lospeed{false};        ///< shown while the engine turns slowly
        bool hispeed{false};        ///< shown while the engine turns fast
        bool cameraPosition{false}; ///< the node is a camera point
        bool cameraCanRotate{true}; ///< the player may turn the camera at this point
        std::string pivotId;        ///< drive output name; its ".rpm" value picks low or high speed
        float rpmThreshold{360};    ///< switch-over speed, revolutions per minute
        /// The node's drawn renderer as last found (not a setting): looked for again only while there is
        /// none, so the drive step does not search the node's components every step.
        engine::Ref<engine::Renderer> renderer;
        void visit(engine::FieldVisitor& v);
    };
    /// A labelled drive; has seven rotor-reduction fields that component drives lack.
    struct LabeledSurfaceDriveDesc : DriveFields {
        engine::Ref<engine::GameObject> node;
        float pitchReductionWithRollSpeed{0.1f};
        float pitchReductionWithRollSpeedAtSpeed{1.75f};
        float pitchReductionWithMassFactor{0.001f};
        float rollReductionWithRollSpeedSmooth{10};
        float rollReductionWithSpeed{0.1f};
        float rollReductionWithSpeedAtSpeed{50};
        float rollReductionWithSpeedSmooth{2.5f};
        void visit(engine::FieldVisitor& v);
    };
    /// A labelled smoke trail.
    struct LabeledSurfaceTrailDesc : TrailFields {
        engine::Ref<engine::GameObject> node;
        void visit(engine::FieldVisitor& v) { visitTrailFields(v, false); }
    };
    /// One wave of a random vibrator.
    struct VibratorSubvibratorDesc {
        float totalTime{0};
        float remainingTime{0};
        float frequency{0};
        float amplitude{0};
    };
    /// A random vibrator: a few overlapping waves, created on first use of its id.
    struct VibratorDesc {
        float maxTime{15};
        float minFrequency{0.15f};
        float maxFrequency{750};
        float expFrequency{2.5f};
        float maxAmplitude{1};
        float amplitudeToFrequencyRatio{0.15f};
        float saturationAt{0.5f};
        std::int32_t subvibratorsCount{0};
        std::vector<VibratorSubvibratorDesc> subvibrators;
    };

    // ---- Process-wide state, shared by every aircraft (resetFlightStatics restores it for tests).

    /// The first aircraft that started (a weak handle: empty again once that aircraft is destroyed).
    static engine::Ref<GAircraft> singleton;
    static float globalVolume;
    static bool GAircraftDropPointVelocity;
    static bool isSimulationPaused;
    static bool isPhysicsPaused;

    static constexpr std::int32_t surfaces_maxcount = 100;
    static constexpr std::int32_t labeled_surfaces_maxcount = 100;
    static constexpr std::int32_t surfacepivots_maxcount = 100;
    static constexpr std::int32_t labeled_surfacepivots_maxcount = 100;
    static constexpr std::int32_t labeled_surfacemisc_maxcount = 100;
    static constexpr std::int32_t surfacedrives_maxcount = 100;
    static constexpr std::int32_t labeled_surfacedrives_maxcount = 100;
    static constexpr std::int32_t surfacetrails_maxcount = 100;
    static constexpr std::int32_t labeled_surfacetrails_maxcount = 100;
    static constexpr std::int32_t surfacetrails_points = 300;
    static constexpr std::int32_t surfacetrails_interval_maxcount = 3;

    GAircraft();
    ~GAircraft() override;

    void fields(engine::FieldVisitor& visitor) override;
    /// Assembles the aircraft once (the start-up sequence).
    void start() override;

    // ---- Touch buttons (set by the on-screen flight buttons).
    bool wPressed{false};
    bool sPressed{false};
    bool aPressed{false};
    bool dPressed{false};
    bool startPressed{false};

    // ---- Render and force switches.
    /// When false the scan hides the renderers of surface and drive nodes.
    bool globalRenderPhysicSurfaces{true};
    bool globalRenderForceVectors{true};
    bool globalApplyForceVectors{true};

    // ---- Flight state.
    float height{0}; ///< altitude offset added to the world height
    float speed{0};
    float stall{0};
    float speed_filter{0.05f};
    float stalled_surfaces{0};
    float laminar_surfaces{0};
    float analysis_surfaces{0};
    float total_surfaces{0};
    engine::Vector3 speed_lastPosition{};
    float distanceToGround{0};
    float yPositionOfGround{0};

    // ---- Vibration request.
    engine::Vector3 vibrationDirection{0, 0, 1};
    float vibrationAmplitudePeak{0};
    float vibrationAmplitude{0};
    float vibrationDuration{1};
    float vibrationTime{0};
    float vibrationFrequency{1};

    // ---- Global aerodynamic settings.
    float globalSimulationScale{1};
    float globalDragMultiplier{10};
    float globalLiftMultiplier{10};
    TSurfaceBehaviourType globalDefaultBehaviour{TSurfaceBehaviourType::default_behaviour};
    bool globalAnalysisLaminarEnabled{true};
    float globalAnalysisLaminarStallMultiplier{1};
    float globalAnalysisLaminarStallExponent{1.65f};
    TSurfaceShapeType globalShapeDefaultSurface{TSurfaceShapeType::plane};
    std::string globalShapeDefaultSurfaceParameter;
    float globalDefaultLaminarLimitAngle{15};   ///< degrees
    float globalDefaultTurbulentLimitAngle{35}; ///< degrees
    float globalDefaultStallLimitAngle{33};     ///< degrees

    // ---- Diagnostics.
    /// Enables every assembly and simulation log line.
    bool globalDebugNodes{true};
    bool globalDebugMore{true};

    // ---- Velocity bookkeeping.
    engine::Vector3 rigidbodyVelocity{};
    engine::Vector3 rigidbodyVelocity_lastValue{};

    // ---- Input channels.
    float inputTrimStep{0.05f};
    float inputTrimMax{0.5f};
    float inputTrimMin{-0.5f};
    engine::KeyCode inputTrimKey{engine::KeyCode::LeftShift};
    float inputSensivity{1};
    float inputSensivityStep{0.05f};
    float inputSensivityMin{0.05f};
    float inputSensivityMax{1};
    engine::KeyCode inputSensivityKeyForIncrement{engine::KeyCode::KeypadPlus};
    engine::KeyCode inputSensivityKeyForDecrement{engine::KeyCode::KeypadMinus};
    float inputSensivityCoefficientSpeed{1.000002f};
    float inputSensivityCoefficientSpeedLimit{0.25f};

    float inputElevator_internal{0.5f};
    float inputElevator_output{0.5f};
    TAxisSource inputElevatorSource{TAxisSource::inv_axis};
    float inputElevatorSourceExpK{1.25f};
    std::string inputElevatorSourceAxisName{"Vertical"};
    engine::KeyCode inputElevatorKeyForIncrement{engine::KeyCode::S};
    engine::KeyCode inputElevatorKeyForDecrement{engine::KeyCode::W};
    float inputElevatorKeySmoothFilter{0.05f};
    float inputElevatorGlobalSmoothFilter{1};
    float inputElevatorTrim{0};
    float inputElevatorSensivityCoefficientSpeed{1};

    float inputAilerons_internal{0.5f};
    float inputAilerons_output{0.5f};
    TAxisSource inputAileronsSource{TAxisSource::axis};
    float inputAileronsSourceExpK{1.25f};
    std::string inputAileronsSourceAxisName{"Horizontal"};
    engine::KeyCode inputAileronsKeyForIncrement{engine::KeyCode::D};
    engine::KeyCode inputAileronsKeyForDecrement{engine::KeyCode::A};
    float inputAileronsKeySmoothFilter{0.05f};
    float inputAileronsGlobalSmoothFilter{1};
    float inputAileronsTrim{0};
    float inputAileronsSensivityCoefficientSpeed{1};

    float inputRudder_internal{0.5f};
    float inputRudder_output{0.5f};
    TAxisSource inputRudderSource{TAxisSource::keys};
    float inputRudderSourceExpK{1.25f};
    std::string inputRudderSourceAxisName{"Write here the Rudder Axisname"};
    engine::KeyCode inputRudderKeyForIncrement{engine::KeyCode::E};
    engine::KeyCode inputRudderKeyForDecrement{engine::KeyCode::Q};
    float inputRudderKeySmoothFilter{0.05f};
    float inputRudderGlobalSmoothFilter{1};
    float inputRudderTrim{0};
    float inputRudderSensivityCoefficientSpeed{1};

    float inputThrottle_internal2{0};
    float inputThrottle_internal{0};
    float inputThrottle_output{0};
    TAxisSource inputThrottleSource{TAxisSource::keys};
    std::string inputThrottleSourceAxisName{"Write here the Throttle Axisname"};
    float inputThrottleAfterburnerMultiplier{2};
    TAxisSource inputThrottleAfterburnerSource{TAxisSource::keys};
    std::string inputThrottleAfterburnerSourceAxisName{"Write here Throttle Afterburner Axisname"};
    float inputThrottleReverseMultiplier{-1};
    TAxisSource inputThrottleReverseSource{TAxisSource::keys};
    std::string inputThrottleReverseSourceAxisName{"Write here Throttle Reverse Axisname"};
    float inputThrottleNitroMultiplier{3};
    TAxisSource inputThrottleNitroSource{TAxisSource::keys};
    std::string inputThrottleNitroSourceAxisName{"Write here Throttle Nitro Axisname"};
    float inputThrottleNitroTime{5}; ///< seconds
    float inputThrottleNitroFilter{0.1f};
    std::int32_t inputThrottleNitroInitialCount{5};
    std::int32_t inputThrottleNitroCount{5};
    std::string inputThrottleNitroSoundNodeName{"sound_nitro"};
    /// Found at start from inputThrottleNitroSoundNodeName.
    engine::Ref<engine::AudioSource> inputThrottleNitroSoundAudioSource;
    float inputThrottleSourceExpK{1.25f};
    float inputThrottleIncrementDecrementStep{0.01f};
    engine::KeyCode inputThrottleKeyForIncrement{engine::KeyCode::R};
    engine::KeyCode inputThrottleKeyForDecrement{engine::KeyCode::T};
    engine::KeyCode inputThrottleKeyFor0p{engine::KeyCode::Delete};
    engine::KeyCode inputThrottleKeyFor10p{engine::KeyCode::Alpha1};
    engine::KeyCode inputThrottleKeyFor20p{engine::KeyCode::Alpha2};
    engine::KeyCode inputThrottleKeyFor30p{engine::KeyCode::Alpha3};
    engine::KeyCode inputThrottleKeyFor40p{engine::KeyCode::Alpha4};
    engine::KeyCode inputThrottleKeyFor50p{engine::KeyCode::Alpha5};
    engine::KeyCode inputThrottleKeyFor60p{engine::KeyCode::Alpha6};
    engine::KeyCode inputThrottleKeyFor70p{engine::KeyCode::Alpha7};
    engine::KeyCode inputThrottleKeyFor80p{engine::KeyCode::Alpha8};
    engine::KeyCode inputThrottleKeyFor90p{engine::KeyCode::Alpha9};
    engine::KeyCode inputThrottleKeyFor100p{engine::KeyCode::Alpha0};
    engine::KeyCode inputThrottleKeyForAfterburner{engine::KeyCode::Space};
    engine::KeyCode inputThrottleKeyForReverse{engine::KeyCode::LeftControl};
    engine::KeyCode inputThrottleKeyForNitro{engine::KeyCode::Tab};
    float inputThrottleKeySmoothFilter{0.05f};
    float inputThrottleGlobalSmoothFilter{1};
    float kThrottle_aft{0};
    float kThrottle_rev{0};
    float kThrottle_ntr{0};
    float kThrottle_ntr_multiplier{1};
    float kThrottle_ntr_time{0}; ///< seconds

    float inputGears_internal{1};
    bool inputGears_internal_enabled{true};
    float inputGears_output{1};
    TAxisSource inputGearsSource{TAxisSource::keys};
    std::string inputGearsSourceAxisName{"Write here the Gears Axisname"};
    float inputGearsSourceExpK{1.25f};
    engine::KeyCode inputGearsKeyForToggle{engine::KeyCode::G};
    float inputGearsKeySmoothFilter{0.01f};
    float inputGearsGlobalSmoothFilter{1};

    float inputFlaps_internal{0};
    bool inputFlaps_internal_enabled{false};
    float inputFlaps_output{0};
    TAxisSource inputFlapsSource{TAxisSource::keys};
    std::string inputFlapsSourceAxisName{"Write here the Flaps Axisname"};
    float inputFlapsSourceExpK{1.25f};
    engine::KeyCode inputFlapsKeyForToggle{engine::KeyCode::F};
    float inputFlapsKeySmoothFilter{0.05f};
    float inputFlapsGlobalSmoothFilter{1};

    float inputBrakes_internal{0};
    float inputBrakes_output{0};
    TAxisSource inputBrakesSource{TAxisSource::keys};
    std::string inputBrakesSourceAxisName{"Write here the Brakes Axisname"};
    float inputBrakesSourceExpK{1.25f};
    engine::KeyCode inputBrakesKeyForIncrement{engine::KeyCode::B};
    float inputBrakesKeySmoothFilter{0.05f};
    float inputBrakesGlobalSmoothFilter{1};

    float inputTrails_internal{0};
    bool inputTrails_internal_enabled{true};
    float inputTrails_output{0};
    TAxisSource inputTrailsSource{TAxisSource::keys};
    std::string inputTrailsSourceAxisName{"Write here the Trails Axisname"};
    float inputTrailsSourceExpK{1.25f};
    engine::KeyCode inputTrailsKeyForToggle{engine::KeyCode::Z};
    float inputTrailsKeySmoothFilter{0.05f};
    float inputTrailsGlobalSmoothFilter{1};

    // ---- Centre of mass, in the aircraft's local frame.
    engine::Vector3 center{};

    // ---- Part lists: 100 slots each once scanned; entries 0 to count - 1 are filled.
    std::vector<engine::Ref<GSurface>> surfaces;
    std::int32_t surfaces_count{0};
    std::vector<std::unique_ptr<LabeledSurfaceDesc>> labeled_surfaces;
    std::int32_t labeled_surfaces_count{0};
    std::vector<engine::Ref<GPivot>> surfacepivots;
    std::int32_t surfacepivots_count{0};
    std::vector<std::unique_ptr<LabeledSurfacePivotDesc>> labeled_surfacepivots;
    std::int32_t labeled_surfacepivots_count{0};
    std::vector<std::unique_ptr<LabeledSurfaceMiscDesc>> labeled_surfacemisc;
    std::int32_t labeled_surfacemisc_count{0};
    std::vector<engine::Ref<GDrive>> surfacedrives;
    std::int32_t surfacedrives_count{0};
    std::vector<std::unique_ptr<LabeledSurfaceDriveDesc>> labeled_surfacedrives;
    std::int32_t labeled_surfacedrives_count{0};
    engine::Vector3 addTrails_value{};
    std::vector<engine::Ref<GTrail>> surfacetrails;
    std::int32_t surfacetrails_count{0};
    std::vector<std::unique_ptr<LabeledSurfaceTrailDesc>> labeled_surfacetrails;
    std::int32_t labeled_surfacetrails_count{0};
    std::int32_t surfacetrails_interval_count{0};

    // ---- Body bounds: box around the surface positions in the aircraft's local frame.
    float body_min_x{0};
    float body_max_x{0};
    float body_min_y{0};
    float body_max_y{0};
    float body_min_z{0};
    float body_max_z{0};
    engine::Vector3 body_center{};
    float body_radius{0};

    // ---- Kinetics.
    TSurfaceMethod kineticsSurfaceMethod{TSurfaceMethod::deltaFilteredWithPropwash};
    float kineticsSurfaceDeltaFilter{0};
    engine::Vector3 kineticsInertiaTensor_original{};
    engine::Vector3 kineticsInertiaTensor_tmp{};
    engine::Vector3 kineticsInertiaTensor_lastValue{};
    engine::Vector3 kineticsInertiaTensor{};
    engine::Vector3 kineticsInertiaTensorScale{1, 1, 1};
    engine::Vector3 kineticsMassRedistribution{1, 1, 1};
    float tmp_x{0};
    float tmp_y{0};
    float tmp_z{0};
    float tmp_xz{0};
    float tmp_x2{1};
    float tmp_y2{1};
    float tmp_z2{1};
    engine::Vector3 tmp_v{};
    engine::Vector3 tmp_v1{};
    engine::Quaternion tmp_q{};

    // ---- Per-element aerodynamics: working copy of the surface being processed.
    float max_magnitude{1};
    float max_magnitude_now{0};
    float airdensity{0};
    float kdrag{0};
    float klift{0};
    engine::Vector3 lift{};
    engine::Vector3 drag{};
    engine::Vector3 lastPosition{};
    engine::Vector3 neg_windspeed{};
    bool surfaceEnableThin{true};
    bool surfaceEnablePositive{true};
    bool surfaceEnableNegative{true};
    bool surfaceEnableXPositive{false};
    bool surfaceEnableYPositive{false};
    bool surfaceEnableZPositive{false};
    bool surfaceEnableXNegative{false};
    bool surfaceEnableYNegative{false};
    bool surfaceEnableZNegative{false};
    TSurfaceBehaviourType behaviourXPositive{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourYPositive{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourZPositive{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourXNegative{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourYNegative{TSurfaceBehaviourType::parent_behaviour};
    TSurfaceBehaviourType behaviourZNegative{TSurfaceBehaviourType::parent_behaviour};
    bool surfaceDebug{false};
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
    float coefficientYLiftWhenXPositiveFlow{0};
    float coefficientZLiftWhenXPositiveFlow{0.1f};
    float coefficientXLiftWhenYNegativeFlow{0};
    float coefficientYLiftWhenXNegativeFlow{0};
    float coefficientZLiftWhenXNegativeFlow{0.1f};
    float coefficientXLiftWhenZPositiveFlow{0};
    float coefficientYLiftWhenZPositiveFlow{0};
    float coefficientZLiftWhenYPositiveFlow{0.1f};
    float coefficientXLiftWhenZNegativeFlow{0};
    float coefficientYLiftWhenZNegativeFlow{0};
    float coefficientZLiftWhenYNegativeFlow{0.1f};
    engine::Ref<engine::Transform> tmp_transform;
    engine::Ref<engine::LineRenderer> tmp_lineRenderer;
    float tmp_propWashFactor{0};
    float tmp_coefficientExponent{0};

    // ---- Debug drawing.
    /// Made at start from the shader "Particles/Additive" (empty when the shader is not there).
    std::shared_ptr<engine::Material> tmp_lineRenderer_material;
    engine::Color kColorStall{1, 1, 0.6f, 0.25f};
    engine::Color kColorRed{0.9f, 0.2f, 0.2f, 0.25f};
    engine::Color kColorGreen{0.2f, 0.9f, 0.2f, 0.25f};
    engine::Color kColorBlue{0.2f, 0.2f, 0.9f, 0.25f};

    // ---- Propwash and filters.
    float kineticsPropwash_internal{0};
    float kineticsPropwashLimit{0.25f};
    float kineticsPropwashMultiplier{1.05f};
    engine::Vector3 kineticsAngularVelocity_lastValue{};
    bool kineticsFiltersEnabled{true};
    float kineticsDragFilter{1};
    float kineticsDragForceByMassUnitLimit{1000000};
    float kineticsLiftFilter{1};
    float kineticsLiftForceByMassUnitLimit{1000000};
    float kineticsAngularVelocityLimit{2};
    float kineticsAngularVelocityFilter{1};

    // ---- Ground effect.
    TGroundEffectType kineticsGroundEffect{TGroundEffectType::none};
    float kineticsGroundEffectForce{0};
    /// Layers the ground probe sees: every layer except 0, 1, 2 and 4.
    std::uint32_t kineticsGroundEffectLayermask{~((1u << 0) | (1u << 1) | (1u << 2) | (1u << 4))};
    float kineticsGroundEffectProbeMinDistance{0.01f};
    float kineticsGroundEffectProbeMaxDistance{20};
    float kineticsGroundEffectMaxValue{10};
    float kineticsGroundEffectCoeficient{0.01f};
    float kineticsGroundEffectCoeficientDistance{10};

    // ---- Gauges.
    float gaugesShaft_output{0};
    float gaugesAltimeter_output{0};
    bool gaugesAltimeterGenerate{true};
    float gaugesVario_output{0};
    float gaugesVario_lastValue{0};
    bool gaugesVarioGenerate{true};
    float gaugesRpm_output{0};
    float gaugesRpm_lastValue{0};
    bool gaugesRpmGenerate{true};
    float gaugesAirspeed_output{0};
    bool gaugesAirspeedGenerate{true};
    float gaugesHeading_output{0};
    bool gaugesHeadingGenerate{true};
    float gaugesGs_output{0};
    float gaugesHGs_output{0};
    engine::Vector3 gaugesGs_lastValue{};
    bool gaugesGsGenerate{true};

    // ---- Drive output.
    engine::Ref<engine::Renderer> engine_renderer;
    float total_engine_force{0};

    // ---- Scale probes: the two points per axis that calcXScale... measure.
    engine::Vector3 calcXScale_xp{0.5f, 0, 0};
    engine::Vector3 calcXScale_xn{-0.5f, 0, 0};
    engine::Vector3 calcYScale_yp{0, 0.5f, 0};
    engine::Vector3 calcYScale_yn{0, -0.5f, 0};
    engine::Vector3 calcZScale_zp{0, 0, 0.5f};
    engine::Vector3 calcZScale_zn{0, 0, -0.5f};

    // ---- Vibrators.
    std::unique_ptr<engine::SeededRandom> vibratorsRnd;
    float vibratorsRndValidFor{0};
    /// vibratorCount slots; each created on first use of its id.
    std::vector<std::unique_ptr<VibratorDesc>> vibrators;
    std::int32_t vibratorCount{16};
    std::int32_t vibratorDefault_subvibratorCount{3};
    std::int32_t vibrator0_subvibratorCount{3};
    std::int32_t vibrator1_subvibratorCount{3};
    std::int32_t vibrator2_subvibratorCount{3};
    std::int32_t vibrator3_subvibratorCount{3};

    // ---- Ground-effect bookkeeping.
    float floor_effect_add{0};
    float floor_effect_ctr{0};
    float total_effect_add{0};
    float total_effect_ctr{0};

    // ---- Per-element scratch.
    std::string ProcessLiftnDragOfElement_kname;
    float ProcessLiftnDragOfElement_klift{0};
    float ProcessLiftnDragOfElement_turbulencex{0};
    float ProcessLiftnDragOfElement_turbulencey{0};
    float ProcessLiftnDragOfElement_turbulencez{0};
    float ProcessLiftnDragOfElement_kturbulencex{0};
    float ProcessLiftnDragOfElement_kturbulencey{0};
    float ProcessLiftnDragOfElement_kturbulencez{0};

    // ---- Drive scratch.
    float prop_v{0};
    float prop_vn{0};
    float prop_vnd{0};
    float prop_s{0};
    float prop_o{0};
    float prop_a{0};
    float prop_a_l{0};
    float prop_a_r{0};
    float prop_a_b{0};
    float engine_force_common_filtered{0};
    float engine_force_pitch_filtered{0};
    float engine_force_roll_filtered{0};
    float engine_force_yaw_filtered{0};
    float engine_force_dumper_filtered{0};
    float overspeed_tmp_z_filtered{0};
    float overspeed_tmp_z_filter{0.45f};
    /// The labelled drive being processed (owned by labeled_surfacedrives).
    LabeledSurfaceDriveDesc* iLabeledSurfaceDriveDesc{nullptr};
    /// The component drive being processed.
    engine::Ref<GDrive> iGDrive;

    // ---- Run state.
    float vibrationLastTime{0};
    bool wasPaused{false};
    std::int32_t simulationFirstFrames{100};
    bool simulationFirstFrames_complete{false};
    bool simulationForcesActive{false};
    float ignoreCrashUntil{0};
    bool isCrashed{false};
    TCrashType crashType{TCrashType::airplane};
    float crashAccelerationFlippedThreshold{0.02f};
    float crashAcceleration1Threshold{9.5f};
    float crashAcceleration1HoldTime{1};
    float crashAcceleration2Threshold{40};
    float crashAcceleration2HoldTime{0.1f};
    float crashAcceleration1HoldTime_count{0};
    float crashAcceleration2HoldTime_count{0};

    // ---- Operations used by the other parts of the flight model.

    /// Writes msg to the information log when globalDebugNodes is set; returns whether it did.
    bool log(std::string_view msg) const;
    /// World distance between the node's two X probe points, divided by globalSimulationScale: the world
    /// size along the node's local X for a node modelled as a unit cube.
    [[nodiscard]] float calcXScale(const engine::GameObject& obj) const;
    [[nodiscard]] float calcYScale(const engine::GameObject& obj) const;
    [[nodiscard]] float calcZScale(const engine::GameObject& obj) const;
    /// The GAircraft on obj or on one of its ancestors at most maxdeep levels up; nullptr when none.
    [[nodiscard]] static GAircraft* findGAircraft(const engine::GameObject* obj, int maxdeep);
    /// Puts the camera points among the misc records in ascending order of node name (ignoring case);
    /// the other records keep their slots.
    void SortCameras();
    /// First pass of the scan: examines the children of e (depth r; 0 for the aircraft's node).
    void FindNodes(engine::GameObject& e, int r);
    /// Second pass of the scan: trails.
    void FindNodes2ndPass(engine::GameObject& e, int r);
    /// Captures the body's inertia tensor (once: only while kineticsInertiaTensor is still zero).
    void StartKinetics();
    /// The rigid body found at start (empty before start or when the node has none).
    [[nodiscard]] engine::Rigidbody* body() const;

    // ---- Surface and drive steps, run once per physics step (g_aircraft_aero.cpp). `vibration` is the
    // step's shake offset, vibrationGet(), which both steps take out of the air velocity.

    /// The drive step: every drive's control values, revolution speed, thrust (applied to the body at
    /// the drive), shaft angle and published named values, then the engine-speed nodes. Runs after
    /// ProcessInput and before ProcessLiftnDrag.
    void ProcessDrives(const engine::Vector3& vibration);
    /// The surface step: air velocity and density, the ground probe, every surface's forces (component
    /// surfaces first, then labelled ones), then a second pass that applies them. Runs after ProcessDrives
    /// and before ProcessPivots.
    void ProcessLiftnDrag(const engine::Vector3& vibration);
    /// Computes one surface's forces into its drag and lift; exactly one of the two is given.
    void ProcessLiftnDragOfElement(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc);
    /// Adds one surface's drag and lift at the surface to the step's sum for the rigid body (unless
    /// forces are off, or the suspension key is held on an aircraft being debugged).
    void ProcessLiftnDragOfElement2ndPass(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc,
                                          engine_access::ForceSum& forces);
    /// Sets every drive's speed to throttleRpmConversionRatio × engine_throttle and its shaft to 0, and
    /// ends any nitro burst (placing an aircraft with a throttle).
    void SetDrives(float engine_throttle);
    /// The basic rotor model of a labelled `rotor_basic` drive, called by the drive step with the drive's
    /// air velocity in tmp_v and its cyclic values f and c (g_aircraft_basic_rotor.cpp, rotor_basic.hpp):
    /// sets the drive's displayed speed, adds four lift forces and a tail force to the body (while forces
    /// are active), damps its angular velocity and, at over-speed, nudges its velocity.
    void ProcessDriveRotorBasic(LabeledSurfaceDriveDesc& drive, float f, float c);

    // ---- Node-name grammar. Prefix and suffix searches; a hit at position 0 counts as absent and the
    // suffix must follow the prefix. The IgnoreCase forms lower-case the name and the key first.

    static bool FindIsSet(std::string_view s, std::string_view prefix, std::string_view suffix);
    static bool FindString(std::string_view s, std::string_view prefix, std::string_view suffix,
                           std::string& value);
    /// A value that is not wholly a finite number reads as 0 (and still counts as found).
    static bool FindFloat(std::string_view s, std::string_view prefix, std::string_view suffix, float& value);
    /// True for "true", "1" or "enabled"; false for any other text.
    static bool FindBool(std::string_view s, std::string_view prefix, std::string_view suffix, bool& value);
    static bool FindIsSetIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix);
    static bool FindStringIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix,
                                     std::string& value);
    static bool FindFloatIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix,
                                    float& value);
    static bool FindBoolIgnoreCase(std::string_view s, std::string_view prefix, std::string_view suffix,
                                   bool& value);
    /// Whether the parameter "_" + id + ":" ... "_" is present (no log line).
    static bool ReplaceIsSetIgnoreCase(std::string_view s, std::string_view id);
    /// The parameter's value, or defaultvalue when absent; a found value is logged through `singleton`.
    static float ReplaceFloatIgnoreCase(std::string_view s, std::string_view id, float defaultvalue);
    static std::string ReplaceStringIgnoreCase(std::string_view s, std::string_view id,
                                               std::string_view defaultvalue);
    /// As the others, but the line goes through the aircraft being assembled (none when it is nullptr).
    static bool ReplaceBoolIgnoreCase(std::string_view s, std::string_view id, bool defaultvalue,
                                      const GAircraft* assembling);

    // ---- Readers of labelled nodes: apply a node name to a record by the rules of each part kind.
    // assembling is the aircraft whose own log lines (and boolean parameters) are written; may be null.

    static void readSurfaceLabel(std::string_view name, LabeledSurfaceDesc& desc,
                                 const GAircraft* assembling);
    static void readPivotLabel(std::string_view name, LabeledSurfacePivotDesc& desc,
                               const GAircraft* assembling);
    /// Sets the flags of the first matching keyword, logs it and reads the keys; false (and nothing
    /// changed) when the name has none of the four keywords.
    static bool readMiscLabel(std::string_view name, LabeledSurfaceMiscDesc& desc,
                              const GAircraft* assembling);
    static void readDriveLabel(std::string_view name, LabeledSurfaceDriveDesc& desc,
                               const GAircraft* assembling);
    static void readTrailLabel(std::string_view name, LabeledSurfaceTrailDesc& desc,
                               const GAircraft* assembling);

    /// Part keywords of each kind (plain, case-sensitive containment).
    [[nodiscard]] static bool isLabeledSurfaceName(std::string_view name);
    [[nodiscard]] static bool isLabeledPivotName(std::string_view name);
    [[nodiscard]] static bool isLabeledMiscName(std::string_view name);
    [[nodiscard]] static bool isLabeledDriveName(std::string_view name);
    [[nodiscard]] static bool isLabeledCenterName(std::string_view name);
    [[nodiscard]] static bool isLabeledTrailName(std::string_view name);

    // ---- Per-step simulation: input channels, pivots and gauges, the physics step and its pauses,
    // inertia shaping, placing, vibration, trails and the crash state. ------------------------------

    /// The physics step: pause check, start-up grace and drop point, then kinetics, input, drives,
    /// surfaces, pivots, trails and the crash measurements, in that order.
    void fixedUpdate() override;
    /// The per-frame pause check: the only path that freezes or frees the body while time stands still.
    void update() override;
    /// Contacts of the aircraft's own colliders count as touching for the crash measurements.
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionStay(const engine::Collision& collision) override;

    /// Applies the simulation and physics pauses; true when this step must be skipped.
    bool checkPausedStatus();
    /// Shapes the body's inertia tensor from the aircraft's extent and the redistribution settings.
    void ProcessKinetics();

    /// The input step: keys, axes, button flags and outside values into the eleven channels.
    void ProcessInput();
    /// The response curve that keeps 0, 0.5 and 1 in place: 0.5 ± 0.5 × |2 (input − 0.5)|^pow.
    [[nodiscard]] static float ProcessInputAxisPow(float input, float pow);
    /// Scales a control value's distance from neutral by the sensitivity, which falls with speed.
    [[nodiscard]] float ProcessInputSensivity(float input, TSensivityChannel channel) const;
    [[nodiscard]] static float ProcessInputAxisClamp(float input, float min, float max);
    /// The pivot step: flight gauges, then every pivot's angle, published and set on its node.
    void ProcessPivots();
    /// Smoke trails: sampling, emission, drift with the wind and the propeller wash, lines.
    void ProcessTrails();
    /// Declares a crash from this step's velocity change (rules in g_aircraft_step.cpp).
    void ProcessCrashMeasurements();

    /// Starts a requested shake (direction and amplitude in world units, duration in real seconds).
    bool vibrationSet(engine::Vector3 direction, float amplitude, float duration, float frequency);
    /// The current shake offset; advances the shake at most once per fixed step of real time.
    engine::Vector3 vibrationGet();
    /// vibration_2 with the fixed step.
    float vibration(int vibratorid);
    /// The random vibrator's value this call (0 for an id outside 0 to vibratorCount − 1).
    float vibration_2(int vibratorid, float deltaTime);

    /// Places the aircraft (Euler angles in degrees); the next physics step is a drop point.
    bool placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed, float newSpeed,
                 bool applyThrottle, float startThrottle);
    bool placeAt(const engine::Transform& reference, bool applySpeed, float newSpeed, bool applyThrottle,
                 float startThrottle);
    bool placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed, float newSpeed);
    bool placeAt(const engine::Transform& reference, bool applySpeed, float newSpeed);
    bool placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed, float newSpeed,
                 bool applyThrottle);
    bool placeAt(const engine::Transform& reference, bool applySpeed, float newSpeed, bool applyThrottle);
    bool placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, bool applySpeed, bool applyThrottle,
                 float startThrottle);
    bool placeAt(const engine::Transform& reference, bool applySpeed, bool applyThrottle,
                 float startThrottle);
    /// applySpeed when |newSpeed| > 0.01; the throttle only when startThrottle lies within 0 to 1.
    bool placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, float newSpeed, float startThrottle);
    bool placeAt(const engine::Transform& reference, float newSpeed, float startThrottle);
    bool placeAt(engine::Vector3 position, engine::Vector3 eulerAngles, float newSpeed);
    bool placeAt(const engine::Transform& reference, float newSpeed);
    bool placeAt(engine::Vector3 position, engine::Vector3 eulerAngles);
    bool placeAt(const engine::Transform& reference);

    /// Suspends the crash measurements for one second of real time.
    void ignore_check_simulation_broken();
    /// Moves every older trail point by delta once, in the next trail step (after a world shift).
    bool addTrails(engine::Vector3 delta);

  private:
    /// The remembered velocity comes from a drop-point step (zero), so its change means nothing.
    bool m_lastVelocityFromDrop{true};
    /// The physics reported a contact of the aircraft's own colliders since the last crash check.
    bool m_touching{false};
    float m_crashFlipped_count{0};
    float m_crashAirborne_count{0}; ///< s since the aircraft last touched anything (touchdown rule)
    /// The aircraft's wheels, gathered at the first crash check (their ground contact counts as touching).
    std::vector<engine::Ref<engine::WheelCollider>> m_wheels;
    bool m_wheelsGathered{false};
    /// The local rotation each pivot was last given (component pivots, then labelled ones).
    std::vector<engine::Quaternion> m_pivotPoses;
    bool m_pivotPosesValid{false};
    /// The aircraft's forward axis for the surfaces of this step (the wash direction), found once.
    engine::Vector3 m_stepForward{0, 0, 1};

    void widenBodyBounds(const engine::GameObject& node);
    void measureSurface(const engine::GameObject& node, SurfaceFields& s) const;
    void setUpTrail(engine::GameObject& node, TrailFields& t);

    engine::Ref<engine::Rigidbody> m_body;
    bool m_assembled{false};
};

/// The same aircraft component under the name older scenes use.
class GSurfaceManager : public GAircraft {
    ENGINE_COMPONENT(GSurfaceManager)
};

} // namespace kex
