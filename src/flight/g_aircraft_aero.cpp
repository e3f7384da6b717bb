// The aircraft's surface step and drive step: they read the scene (node poses, the body's point
// velocities, the ground probe, the wind), hand plain numbers to surface_step and drive_step, and apply
// the resulting forces to the rigid body.

#include "flight/drive_step.hpp"
#include "flight/engine_access.hpp"
#include "flight/filled_parts.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_aircraft_debug.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "flight/g_wind_basic.hpp"
#include "flight/surface_step.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace kex {

namespace {

using engine::Vector3;
using gdrive::TDriveType;
using gsurface::TSurfaceBehaviourType;

constexpr float kNoGround = 1000000000.0f;
constexpr std::size_t kXPositive = static_cast<std::size_t>(aero::Face::XPositive);
constexpr std::size_t kXNegative = static_cast<std::size_t>(aero::Face::XNegative);
constexpr std::size_t kYPositive = static_cast<std::size_t>(aero::Face::YPositive);
constexpr std::size_t kYNegative = static_cast<std::size_t>(aero::Face::YNegative);
constexpr std::size_t kZPositive = static_cast<std::size_t>(aero::Face::ZPositive);
constexpr std::size_t kZNegative = static_cast<std::size_t>(aero::Face::ZNegative);

Vector3 finiteOr(const Vector3& v, const Vector3& fallback) {
    return v.isFinite() ? v : fallback;
}

/// A world vector projected on the right, up and forward axes of a frame turned by rotation (one
/// rotation by the inverse instead of three dot products). A node's world rotation is a unit quaternion,
/// whose inverse is its conjugate: no division needed.
/// Quaternion rotation written out here so the surface step's four rotations per surface inline (the
/// same formula as engine::Quaternion's, so the same bits).
inline Vector3 rotate(const engine::Quaternion& q, const Vector3& v) {
    const Vector3 axis{q.x, q.y, q.z};
    const Vector3 t = Vector3::cross(axis, v) * 2.0f;
    return v + t * q.w + Vector3::cross(axis, t);
}

Vector3 toAxes(const engine::Quaternion& rotation, const Vector3& world) {
    return rotate(engine::Quaternion{-rotation.x, -rotation.y, -rotation.z, rotation.w}, world);
}

/// The part's node and parameter fields, whichever of the two forms it has.
struct SurfacePart {
    engine::GameObject* node{nullptr};
    SurfaceFields* fields{nullptr};
};

SurfacePart resolveSurface(GSurface* gsurf, GAircraft::LabeledSurfaceDesc* gsurfdesc) {
    if (gsurf != nullptr) {
        return {&gsurf->gameObject(), gsurf};
    }
    if (gsurfdesc != nullptr && gsurfdesc->node) {
        return {gsurfdesc->node.get(), gsurfdesc};
    }
    return {};
}

/// Where one of the eighteen shape-dependent coefficients comes from: its table column, the face whose
/// shape picks the row, the surface's own field (used for `custom_shape`), its default and the working
/// copy's field it fills.
struct CoefficientSource {
    float (*lookup)(gsurface::TSurfaceShapeType, std::string_view, gsurface::TSurfaceShapeType,
                    std::string_view, float, float);
    std::size_t face; ///< index into the shapes X+, Y+, Z+, X−, Y−, Z−
    float SurfaceFields::*field;
    float GAircraft::*working;
    float defaultValue;
};

// Lift across X comes from the Y and Z faces' shapes, and so on.
constexpr std::array<CoefficientSource, 18> kCoefficientSources{{
    {gsurface::dragFromTSurfaceShapeTypeV, 0, &SurfaceFields::coefficientXDragWhenXPositiveFlow,
     &GAircraft::coefficientXDragWhenXPositiveFlow, 1.0f},
    {gsurface::dragFromTSurfaceShapeTypeV, 1, &SurfaceFields::coefficientYDragWhenYPositiveFlow,
     &GAircraft::coefficientYDragWhenYPositiveFlow, 1.0f},
    {gsurface::dragFromTSurfaceShapeTypeV, 2, &SurfaceFields::coefficientZDragWhenZPositiveFlow,
     &GAircraft::coefficientZDragWhenZPositiveFlow, 1.0f},
    {gsurface::dragFromTSurfaceShapeTypeV, 3, &SurfaceFields::coefficientXDragWhenXNegativeFlow,
     &GAircraft::coefficientXDragWhenXNegativeFlow, 1.0f},
    {gsurface::dragFromTSurfaceShapeTypeV, 4, &SurfaceFields::coefficientYDragWhenYNegativeFlow,
     &GAircraft::coefficientYDragWhenYNegativeFlow, 1.0f},
    {gsurface::dragFromTSurfaceShapeTypeV, 5, &SurfaceFields::coefficientZDragWhenZNegativeFlow,
     &GAircraft::coefficientZDragWhenZNegativeFlow, 1.0f},
    {gsurface::liftFromTSurfaceShapeTypeH, 1, &SurfaceFields::coefficientXLiftWhenYPositiveFlow,
     &GAircraft::coefficientXLiftWhenYPositiveFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeH, 4, &SurfaceFields::coefficientXLiftWhenYNegativeFlow,
     &GAircraft::coefficientXLiftWhenYNegativeFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeH, 2, &SurfaceFields::coefficientXLiftWhenZPositiveFlow,
     &GAircraft::coefficientXLiftWhenZPositiveFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeH, 5, &SurfaceFields::coefficientXLiftWhenZNegativeFlow,
     &GAircraft::coefficientXLiftWhenZNegativeFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeV, 0, &SurfaceFields::coefficientYLiftWhenXPositiveFlow,
     &GAircraft::coefficientYLiftWhenXPositiveFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeV, 3, &SurfaceFields::coefficientYLiftWhenXNegativeFlow,
     &GAircraft::coefficientYLiftWhenXNegativeFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeV, 2, &SurfaceFields::coefficientYLiftWhenZPositiveFlow,
     &GAircraft::coefficientYLiftWhenZPositiveFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeV, 5, &SurfaceFields::coefficientYLiftWhenZNegativeFlow,
     &GAircraft::coefficientYLiftWhenZNegativeFlow, 0.1f},
    {gsurface::liftFromTSurfaceShapeTypeH, 0, &SurfaceFields::coefficientZLiftWhenXPositiveFlow,
     &GAircraft::coefficientZLiftWhenXPositiveFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeH, 3, &SurfaceFields::coefficientZLiftWhenXNegativeFlow,
     &GAircraft::coefficientZLiftWhenXNegativeFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeH, 1, &SurfaceFields::coefficientZLiftWhenYPositiveFlow,
     &GAircraft::coefficientZLiftWhenYPositiveFlow, 0.0f},
    {gsurface::liftFromTSurfaceShapeTypeH, 4, &SurfaceFields::coefficientZLiftWhenYNegativeFlow,
     &GAircraft::coefficientZLiftWhenYNegativeFlow, 0.0f},
}};

/// The eighteen coefficients into the working copy, each member named at compile time: through a loop
/// over the member pointers every store went through two loads, for every surface every step.
template <std::size_t... I>
void copyCoefficients(GAircraft& a, const SurfaceFields& s, const SurfaceFields::ShapeLookup& cache,
                      std::index_sequence<I...> /*coefficients*/) {
    ((a.*kCoefficientSources[I].working = cache.custom[I] ? s.*kCoefficientSources[I].field : cache.table[I]),
     ...);
}

/// The shape tables looked up again only when a face shape or the parent shape changed: the table
/// answers depend on nothing else (a `custom_shape` face reads the surface's own field every step).
void fillShapeCoefficients(GAircraft& a, SurfaceFields& s) {
    using gsurface::TSurfaceShapeType;
    const std::array<TSurfaceShapeType, 6> shapes{s.shapeXPositive, s.shapeYPositive, s.shapeZPositive,
                                                  s.shapeXNegative, s.shapeYNegative, s.shapeZNegative};
    SurfaceFields::ShapeLookup& cache = s.shapeLookup;
    if (!cache.valid || cache.shapes != shapes || cache.parentShape != a.globalShapeDefaultSurface) {
        const std::array<const std::string*, 6> parameters{
            &s.shapeXPositiveParameter, &s.shapeYPositiveParameter, &s.shapeZPositiveParameter,
            &s.shapeXNegativeParameter, &s.shapeYNegativeParameter, &s.shapeZNegativeParameter};
        const TSurfaceShapeType parent = a.globalShapeDefaultSurface;
        for (std::size_t i = 0; i < kCoefficientSources.size(); ++i) {
            const CoefficientSource& c = kCoefficientSources[i];
            const TSurfaceShapeType shape = shapes[c.face];
            const TSurfaceShapeType resolved = shape == TSurfaceShapeType::parent_shape ? parent : shape;
            cache.custom[i] = resolved == TSurfaceShapeType::custom_shape;
            cache.table[i] = c.lookup(shape, *parameters[c.face], parent,
                                      a.globalShapeDefaultSurfaceParameter, 0.0f, c.defaultValue);
        }
        cache.shapes = shapes;
        cache.parentShape = parent;
        cache.valid = true;
    }
    copyCoefficients(a, s, cache, std::make_index_sequence<kCoefficientSources.size()>{});
}

/// Fills the aircraft's working copy from one surface's fields (one layout for both kinds of surface).
void fillWorkingCopy(GAircraft& a, engine::GameObject& node, SurfaceFields& s) {
    a.tmp_transform = &node.transform();
    // The surface's name is debug text: copied only for an aircraft being debugged.
    if (a.globalDebugNodes) {
        a.ProcessLiftnDragOfElement_kname.assign(node.name());
    }
    a.lastPosition = s.lastPosition;
    a.surfaceEnableThin = s.surfaceEnableThin;
    a.surfaceEnablePositive = s.surfaceEnablePositive;
    a.surfaceEnableNegative = s.surfaceEnableNegative;
    a.surfaceEnableXPositive = s.surfaceEnableXPositive;
    a.surfaceEnableYPositive = s.surfaceEnableYPositive;
    a.surfaceEnableZPositive = s.surfaceEnableZPositive;
    a.surfaceEnableXNegative = s.surfaceEnableXNegative;
    a.surfaceEnableYNegative = s.surfaceEnableYNegative;
    a.surfaceEnableZNegative = s.surfaceEnableZNegative;
    const auto resolve = [&](TSurfaceBehaviourType b) {
        return gsurface::behaviourFromTSurfaceBehaviourType(b, a.globalDefaultBehaviour,
                                                            TSurfaceBehaviourType::default_behaviour);
    };
    a.behaviourXPositive = resolve(s.behaviourXPositive);
    a.behaviourYPositive = resolve(s.behaviourYPositive);
    a.behaviourZPositive = resolve(s.behaviourZPositive);
    a.behaviourXNegative = resolve(s.behaviourXNegative);
    a.behaviourYNegative = resolve(s.behaviourYNegative);
    a.behaviourZNegative = resolve(s.behaviourZNegative);
    a.surfaceDebug = s.surfaceDebug;
    a.cachedXScale = s.cachedXScale;
    a.cachedYScale = s.cachedYScale;
    a.cachedZScale = s.cachedZScale;
    a.cachedXSurface = s.cachedXSurface;
    a.cachedYSurface = s.cachedYSurface;
    a.cachedZSurface = s.cachedZSurface;
    fillShapeCoefficients(a, s);
    a.tmp_lineRenderer = s.lineRenderer;
    a.tmp_propWashFactor = s.propWashFactor;
    a.tmp_coefficientExponent = s.coefficientExponent;
}

/// The plain inputs of the force computation, read from the working copy.
aero::SurfaceFlowInputs flowInputs(const GAircraft& a, const Vector3& localVelocity) {
    using gsurface::laminarFromTSurfaceBehaviourType;
    aero::SurfaceFlowInputs in;
    in.velocity = localVelocity;
    in.exponent = a.tmp_coefficientExponent;
    in.size = {a.cachedXScale, a.cachedYScale, a.cachedZScale};
    in.area = {a.cachedXSurface, a.cachedYSurface, a.cachedZSurface};
    in.enableThin = a.surfaceEnableThin;
    in.enablePositive = a.surfaceEnablePositive;
    in.enableNegative = a.surfaceEnableNegative;
    in.faceEnabled[kXPositive] = a.surfaceEnableXPositive;
    in.faceEnabled[kXNegative] = a.surfaceEnableXNegative;
    in.faceEnabled[kYPositive] = a.surfaceEnableYPositive;
    in.faceEnabled[kYNegative] = a.surfaceEnableYNegative;
    in.faceEnabled[kZPositive] = a.surfaceEnableZPositive;
    in.faceEnabled[kZNegative] = a.surfaceEnableZNegative;
    in.faceLaminar[kXPositive] = laminarFromTSurfaceBehaviourType(a.behaviourXPositive);
    in.faceLaminar[kXNegative] = laminarFromTSurfaceBehaviourType(a.behaviourXNegative);
    in.faceLaminar[kYPositive] = laminarFromTSurfaceBehaviourType(a.behaviourYPositive);
    in.faceLaminar[kYNegative] = laminarFromTSurfaceBehaviourType(a.behaviourYNegative);
    in.faceLaminar[kZPositive] = laminarFromTSurfaceBehaviourType(a.behaviourZPositive);
    in.faceLaminar[kZNegative] = laminarFromTSurfaceBehaviourType(a.behaviourZNegative);
    in.dragCoefficient[kXPositive] = a.coefficientXDragWhenXPositiveFlow;
    in.dragCoefficient[kXNegative] = a.coefficientXDragWhenXNegativeFlow;
    in.dragCoefficient[kYPositive] = a.coefficientYDragWhenYPositiveFlow;
    in.dragCoefficient[kYNegative] = a.coefficientYDragWhenYNegativeFlow;
    in.dragCoefficient[kZPositive] = a.coefficientZDragWhenZPositiveFlow;
    in.dragCoefficient[kZNegative] = a.coefficientZDragWhenZNegativeFlow;
    in.liftCoefficient = {a.coefficientXLiftWhenYNegativeFlow, a.coefficientXLiftWhenYPositiveFlow,
                          a.coefficientXLiftWhenZNegativeFlow, a.coefficientXLiftWhenZPositiveFlow,
                          a.coefficientYLiftWhenXNegativeFlow, a.coefficientYLiftWhenXPositiveFlow,
                          a.coefficientYLiftWhenZNegativeFlow, a.coefficientYLiftWhenZPositiveFlow,
                          a.coefficientZLiftWhenXNegativeFlow, a.coefficientZLiftWhenXPositiveFlow,
                          a.coefficientZLiftWhenYNegativeFlow, a.coefficientZLiftWhenYPositiveFlow};
    in.kdrag = a.kdrag;
    in.klift = a.klift;
    in.groundLift = a.ProcessLiftnDragOfElement_klift;
    in.laminar.enabled = a.globalAnalysisLaminarEnabled;
    in.laminar.laminarLimitAngle = a.globalDefaultLaminarLimitAngle;
    in.laminar.turbulentLimitAngle = a.globalDefaultTurbulentLimitAngle;
    in.laminar.stallLimitAngle = a.globalDefaultStallLimitAngle;
    in.laminar.stallExponent = a.globalAnalysisLaminarStallExponent;
    in.laminar.stallMultiplier = a.globalAnalysisLaminarStallMultiplier;
    return in;
}

aero::GroundEffectInputs groundEffectInputs(const GAircraft& a, float heightAboveGround) {
    aero::GroundEffectInputs ge;
    ge.type = a.kineticsGroundEffect;
    ge.method = a.kineticsSurfaceMethod;
    ge.height = heightAboveGround;
    ge.maxValue = a.kineticsGroundEffectMaxValue;
    ge.coefficient = a.kineticsGroundEffectCoeficient;
    ge.coefficientDistance = a.kineticsGroundEffectCoeficientDistance;
    ge.rotorForce = a.kineticsGroundEffectForce;
    return ge;
}

bool usesPointVelocity(gaircraft::TSurfaceMethod m) {
    return m == gaircraft::TSurfaceMethod::rigidbodyGetPointVelocity ||
           m == gaircraft::TSurfaceMethod::rigidbodyGetPointVelocityWithPropwash;
}

bool usesPropwash(gaircraft::TSurfaceMethod m) {
    return m == gaircraft::TSurfaceMethod::rigidbodyGetPointVelocityWithPropwash ||
           m == gaircraft::TSurfaceMethod::deltaFilteredWithPropwash;
}

/// Velocity from the change of position over one fixed step; zero for a zero-length step.
Vector3 deltaVelocity(const Vector3& position, const Vector3& previous) {
    const float dt = engine::Time::fixedDeltaTime();
    return dt > 0.0f ? (position - previous) / dt : Vector3{};
}

bool isThrottleType(TDriveType t) {
    return t == TDriveType::basic || t == TDriveType::propeller || t == TDriveType::turbofan ||
           t == TDriveType::sin || t == TDriveType::cos;
}

/// Scratch for named-value keys, so publishing does not allocate every step.
std::string& rpmKey(const std::string& name) {
    static std::string key;
    key.assign(name);
    key += ".rpm";
    return key;
}

} // namespace

