/*
 * Runs a model through the real runtime without a window and turns each step into a sample and a
 * running summary. load builds the runtime, the ground and the aircraft; startInTheAir and
 * addCopy, if used, come next; then each step writes the controls, advances the runtime once and
 * calls measure. The flight code's statics are shared by the whole process, and both load and the
 * destructor reset them, so two flights must not be alive together.
 */
#include "flight/tools/headless_flight.hpp"

#include "flight/auxiliaries/gs_gun_aux.hpp"
#include "flight/crash_measurements.hpp"
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/flight_types.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_drive.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/platform_components.hpp"
#include "platform/pose_below.hpp"
#include "platform/quoted_text.hpp"
#include "platform/result.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace kex {

namespace {

/// The ground's layer: one the aircraft's ground probe sees (its mask leaves out 0, 1, 2 and 4).
constexpr int kGroundLayer = 8;
/// Gap left under the lowest wheel when the aircraft is put on the ground.
constexpr float kDropHeight = 0.02f;

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;

float limit01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

/// The lowest point of the aircraft's wheels with the suspension fully out, or of its solid colliders when
/// it has no wheels; +infinity when it has neither.
float lowestPoint(engine::GameObject& root) {
    float lowest = std::numeric_limits<float>::infinity();
    const auto wheels = root.getComponentsInChildren<engine::WheelCollider>();
    for (const engine::WheelCollider* w : wheels) {
        const engine::Transform& t = w->transform();
        // From the mount, down the wheel's own up axis by the full travel plus the radius. An
        // upright mount at 1.0 m with 0.3 m travel and a 0.2 m radius reaches down to 0.5 m.
        const engine::Vector3 bottom =
            t.transformPoint(w->center()) - t.up() * (w->suspensionDistance() + w->radius());
        lowest = std::min(lowest, bottom.y);
    }
    // With wheels present the colliders are not looked at, even if one reaches lower.
    if (!wheels.empty()) {
        return lowest;
    }
    for (const engine::Collider* c : root.getComponentsInChildren<engine::Collider>()) {
        // Triggers do not hold anything up, so they cannot be what the aircraft stands on.
        if (!c->isTrigger()) {
            lowest = std::min(lowest, c->bounds().min().y);
        }
    }
    return lowest;
}

/// Imports the model, makes its root an aircraft whose control channels are written from outside and stands
/// it on the ground at offset (wheels just clear of it; the start-up steps let it settle).
engine::Result<GAircraft*> importAircraft(const std::string& file, const engine::Vector3& offset) {
    const engine::Result<engine::GltfImport> imported = engine::importGltfFile(file);
    if (!imported.ok()) {
        return engine::fail(imported.error());
    }
    const engine::GltfImport& model = imported.value();
    if (model.roots.size() != 1 || !model.roots[0]) {
        return engine::fail(engine::quotedText(file, 200) + ": the default scene has " +
                            std::to_string(model.roots.size()) +
                            " root nodes; an aircraft needs exactly one");
    }
    engine::GameObject& root = *model.roots[0];
    if (root.getComponent<engine::Rigidbody>() == nullptr) {
        return engine::fail(engine::quotedText(file, 200) + ": the root node has no rigid body");
    }
    // An aircraft component that came with the model is kept; otherwise one is added.
    GAircraft* aircraft = root.getComponent<GAircraft>();
    if (aircraft == nullptr) {
        aircraft = &root.addComponent<GAircraft>();
    }
    // A flight log line per step would drown everything else.
    aircraft->globalDebugNodes = false;
    aircraft->globalRenderForceVectors = false;
    // Every control channel is written from outside.
    using Source = GAircraft::TAxisSource;
    aircraft->inputThrottleSource = Source::user;
    aircraft->inputElevatorSource = Source::user;
    aircraft->inputAileronsSource = Source::user;
    aircraft->inputRudderSource = Source::user;
    aircraft->inputFlapsSource = Source::user;
    aircraft->inputGearsSource = Source::user;
    aircraft->inputBrakesSource = Source::user;
    // Measured at the imported pose, before the move below, which depends on it.
    const float lowest = lowestPoint(root);
    if (!std::isfinite(lowest)) {
        return engine::fail(engine::quotedText(file, 200) +
                            ": the aircraft has neither wheels nor colliders to stand on");
    }
    // Cancels the model's own height: a lowest point at -0.8 m raises the root by 0.82 m and so
    // ends 0.02 m above the ground, plus any height in offset.
    root.transform().setPosition(root.transform().position() + offset +
                                 engine::Vector3{0, kDropHeight - lowest, 0});
    return aircraft;
}

// Sets the internal and the output value of each channel together, so the two agree. Throttle is
// the exception: its output takes the value as given, while the internals are limited to 0 to 1,
// so 1.2 is written as 1.2 and 1.0.
void writeControls(GAircraft& a, const FlightControls& c) {
    a.inputThrottle_output = c.throttle;
    a.inputThrottle_internal = limit01(c.throttle);
    a.inputThrottle_internal2 = limit01(c.throttle);
    a.inputElevator_internal = a.inputElevator_output = c.elevator;
    a.inputAilerons_internal = a.inputAilerons_output = c.ailerons;
    a.inputRudder_internal = a.inputRudder_output = c.rudder;
    a.inputFlaps_internal = a.inputFlaps_output = c.flaps;
    a.inputGears_internal = a.inputGears_output = c.gear;
    a.inputBrakes_internal = a.inputBrakes_output = c.brakes;
}

} // namespace