// ---- Surfaces.

void GAircraft::ProcessLiftnDrag(const engine::Vector3& vibration) {
    const Vector3 here = transform().position();
    m_stepForward = transform().forward();

    // Air, density and the ground below the centre of mass.
    neg_windspeed = -GWindBasic::windAt(here) - vibration;
    airdensity = aero::airDensityAt(height + here.y);
    kdrag = 0.5f * airdensity * globalDragMultiplier;
    klift = 0.5f * airdensity * globalLiftMultiplier;
    Vector3 probe = transform().transformPoint(center);
    probe.y -= kineticsGroundEffectProbeMinDistance;
    if (auto hit = engine_access::raycastDown(probe, kNoGround, kineticsGroundEffectLayermask)) {
        distanceToGround = hit->distance;
        yPositionOfGround = hit->point.y;
    } else {
        distanceToGround = kNoGround;
    }
    // A drop point restarts the speed measurement from here.
    if (GAircraftDropPointVelocity) {
        speed_lastPosition = here;
    }
    stalled_surfaces = 0.0f;
    laminar_surfaces = 0.0f;
    analysis_surfaces = 0.0f;
    total_surfaces = 0.0f;

    // Every force first, then every application.
    const auto components = filledParts(surfaces, surfaces_count);
    const auto labelled = filledParts(labeled_surfaces, labeled_surfaces_count);
    for (const auto& gs : components) {
        if (gs) {
            ProcessLiftnDragOfElement(gs.get(), nullptr);
        }
    }
    for (const auto& desc : labelled) {
        if (desc) {
            ProcessLiftnDragOfElement(nullptr, desc.get());
        }
    }
    if (engine::Rigidbody* rb = body()) {
        engine_access::ForceSum forces(*rb);
        for (const auto& gs : components) {
            if (gs) {
                ProcessLiftnDragOfElement2ndPass(gs.get(), nullptr, forces);
            }
        }
        for (const auto& desc : labelled) {
            if (desc) {
                ProcessLiftnDragOfElement2ndPass(nullptr, desc.get(), forces);
            }
        }
        forces.applyTo(*rb);
    }

    // Share of the analysed area that is stalled; the debug-line scale follows the largest force slowly.
    stall = analysis_surfaces > 0.0f ? stalled_surfaces / analysis_surfaces : 0.0f;
    if (!std::isfinite(stall)) {
        stall = 0.0f;
    }
    max_magnitude = std::max(0.1f, 0.999f * max_magnitude + 0.001f * max_magnitude_now);
}