// hz must be above 0, since the step length is 1 / hz. The runtime is created and the component
// types are registered before the ground and the model are made. On an error the half-built flight
// is destroyed on return, which also resets the statics.
engine::Result<std::unique_ptr<HeadlessFlight>> HeadlessFlight::load(const std::string& file, float hz) {
    std::unique_ptr<HeadlessFlight> flight(new HeadlessFlight());
    flight->m_hz = hz;
    flight->m_file = file;
    resetFlightStatics();
    flight->m_runtime = std::make_unique<engine::Runtime>();
    // The same length that step() passes to the runtime, so that one call corresponds to one
    // physics step.
    engine::Time::setFixedDeltaTime(1.0f / hz);
    engine::registerPlatformComponents();
    registerFlightComponents();

    engine::GameObject& ground = engine::GameObject::create("ground");
    ground.setLayer(kGroundLayer);
    ground.addComponent<engine::PlaneCollider>();

    engine::Result<GAircraft*> imported = importAircraft(file, {});
    if (!imported) {
        return engine::fail(imported.error());
    }
    GAircraft* aircraft = *imported;
    engine::GameObject& root = aircraft->gameObject();
    // Lift-off and clearing distances are measured from here; startInTheAir moves the point.
    flight->m_start = root.transform().position();
    flight->m_root = &root;
    flight->m_aircraft = aircraft;
    // Collected once, as measure() needs the wheels on every step. The references can become empty
    // later, and measure() skips those.
    for (engine::WheelCollider* w : root.getComponentsInChildren<engine::WheelCollider>()) {
        flight->m_wheels.emplace_back(w);
    }
    flight->m_summary.onSkids = flight->m_wheels.empty();
    for (GSGunAux* gun : root.getComponentsInChildren<GSGunAux>(true)) {
        flight->m_guns.emplace_back(gun);
    }
    flight->m_summary.hasGuns = !flight->m_guns.empty();
    flight->m_runtime->system<engine::InputSystem>().registerVirtualButton(kFireButton);
    return flight;
}

// The runtime goes first, so that whatever its teardown leaves in the statics is cleared
// afterwards.
HeadlessFlight::~HeadlessFlight() {
    m_runtime.reset();
    resetFlightStatics();
}

// Adds another aircraft from the same file. It receives the same controls as the first in every
// step, but measure() does not look at it.
engine::Result<void> HeadlessFlight::addCopy(const engine::Vector3& offset) {
    engine::Result<GAircraft*> copy = importAircraft(m_file, offset);
    if (!copy) {
        return engine::fail(copy.error());
    }
    m_copies.emplace_back(*copy);
    return {};
}

// Meant to be called before the first step. altitude is added to the standing position, so 1500
// puts the lowest point 1500.02 m up. The speed is only stored here; step() applies it when the
// start-up steps are over.
void HeadlessFlight::startInTheAir(float altitude, float speed) {
    engine::Transform& t = m_root->transform();
    t.setPosition(t.position() + engine::Vector3{0, altitude, 0});
    // Keeps the heading and levels pitch and roll.
    const engine::Vector3 angles = t.eulerAngles();
    t.setEulerAngles({0, angles.y, 0});
    m_start = t.position();
    // Held where it is until the start-up steps are over: nothing to settle on up there.
    if (engine::Rigidbody* body = m_aircraft->body()) {
        body->setIsKinematic(true);
    }
    m_airStartSpeed = speed;
}