void GAircraft::ProcessLiftnDragOfElement(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc) {
    const SurfacePart part = resolveSurface(gsurf, gsurfdesc);
    if (part.node == nullptr) {
        return;
    }
    SurfaceFields& surface = *part.fields;
    const engine_access::WorldPose pose = engine_access::poseBelow(transform(), part.node->transform());
    const Vector3 position = pose.position;
    surface.stepPosition = position;
    const float s = globalSimulationScale;
    engine::Rigidbody* rb = body();

    // Scratch and the working copy; a drop point forgets where the surface was.
    drag = {};
    lift = {};
    ProcessLiftnDragOfElement_klift = 1.0f;
    ProcessLiftnDragOfElement_kname.clear();
    if (GAircraftDropPointVelocity) {
        surface.lastPosition = position;
    }
    fillWorkingCopy(*this, *part.node, surface);

    // Wash of the labelled drives on this surface.
    float wash = 0.0f;
    for (const auto& d : filledParts(labeled_surfacedrives, labeled_surfacedrives_count)) {
        if (d == nullptr || !d->bladeWashEnabled || !d->node) {
            continue;
        }
        const engine::Transform& dt = d->node->transform();
        const Vector3 along = toAxes(dt.rotation(), (position - dt.position()) * s);
        const float strength = aero::propWashStrength(along, kineticsPropwashLimit * s);
        wash += aero::propWashTerm(strength, d->bladeWashSpeed, kineticsPropwashMultiplier,
                                   kineticsPropwashLimit);
    }
    kineticsPropwash_internal = std::isfinite(wash * s) ? wash * s : 0.0f;

    // Velocity through the air.
    lastPosition =
        lastPosition * (1.0f - s * kineticsSurfaceDeltaFilter) + position * kineticsSurfaceDeltaFilter * s;
    if (usesPointVelocity(kineticsSurfaceMethod)) {
        tmp_v = (rb != nullptr ? engine_access::pointVelocity(*rb, position) : Vector3{}) + neg_windspeed;
    } else {
        tmp_v = deltaVelocity(position, lastPosition) + neg_windspeed;
    }
    if (usesPropwash(kineticsSurfaceMethod) && kineticsPropwash_internal > 0.0f) {
        tmp_v += m_stepForward * kineticsPropwash_internal * tmp_propWashFactor;
    }

    // Ground effect.
    if (distanceToGround < kineticsGroundEffectProbeMaxDistance) {
        aero::applySurfaceGroundEffect(groundEffectInputs(*this, position.y - yPositionOfGround), tmp_v,
                                       ProcessLiftnDragOfElement_klift);
    }

    // Standing still at a drop point; otherwise back to the model's scale, in the surface's axes.
    // A zero scale would divide by zero; it also makes every applied force zero, so the air reads as still.
    if (GAircraftDropPointVelocity || s == 0.0f) {
        tmp_v = {};
    } else {
        tmp_v = finiteOr(tmp_v / s, Vector3{});
    }
    const engine::Quaternion& rotation = pose.rotation;
    const Vector3 local = toAxes(rotation, tmp_v);
    tmp_x = local.x;
    tmp_y = local.y;
    tmp_z = local.z;

    // Faces, stall analysis, drag, lift and the stall accounting.
    const aero::SurfaceFlowResult r = aero::computeSurfaceFlow(flowInputs(*this, {tmp_x, tmp_y, tmp_z}));
    if (r.analysed[0]) {
        ProcessLiftnDragOfElement_turbulencex = r.turbulence.x;
    }
    if (r.analysed[1]) {
        ProcessLiftnDragOfElement_turbulencey = r.turbulence.y;
    }
    if (r.analysed[2]) {
        ProcessLiftnDragOfElement_turbulencez = r.turbulence.z;
    }
    ProcessLiftnDragOfElement_kturbulencex = r.kturbulence.x;
    ProcessLiftnDragOfElement_kturbulencey = r.kturbulence.y;
    ProcessLiftnDragOfElement_kturbulencez = r.kturbulence.z;
    engine::LineRenderer* line = tmp_lineRenderer.get();
    // The debug line and log are asked for only when they are on: the calls and their arguments for
    // every surface every step cost hundreds of instructions while nothing is drawn or logged.
    const bool drawn = line != nullptr && globalRenderForceVectors;
    if (drawn) {
        aircraft_debug::colourSurfaceLine(*this, line, r.thinAxis, r.kturbulence);
    }
    drag = finiteOr(rotate(rotation, r.drag), Vector3{});
    lift = finiteOr(rotate(rotation, Vector3{0, r.lift, 0}), Vector3{});
    total_surfaces += r.totalArea;
    stalled_surfaces += r.stalledArea;
    laminar_surfaces += r.laminarArea;
    analysis_surfaces += r.analysisArea;

    // The largest force seen so far scales the debug lines.
    for (const float m : {drag.magnitude(), lift.magnitude()}) {
        if (std::isfinite(m)) {
            max_magnitude_now = std::max(max_magnitude_now, m);
        }
    }

    // Per-mass limits (after a teleport, for instance).
    if (simulationForcesActive && globalApplyForceVectors && kineticsFiltersEnabled && rb != nullptr &&
        s != 0.0f) {
        const float dragLimit = rb->mass() * kineticsDragForceByMassUnitLimit / s;
        const float liftLimit = rb->mass() * kineticsLiftForceByMassUnitLimit / s;
        const float dragLength = drag.magnitude();
        const float liftLength = lift.magnitude();
        if (dragLength > dragLimit) {
            drag = finiteOr(drag * (dragLimit / dragLength), Vector3{});
        }
        if (liftLength > liftLimit) {
            lift = finiteOr(lift * (liftLimit / liftLength), Vector3{});
        }
    }

    // Debug line from the surface along its force.
    if (drawn) {
        aircraft_debug::drawSurfaceForce(*this, line, position, drag + lift);
    }

    // Remember the position and smooth the forces into the surface.
    surface.lastPosition = position;
    surface.drag =
        finiteOr(surface.drag * (1.0f - kineticsDragFilter * s) + drag * kineticsDragFilter * s, drag);
    surface.lift =
        finiteOr(surface.lift * (1.0f - kineticsLiftFilter * s) + lift * kineticsLiftFilter * s, lift);

    if (surfaceDebug && globalDebugMore && globalDebugNodes) {
        aircraft_debug::logSurface(*this, part.node->name(), r, {tmp_x, tmp_y, tmp_z}, drag, lift);
    }
}