void HeadlessFlight::step(const FlightControls& c) {
    // The step that ends the start-up steps is the first one flown: place the aircraft before it.
    if (m_airStartSpeed && m_aircraft->simulationFirstFrames <= 0) {
        const engine::Transform& t = m_root->transform();
        m_aircraft->placeAt(t.position(), t.eulerAngles(), true, *m_airStartSpeed, true, limit01(c.throttle));
        // Emptied so that the aircraft is placed only once.
        m_airStartSpeed.reset();
    }
    // Written before the runtime advances, so this step already flies with them.
    writeControls(*m_aircraft, c);
    for (const engine::Ref<GAircraft>& copy : m_copies) {
        if (GAircraft* a = copy.get()) {
            writeControls(*a, c);
        }
    }
    // Fed only when they change, so a window that feeds the real pointer keeps it between changes.
    engine::InputSystem& input = m_runtime->system<engine::InputSystem>();
    const bool button = c.button >= 0.5f;
    // m_pointerFed forces the first feed even when the wanted values equal the initial ones.
    if (!m_pointerFed || c.pointerX != m_pointerX || c.pointerY != m_pointerY || button != m_buttonHeld) {
        // Pixels, y up from the bottom, as the window feeds them.
        const engine::Vector2 pointer{c.pointerX * static_cast<float>(engine::Screen::width()),
                                      c.pointerY * static_cast<float>(engine::Screen::height())};
        input.setMouse(pointer, button ? 1u : 0u);
        m_pointerFed = true;
        m_pointerX = c.pointerX;
        m_pointerY = c.pointerY;
        m_buttonHeld = button;
    }
    const bool fire = c.fire >= 0.5f;
    // Only changes are passed on: fire held at 1 for ten steps gives one press, and the first step
    // below 0.5 gives the release.
    if (fire != m_fireHeld) {
        if (fire) {
            input.pressVirtualButton(kFireButton);
        } else {
            input.releaseVirtualButton(kFireButton);
        }
        m_fireHeld = fire;
    }
    m_runtime->step(1.0f / m_hz);
    // Counted before measure(), which derives the time from it.
    ++m_steps;
    measure();
}