void GAircraft::ProcessLiftnDragOfElement2ndPass(GSurface* gsurf, LabeledSurfaceDesc* gsurfdesc,
                                                 engine_access::ForceSum& forces) {
    const SurfacePart part = resolveSurface(gsurf, gsurfdesc);
    if (part.node == nullptr || !simulationForcesActive || !globalApplyForceVectors) {
        return;
    }
    // Holding Z suspends the surface forces (they are still computed and drawn), but only on an aircraft
    // being debugged: to a player Z is the smoke-trail toggle, and a held toggle must not drop the
    // aircraft out of the sky.
    if (globalDebugNodes && engine_access::surfaceForcesSuspended()) {
        return;
    }
    const SurfaceFields& surface = *part.fields;
    // The force pass found the surface's position this step; nothing has moved since.
    forces.add((surface.drag + surface.lift) * globalSimulationScale, surface.stepPosition);
}

// ---- Drives.

namespace {

/// The drive's control values: power, cyclic forward and cyclic side, each from its own selector.
struct DriveControls {
    float power{0};
    float forward{0};
    float side{0};
};

/// The air velocity at the drive (only the basic rotor model reads it), back at the model's scale.
Vector3 driveAirVelocity(const GAircraft& a, DriveFields& d, const Vector3& p) {
    const float s = a.globalSimulationScale;
    const engine::Rigidbody* rb = a.body();
    d.lastPosition =
        d.lastPosition * (1.0f - s * a.kineticsSurfaceDeltaFilter) + p * a.kineticsSurfaceDeltaFilter * s;
    Vector3 v;
    if (usesPointVelocity(a.kineticsSurfaceMethod)) {
        v = (rb != nullptr ? engine_access::pointVelocity(*rb, p) : Vector3{}) - a.neg_windspeed;
    } else {
        v = deltaVelocity(p, d.lastPosition) - a.neg_windspeed;
    }
    if (usesPropwash(a.kineticsSurfaceMethod) && a.kineticsPropwash_internal > 0.0f) {
        v += a.transform().forward() * a.kineticsPropwash_internal * a.tmp_propWashFactor;
    }
    if (a.distanceToGround < a.kineticsGroundEffectProbeMaxDistance) {
        aero::applyDriveGroundEffect(groundEffectInputs(a, p.y - a.yPositionOfGround), v);
    }
    if (GAircraft::GAircraftDropPointVelocity || s == 0.0f) {
        return {};
    }
    return finiteOr(v / s, Vector3{});
}

DriveControls driveControls(const GAircraft& a, const DriveFields& d) {
    const aero::ChannelOutputs channels{a.inputThrottle_output, a.inputElevator_output,
                                        a.inputAilerons_output, a.inputRudder_output};
    using By = gdrive::TDrivePowerControlBy;
    const auto pick = [&](By selector, aero::DriveControl control, const std::string& pivotName) {
        const float pivot = selector == By::pivot ? GPivot::getAnyPivot(pivotName) : 0.0f;
        return aero::selectControl(selector, control, d.type, channels, pivot);
    };
    return {
        pick(d.powerControlBy, aero::DriveControl::power, d.powerControlByPivot),
        pick(d.powerCyclicForwardControlBy, aero::DriveControl::cyclicForward,
             d.powerCyclicForwardControlByPivot),
        pick(d.powerCyclicSideControlBy, aero::DriveControl::cyclicSide, d.powerCyclicSideControlByPivot)};
}

aero::DriveThrustInputs thrustInputs(const GAircraft& a, const DriveFields& d, const DriveControls& c,
                                     const Vector3& p) {
    aero::DriveThrustInputs in;
    in.type = d.type;
    in.driveRpm = d.drive_rpm;
    in.driveOutput = d.drive_output;
    in.bladeWashSpeed = d.bladeWashSpeed;
    in.t = c.power;
    in.f = c.forward;
    in.c = c.side;
    in.bladeNumber = d.bladeNumber;
    in.bladeLength = d.bladeLength;
    in.bladeWidthMin = d.bladeWidthMin;
    in.bladeWidthMax = d.bladeWidthMax;
    in.bladeAngleYaw = d.bladeAngleYaw;
    in.bladeAnglePitch = d.bladeAnglePitch;
    in.bladeShapeCoefficient = d.bladeShapeCoefficient;
    in.rotorCollectiveBias = d.rotorCollectiveBias;
    in.rotorCollectiveCoefficient = d.rotorCollectiveCoefficient;
    in.rotorCyclicForwardCoefficient = d.rotorCyclicForwardCoefficient;
    in.rotorCyclicSideCoefficient = d.rotorCyclicSideCoefficient;
    in.rotorAutorotationCoefficient = d.rotorAutorotationCoefficient;
    in.throttleMax = d.throttleMax;
    in.throttleRpmConversionRatio = d.throttleRpmConversionRatio;
    in.throttleRpmConversionFilter = d.throttleRpmConversionFilter;
    in.kdrag = a.kdrag;
    in.inflow = Vector3::dot(a.rigidbodyVelocity - a.neg_windspeed, a.transform().forward());
    in.heightAboveGround = p.y - a.yPositionOfGround;
    return in;
}

/// Thrust by type; keeps the aircraft's drive scratch and the rotor's ground-effect sum.
aero::DriveThrust stepDriveThrust(GAircraft& a, DriveFields& d, const DriveControls& c, const Vector3& p) {
    const aero::DriveThrust out = aero::computeDriveThrust(thrustInputs(a, d, c, p));
    a.prop_v = out.prop_v;
    a.prop_s = out.prop_s;
    a.prop_o = out.prop_o;
    switch (d.type) {
    case TDriveType::rotor:
        a.prop_a_b = out.prop_a_b;
        a.prop_a_l = out.prop_a_l;
        a.prop_a_r = out.prop_a_r;
        [[fallthrough]];
    case TDriveType::propeller:
    case TDriveType::tailrotor:
        a.prop_a = out.prop_a;
        a.prop_vn = out.prop_vn;
        a.prop_vnd = out.prop_vnd;
        break;
    default:
        break;
    }
    // Settings beyond the float range give no thrust rather than an infinite one.
    d.drive_output = std::isfinite(out.driveOutput) ? out.driveOutput : 0.0f;
    d.bladeWashSpeed = std::isfinite(out.bladeWashSpeed) ? out.bladeWashSpeed : 0.0f;
    if (d.type == TDriveType::rotor) {
        const float sum = a.kineticsGroundEffectForce + out.groundEffectTerm;
        if (std::isfinite(sum)) {
            a.kineticsGroundEffectForce = sum;
        }
        d.drive_rpm = out.driveRpm;
    }
    return out;
}

/// Advances the shaft, stops a crashed aircraft's drive, publishes the shaft and speed and adds the
/// drive to the engine total.
void publishShaft(GAircraft& a, DriveFields& d) {
    d.drive_shaft = aero::advanceShaft(d.drive_shaft, d.drive_rpm, engine::Time::fixedDeltaTime());
    if (a.isCrashed) {
        d.drive_rpm = 0.0f;
        d.drive_shaft = 0.0f;
    }
    if (!d.shaftOutputPivotId.empty()) {
        if (d.type == TDriveType::cos) {
            GPivot::setAnyPivot(d.shaftOutputPivotId, std::cos(d.drive_shaft));
        } else if (d.type == TDriveType::sin) {
            GPivot::setAnyPivot(d.shaftOutputPivotId, std::sin(d.drive_shaft));
        } else {
            GPivot::setAnyPivot(d.shaftOutputPivotId, d.drive_shaft);
            GPivot::setAnyPivot(rpmKey(d.shaftOutputPivotId), d.drive_rpm);
        }
    }
    if (a.isCrashed) {
        a.total_engine_force = 0.0f;
    } else if (std::isfinite(a.total_engine_force + d.drive_output)) {
        a.total_engine_force += d.drive_output;
    }
}

/// The rotor resists a change of its axis in proportion to its share of the mass.
void applyRotorGyroscope(GAircraft& a, DriveFields& d, const engine::Transform& t,
                         const engine::Rigidbody& rb) {
    d.rotorGyroscopicCoefficient = aero::gyroscopicCoefficient(rb.mass(), d.bladeMass, d.bladeNumber);
    const Vector3 up = t.up();
    const Vector3 target =
        d.rotorGyroscopicLastUp * d.rotorGyroscopicCoefficient + up * (1.0f - d.rotorGyroscopicCoefficient);
    if (target.isFinite()) {
        a.tmp_q = engine::Quaternion::fromToRotation(up, target);
        // The turn is found between two world directions, so it is applied in the world frame (on the left).
        a.transform().setRotation(a.tmp_q * a.transform().rotation());
    }
    d.rotorGyroscopicLastUp = t.up();
}

/// The drive's forces on the body: a rotor lifts at its four quarters, a tail rotor pushes sideways, the
/// throttle drives push along their axis.
void applyDriveForces(GAircraft& a, DriveFields& d, const engine::Transform& t, const Vector3& p,
                      const aero::DriveThrust& out) {
    engine::Rigidbody* rb = a.body();
    const float s = a.globalSimulationScale;
    const bool active = a.simulationForcesActive && rb != nullptr;
    switch (d.type) {
    case TDriveType::rotor: {
        const float half = d.bladeLength * 0.5f;
        const std::array<Vector3, 4> points{p + t.forward() * half, p - t.forward() * half,
                                            p - t.right() * half, p + t.right() * half};
        for (std::size_t i = 0; i < 4; ++i) {
            a.prop_vnd = out.quarterSpeed[i];
            if (active) {
                engine_access::addForceAtPosition(*rb, t.up() * out.quarterLift[i] * s, points[i]);
            }
        }
        if (rb != nullptr) {
            applyRotorGyroscope(a, d, t, *rb);
        }
        break;
    }
    case TDriveType::tailrotor:
        if (active) {
            engine_access::addForceAtPosition(*rb, t.right() * d.drive_output * s, p);
        }
        break;
    default:
        if (active && isThrottleType(d.type)) {
            engine_access::addForceAtPosition(*rb, t.forward() * d.drive_output * s, p);
        }
        break;
    }
}

/// One drive through the drive step; labelled is the record when the drive is a labelled one.
void processDrive(GAircraft& a, engine::GameObject& node, DriveFields& d,
                  GAircraft::LabeledSurfaceDriveDesc* labelled) {
    engine::Transform& t = node.transform();
    a.tmp_transform = &t;
    const Vector3 p = t.position();
    a.tmp_v = driveAirVelocity(a, d, p);
    const DriveControls c = driveControls(a, d);

    // Revolution speed: the basic rotor model sets its own and applies its own forces.
    if (d.type == TDriveType::rotor_basic) {
        if (labelled != nullptr) {
            a.ProcessDriveRotorBasic(*labelled, c.forward, c.side);
        }
    } else {
        d.drive_rpm = aero::stepDriveRpm(d.type, d.drive_rpm, c.power, d.throttleIdle, d.throttleMax,
                                         d.throttleAfterburner, d.throttleRpmConversionRatio,
                                         d.throttleRpmConversionFilter, a.kThrottle_ntr_multiplier);
    }
    engine::LineRenderer* line = d.lineRenderer.get();
    aircraft_debug::colourDriveLine(a, line, d.type, c.power);
    if (d.type == TDriveType::rotor && labelled == nullptr) {
        aircraft_debug::logRotorControl(a, c.power, c.forward, c.side);
    }
    const aero::DriveThrust out = stepDriveThrust(a, d, c, p);
    publishShaft(a, d);
    applyDriveForces(a, d, t, p, out);
    aircraft_debug::drawDriveLine(a, line, p);
    d.lastPosition = p;
}

} // namespace