// Has to run exactly once per step: it adds up ground time step by step and compares with the
// climb of the previous call.
void HeadlessFlight::measure() {
    GAircraft& a = *m_aircraft;
    const engine::Transform& t = m_root->transform();
    FlightSample& s = m_sample;
    // Divided from the step count rather than summed, so no error builds up: step 3000 at 50 Hz is
    // 60 s.
    s.time = static_cast<double>(m_steps) / static_cast<double>(m_hz);
    s.position = t.position();

    float lowest = std::numeric_limits<float>::infinity();
    bool grounded = false;
    for (const engine::Ref<engine::WheelCollider>& ref : m_wheels) {
        const engine::WheelCollider* w = ref.get();
        if (w == nullptr) {
            continue;
        }
        // The wheel's centre hangs its extension below its mount along the wheel node's up: only the
        // height is wanted, so neither the drawn pose (steer and spin turns) nor the node's three axes
        // are built; the up axis's height is 1 - 2(x² + z²) of the node's unit rotation. The mount is
        // composed on the aircraft's pose: the physics step just moved it, and refreshing the wheel's
        // transforms would cost more than the whole measurement.
        const engine::WorldPose mount = engine::poseBelow(t, w->transform(), w->center());
        const engine::Quaternion q = mount.rotation;
        const float upY = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        // Compression shortens the travel: 0.3 m of suspension pressed in by 0.1 m leaves the
        // wheel's centre 0.2 m below its mount.
        const float extension = w->suspensionDistance() - w->compression();
        const float centreY = mount.position.y - upY * extension;
        lowest = std::min(lowest, centreY - w->radius());
        grounded = grounded || w->isGrounded();
    }
    // Without wheels there is no contact to ask for, so a lowest collider point under 5 cm counts
    // as standing on the ground.
    if (m_wheels.empty()) {
        lowest = lowestPoint(*m_root);
        grounded = lowest < 0.05f;
    }
    s.altitude = lowest;
    s.onGround = grounded;
    s.airspeed = a.gaugesAirspeed_output;
    const engine::Rigidbody* body = a.body();
    // Saved before it is overwritten. On the step of a touchdown the ground may already have
    // stopped the sink, so the value from the step before is the one reported.
    m_lastClimb = s.climb;
    s.climb = body != nullptr ? body->velocity().y : 0.0f;
    s.groundSpeed = 0.0f;
    if (body != nullptr) {
        const engine::Vector3 v = body->velocity();
        s.groundSpeed = std::sqrt(v.x * v.x + v.z * v.z);
    }
    const engine::Vector3 f = t.forward();
    const engine::Vector3 r = t.right();
    const engine::Vector3 u = t.up();
    // Rounding can push the component slightly past 1, where asin would return NaN.
    s.pitch = std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kDegrees;
    // Positive with the right wing down: a right axis at height -0.5 and an up axis at 0.866 give
    // 30 degrees. Once the up axis points below the horizon the result passes 90.
    s.roll = std::atan2(-r.y, u.y) * kDegrees;
    // 0 along +z and 90 along +x. atan2 gives -180 to 180, and the next line turns -90 into 270.
    float heading = std::atan2(f.x, f.z) * kDegrees;
    s.heading = heading < 0.0f ? heading + 360.0f : heading;
    s.revolutions = 0.0f;
    const DriveFields* drive = nullptr;
    // The first labelled drive is preferred; the first of the plain list is used only when there
    // is none.
    if (a.labeled_surfacedrives_count > 0 && a.labeled_surfacedrives[0]) {
        drive = a.labeled_surfacedrives[0].get();
    } else if (a.surfacedrives_count > 0) {
        drive = a.surfacedrives[0].get();
    }
    if (drive != nullptr) {
        s.revolutions = drive->drive_rpm;
        m_revolutionsOf = std::string(gdrive::fromTDriveType(drive->type));
    }
    s.throttle = a.inputThrottle_output;
    s.crashed = a.isCrashed;

    // Summary.
    FlightSummary& sum = m_summary;
    // The guns keep running totals, so the sums start from zero on every step; otherwise earlier
    // shots would be counted again.
    sum.shots = sum.impacts = sum.explosions = 0;
    for (const engine::Ref<GSGunAux>& ref : m_guns) {
        if (const GSGunAux* gun = ref.get()) {
            sum.shots += gun->shots;
            sum.impacts += gun->impacts;
            sum.explosions += gun->explosions;
        }
    }
    // Straight-line distance over the ground from the start, with height left out; not the length
    // of the path flown.
    const auto along = [&] {
        const engine::Vector3 d = s.position - m_start;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    // Standing counts only after the start-up steps. A lift-off needs it, so being released in the
    // air is not taken for one.
    if (a.simulationFirstFrames_complete && grounded) {
        m_stoodOnWheels = true;
    }
    // Only the first lift-off is kept; a bounce or a second take-off does not change it.
    if (!sum.liftOffTime && m_stoodOnWheels && !grounded) {
        sum.liftOffTime = s.time;
        sum.liftOffDistance = along();
        sum.liftOffAirspeed = s.airspeed;
    }
    if (sum.liftOffTime && !sum.clearTime && s.altitude >= kClearHeight) {
        sum.clearTime = s.time;
        sum.clearDistance = along();
    }
    // Taken once, at the first step to reach 60 s; the margin allows for rounding in the time.
    if (!sum.climbAt60 && s.time >= 60.0 - 1e-9) {
        sum.climbAt60 = s.climb;
    }
    sum.maxAltitude = std::max(sum.maxAltitude, s.altitude);
    sum.maxAirspeed = std::max(sum.maxAirspeed, s.airspeed);
    if (s.crashed && !sum.crashTime) {
        sum.crashTime = s.time;
    }
    // The figures below leave out the start-up steps, in which the aircraft is still settling. A
    // crash in that phase has already been recorded above.
    if (!a.simulationFirstFrames_complete) {
        return;
    }
    const double step = 1.0 / static_cast<double>(m_hz);
    if (grounded) {
        sum.groundTime += step;
        sum.maxGroundSpeedTouching = std::max(sum.maxGroundSpeedTouching, s.groundSpeed);
        // m_airborneSince holds the time of the last step on the ground, or -1 while standing.
        // Last contact at 10.00 s and the next at 10.50 s make 0.50 s, which must exceed
        // kAirborneSeconds by half a step, so short hops over bumps are not listed as touchdowns.
        if (m_airborneSince >= 0.0 && s.time - m_airborneSince >= kAirborneSeconds + step / 2) {
            sum.touchdowns.push_back({s.time, -m_lastClimb, s.groundSpeed, s.pitch, s.roll, s.crashed,
                                      -m_lastClimb > crash::kHardLandingSink});
        }
        m_airborneSince = -1.0;
    } else if (m_airborneSince < 0.0) {
        // One step back is the last moment on the ground: at 50 Hz, first seen airborne at 10.02 s
        // gives 10.00 s.
        m_airborneSince = s.time - step;
    }
    // A crash can be flagged some steps after the contact that caused it; within one second it is
    // still credited to the latest touchdown.
    if (!sum.touchdowns.empty() && s.crashed && s.time - sum.touchdowns.back().time <= 1.0) {
        sum.touchdowns.back().crashed = true;
    }
    sum.maxPitchUp = std::max(sum.maxPitchUp, s.pitch);
    // Stored as a positive angle: a pitch of -12 counts as 12 down.
    sum.maxPitchDown = std::max(sum.maxPitchDown, -s.pitch);
    sum.maxBank = std::max(sum.maxBank, std::fabs(s.roll));
    // Past 90 degrees of roll the aircraft's up axis points below the horizon. Only the first such
    // moment is kept.
    if (!sum.invertedTime && std::fabs(s.roll) > 90.0f) {
        sum.invertedTime = s.time;
    }
}

} // namespace kex