void GAircraft::ProcessDrives(const engine::Vector3& vibration) {
    // The drive step keeps the wind's own sign in neg_windspeed.
    total_engine_force = 0.0f;
    neg_windspeed = GWindBasic::windAt(transform().position()) + vibration;
    kineticsGroundEffectForce = 0.0f;

    // Component drives, then labelled drives.
    for (const auto& ref : filledParts(surfacedrives, surfacedrives_count)) {
        if (GDrive* d = ref.get()) {
            iGDrive = d;
            iLabeledSurfaceDriveDesc = nullptr;
            processDrive(*this, d->gameObject(), *d, nullptr);
        }
    }
    for (const auto& ref : filledParts(labeled_surfacedrives, labeled_surfacedrives_count)) {
        LabeledSurfaceDriveDesc* d = ref.get();
        if (d != nullptr && d->node) {
            iGDrive.reset();
            iLabeledSurfaceDriveDesc = d;
            processDrive(*this, *d->node, *d, d);
        }
    }

    // Low-speed and high-speed engine models take turns at their threshold.
    for (const auto& ref : filledParts(labeled_surfacemisc, labeled_surfacemisc_count)) {
        LabeledSurfaceMiscDesc* m = ref.get();
        if (m == nullptr || !m->node) {
            continue;
        }
        if (!m->renderer) {
            m->renderer = engine_access::drawnRenderer(*m->node);
        }
        engine::Renderer* renderer = m->renderer.get();
        engine_renderer = renderer;
        if (renderer == nullptr || (!m->lospeed && !m->hispeed)) {
            continue;
        }
        const float rpm = GPivot::getAnyPivot(rpmKey(m->pivotId));
        renderer->setEnabled(m->lospeed ? rpm < m->rpmThreshold : rpm >= m->rpmThreshold);
    }
}

void GAircraft::SetDrives(float engine_throttle) {
    kThrottle_ntr_multiplier = 1.0f;
    kThrottle_ntr_time = 0.0f;
    const auto reset = [engine_throttle](DriveFields& d) {
        d.drive_shaft = 0.0f;
        d.drive_rpm = d.throttleRpmConversionRatio * engine_throttle;
    };
    for (const auto& d : filledParts(surfacedrives, surfacedrives_count)) {
        if (d) {
            reset(*d);
        }
    }
    for (const auto& d : filledParts(labeled_surfacedrives, labeled_surfacedrives_count)) {
        if (d) {
            reset(*d);
        }
    }
}

} // namespace kex
