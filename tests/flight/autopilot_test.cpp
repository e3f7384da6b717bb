/*
 * Checks the autopilot controller one step at a time against values worked out by hand, then
 * inside a running scene. The first fixture disables the aircraft and the controller and calls
 * start() and step() itself, so the writes of a single call can be read back from the controller,
 * the aircraft and the global named values. Filters, outputs and named values persist between
 * steps, so a test rebuilds the fixture, resets fields or relies on the carry-over. The last
 * fixture leaves both components enabled, which shows when a controller write survives the
 * aircraft's own input step.
 */
#include "flight/autopilot.hpp"
#include "flight/auxiliaries/gs_camera_aux.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "platform/ui/text.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <locale>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using kex::GAircraft;
using kex::GAircraftController;
using kex::GPivot;
using Type = GAircraftController::TAircraftControllerType;

constexpr float kUnset = -7.0f; // a named value the step must leave alone reads this

/// A plane whose controller step the test runs itself, from a known state: outputs, control positions and
/// named values all distinct, so a value copied from the wrong channel shows.
class Autopilot : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        plane = &GameObject::create("plane");
        body = &plane->addComponent<engine::Rigidbody>();
        body->setUseGravity(false); // the tests never step physics: the body only carries a velocity
        aircraft = &plane->addComponent<GAircraft>();
        // Disabled, so the values set below stay as they are until a controller step writes them.
        aircraft->setEnabled(false);
        aircraft->globalDebugNodes = false;
        aircraft->inputAilerons_output = 0.3f;
        aircraft->inputElevator_output = 0.6f;
        aircraft->inputRudder_output = 0.45f;
        aircraft->inputThrottle_output = 0.7f;
        aircraft->inputAilerons_internal = 0.4f;
        aircraft->inputElevator_internal = 0.55f;
        aircraft->inputRudder_internal = 0.52f;
        aircraft->inputThrottle_internal = 0.2f;
        aircraft->kThrottle_aft = 0.1f;
        // Named values are reached through static calls and not through the plane, so each set-up
        // overwrites them. A row that expects kUnset then proves that the mode did not write that
        // name.
        for (const char* name : {"cailerons", "celevator", "crudder", "cthrottle"}) {
            GPivot::setAnyPivot(name, kUnset);
        }
        controller = &plane->addComponent<GAircraftController>();
        // With the component disabled, the test calls start() here and step() later. The aircraft
        // is already on the object by now; a controller without one only warns and does nothing.
        controller->setEnabled(false);
        controller->start();
    }

    /// Every value a step may write, by a short name: "ap." controller fields, "ac." aircraft fields,
    /// "pv." named values, "st." what the status line shows.
    [[nodiscard]] float read(const std::string& name) const {
        // The table is rebuilt on each call, so a value read after step() is the current one.
        const GAircraftController& c = *controller;
        const GAircraft& a = *aircraft;
        const std::vector<std::pair<std::string, float>> values = {
            {"ap.auto_ailerons", c.auto_ailerons},
            {"ap.auto_ailerons_filtered", c.auto_ailerons_filtered},
            {"ap.auto_elevator", c.auto_elevator},
            {"ap.auto_elevator_filtered", c.auto_elevator_filtered},
            {"ap.auto_rudder", c.auto_rudder},
            {"ap.auto_rudder_filtered", c.auto_rudder_filtered},
            {"ap.auto_rudder_target", c.auto_rudder_target},
            {"ap.auto_throttle", c.auto_throttle},
            {"ap.auto_throttle_filtered", c.auto_throttle_filtered},
            {"ap.auto_throttle_target", c.auto_throttle_target},
            {"ac.inputAilerons_output", a.inputAilerons_output},
            {"ac.inputElevator_output", a.inputElevator_output},
            {"ac.inputRudder_output", a.inputRudder_output},
            {"ac.inputThrottle_output", a.inputThrottle_output},
            {"ac.inputAilerons_internal", a.inputAilerons_internal},
            {"ac.inputElevator_internal", a.inputElevator_internal},
            {"ac.inputRudder_internal", a.inputRudder_internal},
            {"ac.inputThrottle_internal", a.inputThrottle_internal},
            {"ac.gears", a.inputGears_internal_enabled ? 1.0f : 0.0f},
            {"ac.flaps", a.inputFlaps_internal_enabled ? 1.0f : 0.0f},
            {"pv.cailerons", GPivot::getAnyPivot("cailerons")},
            {"pv.celevator", GPivot::getAnyPivot("celevator")},
            {"pv.crudder", GPivot::getAnyPivot("crudder")},
            {"pv.cthrottle", GPivot::getAnyPivot("cthrottle")},
            {"st.bearing", c.lastBearing},
            {"st.elevation", c.lastElevation},
            {"st.pitch", c.lastAttitude.x},
            {"st.yaw", c.lastAttitude.y},
            {"st.roll", c.lastAttitude.z},
        };
        for (const auto& [n, v] : values) {
            if (n == name) {
                return v;
            }
        }
        // A misspelled name fails twice: here, and again in EXPECT_NEAR, which a NaN can't
        // satisfy.
        ADD_FAILURE() << "no value named " << name;
        return NAN;
    }

    // The scene owns these objects. The mode table runs SetUp again for each row, which replaces
    // all four pointers, so none may be kept across a rebuild.
    GameObject* plane{nullptr};
    engine::Rigidbody* body{nullptr};
    GAircraft* aircraft{nullptr};
    GAircraftController* controller{nullptr};
};

// One value to check after the step. The name is a key understood by Autopilot::read, and its
// prefix also picks the tolerance.
struct Expect {
    const char* name;
    float value;
};

// The state before one controller step and the values after it. A row lists only the values it is
// about, so a change elsewhere goes unnoticed unless its name is added to expected.
struct ModeCase {
    const char* reason;
    // A plain integer, so that rows can hold 10 and -1, which lie outside the named modes; it is
    // cast to the enum just before the step.
    std::int32_t type;
    // Pitch, yaw and roll in degrees. Rows use values such as 350 to check that the wrapped form
    // drives the command: in mode 1 a roll of 350 counts as -10, and the ailerons get 0.5 + 0.01 ×
    // -10 = 0.4.
    Vector3 attitude;
    // Mode 2 takes its pitch from the flight path, with a climb negative: {0, 1, 10} gives
    // -atan(1/10), about -5.71 degrees. At zero velocity the attitude pitch is used instead, so
    // 357 reads as -3 and the elevator command is 0.65 + 0.1 × -3 = 0.35.
    Vector3 velocity;
    Vector3 position;
    bool hasTarget;
    Vector3 target;
    // Pixels on the 1280 by 720 screen passed to step(), so {640, 360} is the centre. In mode 5
    // the point {960, 540} gives an aileron command of 0.5 + 320/1280 = 0.75 and an elevator
    // command of 1.5, so commands in that mode are not held to 1.
    Vector2 pointer;
    bool button;
    // Decides gear and flaps in the target modes: at exactly 100 both flags stay on, at 100.01
    // both are off. Without a target even 150 leaves the gear flag on, because the mode does
    // nothing.
    float speed;
    // Scales the aileron gain of the target modes. A roll term of 9 degrees gives 0.5 + 0.01 × 9 =
    // 0.59 at a limit of 45, and 0.5 + 0.02 × 9 = 0.68 at 90.
    float rollLimit;
    // Turns the bearing into a roll term: a target at {300, 100, 300} seen from {0, 100, 0} bears
    // 45 degrees, and 45 × 0.2 = 9.
    float yawMultiplier;
    // Applied to the elevation after that has been limited to pitchLimit, 25 by default. An
    // elevation of 45 becomes 25, 25 × 0.1 = 2.5 is added to the pitch, and the elevator command
    // is 0.65 + 0.1 × 2.5 = 0.9.
    float pitchMultiplier;
    // Starting value of auto_rudder_target, which in mode 1 closes a tenth of the gap to the yaw
    // in a step, going the short way round. With the yaw at -10, a start of 200 counts as -160,
    // the gap is 150 and the new target is -160 + 15 = -145.
    float headingTarget;
    std::vector<Expect> expected;
};

// Feeds each row through exactly one step() on a newly built plane. The filters start at zero, so
// after that step a filtered value is a hundredth of its command: 0.01 × 0.55 = 0.0055.
TEST_F(Autopilot, EveryModeWritesItsHandComputedValues) {
    const Vector3 level{0, 0, 0};
    // A level flight path has zero pitch, so the 0.65 expected for the elevator in target rows at
    // equal height is the constant term alone.
    const Vector3 ahead{0, 0, 50};
    const Vector2 centre{640, 360};
    // Bypass-like rows check that nothing but the mirrored named values changes.
    const std::vector<Expect> mirrored = {
        {"pv.cailerons", 0.3f},
        {"pv.celevator", 0.6f},
        {"pv.crudder", 0.45f},
        {"pv.cthrottle", 0.7f},
        {"ac.inputAilerons_output", 0.3f},
        {"ac.inputThrottle_output", 0.7f},
        {"ac.inputAilerons_internal", 0.4f},
        {"ap.auto_ailerons", 0},
        {"ap.auto_throttle_target", 0},
        {"st.pitch", 0},
        {"st.bearing", 0},
    };
    // Mode 1 mixes raw commands into the outputs: ailerons 0.8 × 0.3 + 0.2 × 0.4 = 0.32. Mode 2
    // mixes filtered commands with weights that differ by channel: ailerons 0.8 × 0.3 + 0.2 ×
    // 0.0055 = 0.2411, elevator 0.3 × 0.6 + 0.7 × 0.0035 = 0.18245, throttle 0.6 × 0.7 + 0.4 ×
    // 0.002 = 0.4208. Touch control averages the old output with the pointer's share of the
    // screen, so at the top edge the elevator gets 0.5 × 0.6 + 0.5 × 1 = 0.8.
    const ModeCase cases[] = {
        {"bypass mirrors the outputs",
         0,
         {10, 30, 5},
         ahead,
         {0, 50, 0},
         true,
         {0, 50, 500},
         centre,
         true,
         50,
         45,
         1.5f,
         2,
         0,
         mirrored},
        {"type 10 flies as bypass",
         10,
         {10, 30, 5},
         ahead,
         {0, 50, 0},
         true,
         {0, 50, 500},
         centre,
         true,
         50,
         45,
         1.5f,
         2,
         0,
         mirrored},
        {"type -1 flies as bypass",
         -1,
         {10, 30, 5},
         ahead,
         {0, 50, 0},
         true,
         {0, 50, 500},
         centre,
         true,
         50,
         45,
         1.5f,
         2,
         0,
         mirrored},
        {"helicopter levels and mixes 80/20 into the pilot's input",
         1,
         {10, 1, 350},
         ahead,
         {0, 50, 0},
         false,
         {},
         centre,
         false,
         50,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_ailerons", 0.4f},
          {"ap.auto_elevator", 0.6f},
          {"ap.auto_rudder_target", 0.1f},
          {"ap.auto_rudder", 0.14f},
          {"ap.auto_throttle_target", 0.5f},
          {"ap.auto_throttle", 0.2f},
          {"ap.auto_ailerons_filtered", 0},
          {"pv.cailerons", 0.32f},
          {"pv.celevator", 0.6f},
          {"pv.crudder", 0.388f},
          {"pv.cthrottle", 0.5f},
          {"ac.inputAilerons_internal", 0.32f},
          {"ac.inputElevator_internal", 0.6f},
          {"ac.inputRudder_internal", 0.388f},
          {"ac.inputThrottle_output", 0.68f},
          {"st.pitch", 10},
          {"st.yaw", 1},
          {"st.roll", -10}}},
        {"the held heading crosses the wrap toward the current yaw",
         1,
         {10, 350, 0},
         ahead,
         {0, 50, 0},
         false,
         {},
         centre,
         false,
         50,
         45,
         1.5f,
         2,
         200,
         {{"ap.auto_rudder_target", -145}, {"ap.auto_rudder", 0}, {"st.yaw", -10}}},
        {"a stationary aircraft takes its attitude pitch",
         2,
         {357, 30, 5},
         {0, 0, 0},
         {0, 20, 0},
         false,
         {},
         centre,
         false,
         0,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_ailerons", 0.55f},
          {"ap.auto_elevator", 0.35f},
          {"ap.auto_rudder_target", 0.3f},
          {"ap.auto_rudder", 0},
          {"ap.auto_throttle", 0.2f},
          {"ap.auto_ailerons_filtered", 0.0055f},
          {"ap.auto_elevator_filtered", 0.0035f},
          {"ap.auto_throttle_filtered", 0.002f},
          {"pv.cailerons", 0.2411f},
          {"pv.celevator", 0.18245f},
          {"pv.crudder", 0.45f},
          {"pv.cthrottle", 0.4208f},
          {"ac.inputAilerons_internal", 0.4f},
          {"ac.inputThrottle_output", 0.7f},
          {"st.pitch", -3}}},
        {"a climb reads as a negative flight-path pitch",
         2,
         {0, 30, 5},
         {0, 1, 10},
         {0, 20, 0},
         false,
         {},
         centre,
         false,
         0,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_elevator", 0.0789406863f},
          {"pv.celevator", 0.1805525848f},
          {"st.pitch", -5.7105931375f}}},
        {"target dead ahead and level: levelling terms, full throttle at any height",
         3,
         level,
         ahead,
         {0, 100, 0},
         true,
         {0, 100, 500},
         centre,
         false,
         50,
         45,
         1.5f,
         2,
         0,
         {{"st.bearing", 0},
          {"st.elevation", 0},
          {"ap.auto_ailerons", 0.5f},
          {"ap.auto_elevator", 0.65f},
          {"ap.auto_rudder", 0.5f},
          {"ap.auto_throttle", 0.2f},
          {"pv.cailerons", 0.241f},
          {"pv.celevator", 0.18455f},
          {"pv.crudder", 0.45f},
          {"pv.cthrottle", 1},
          {"ac.inputThrottle_output", 1},
          {"ac.inputAilerons_output", 0.3f},
          {"ac.gears", 1},
          {"ac.flaps", 1}}},
        {"1000 below the held height: throttle command at its ceiling",
         3,
         level,
         ahead,
         {0, -1000, 0},
         true,
         {0, -1000, 500},
         centre,
         false,
         100,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_throttle", 0.8f}, {"ap.auto_throttle_target", -10}, {"ac.gears", 1}, {"ac.flaps", 1}}},
        {"1000 above the held height: throttle command at its floor; gear and flaps lock above 100",
         3,
         level,
         ahead,
         {0, 1000, 0},
         true,
         {0, 1000, 500},
         centre,
         false,
         100.01f,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_throttle", 0.2f}, {"ac.gears", 0}, {"ac.flaps", 0}}},
        {"elevation to the target, limited, adds to pitch",
         3,
         level,
         ahead,
         {0, 100, 0},
         true,
         {0, 200, 100},
         centre,
         false,
         50,
         45,
         1.5f,
         0.1f,
         0,
         {{"st.elevation", 45}, {"st.pitch", 2.5f}, {"ap.auto_elevator", 0.9f}}},
        {"bearing to the target banks the aircraft",
         3,
         level,
         ahead,
         {0, 100, 0},
         true,
         {300, 100, 300},
         centre,
         false,
         50,
         45,
         0.2f,
         2,
         0,
         {{"st.bearing", 45}, {"st.roll", 9}, {"ap.auto_ailerons", 0.59f}}},
        {"rollLimit 90 doubles the target modes' aileron gain",
         3,
         level,
         ahead,
         {0, 100, 0},
         true,
         {300, 100, 300},
         centre,
         false,
         50,
         90,
         0.2f,
         2,
         0,
         {{"ap.auto_ailerons", 0.68f}}},
        {"rollLimit leaves the other modes alone",
         1,
         {10, 1, 350},
         ahead,
         {0, 50, 0},
         false,
         {},
         centre,
         false,
         50,
         90,
         1.5f,
         2,
         0,
         {{"ap.auto_ailerons", 0.4f}}},
        {"airplaned_goto writes gear and flaps only",
         4,
         level,
         ahead,
         {0, 100, 0},
         true,
         {0, 100, 500},
         centre,
         false,
         150,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_elevator_filtered", 0.0065f},
          {"pv.cailerons", kUnset},
          {"pv.cthrottle", kUnset},
          {"ac.inputThrottle_output", 0.7f},
          {"ac.gears", 0},
          {"ac.flaps", 0}}},
        {"airplanep_goto copies the named values back into the outputs",
         9,
         level,
         ahead,
         {0, 100, 0},
         true,
         {0, 100, 500},
         centre,
         false,
         50,
         45,
         1.5f,
         2,
         0,
         {{"ac.inputAilerons_output", 0.241f},
          {"ac.inputElevator_output", 0.18455f},
          {"ac.inputRudder_output", 0.45f},
          {"ac.inputThrottle_output", 1}}},
        {"target modes without a target do nothing",
         3,
         level,
         ahead,
         {0, 100, 0},
         false,
         {},
         centre,
         false,
         150,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_throttle_target", 0}, {"pv.cthrottle", kUnset}, {"ac.gears", 1}}},
        {"pointer steering, pointer up and right at the limits",
         5,
         level,
         ahead,
         {0, 100, 0},
         true,
         {0, 100, 500},
         {960, 540},
         false,
         50,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_ailerons", 0.75f},
          {"ap.auto_ailerons_filtered", 0.0075f},
          {"ac.inputAilerons_internal", 0.20375f},
          {"ap.auto_elevator", 1.5f},
          {"ap.auto_elevator_filtered", 0.015f},
          {"ac.inputElevator_internal", 0.2825f},
          {"ac.inputRudder_internal", 0.582f},
          {"ac.inputThrottle_output", 0.7f},
          {"pv.cthrottle", kUnset}}},
        {"pointer steering without a target does nothing",
         5,
         level,
         ahead,
         {0, 100, 0},
         false,
         {},
         {960, 540},
         false,
         50,
         45,
         1.5f,
         2,
         0,
         {{"ap.auto_ailerons", 0}, {"ac.inputAilerons_internal", 0.4f}}},
        {"pointer into control positions, throttle on the button",
         6,
         level,
         ahead,
         {0, 100, 0},
         false,
         {},
         {960, 180},
         true,
         50,
         45,
         1.5f,
         2,
         0,
         {{"ac.inputElevator_internal", 0.275f},
          {"ac.inputAilerons_internal", 0.525f},
          {"ac.inputThrottle_output", 1},
          {"pv.cthrottle", kUnset}}},
        {"fast autolevel at the origin measures toward a zero vector",
         7,
         level,
         ahead,
         {0, 0, 0},
         false,
         {},
         centre,
         false,
         50,
         45,
         1.5f,
         2,
         0,
         {{"st.bearing", 0},
          {"st.elevation", 0},
          {"ap.auto_ailerons", 0.5f},
          {"ac.inputAilerons_internal", 0.2025f},
          {"ap.auto_elevator", 0.75f},
          {"ac.inputElevator_internal", 0.27875f},
          {"ac.inputRudder_internal", 0.51f}}},
        {"touch control at the centre, button released",
         8,
         level,
         ahead,
         {0, 100, 0},
         false,
         {},
         centre,
         false,
         50,
         45,
         1.5f,
         2,
         0,
         {{"ac.inputElevator_output", 0.55f},
          {"ac.inputAilerons_output", 0.4f},
          {"ac.inputThrottle_output", 0},
          {"ac.inputElevator_internal", 0.55f},
          {"pv.celevator", kUnset}}},
        {"touch control at the corner, button held",
         8,
         level,
         ahead,
         {0, 100, 0},
         false,
         {},
         {1280, 720},
         true,
         50,
         45,
         1.5f,
         2,
         0,
         {{"ac.inputElevator_output", 0.8f},
          {"ac.inputAilerons_output", 0.65f},
          {"ac.inputThrottle_output", 1}}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.reason);
        // The test framework has already run SetUp once and will run TearDown once at the end.
        // Cycling both here keeps the calls paired and gives each row fresh filters, outputs and
        // named values. The target is created afterwards, so that it belongs to the new scene.
        GameObject::destroyImmediate(*plane);
        TearDown();
        SetUp();
        GameObject* target = nullptr;
        if (c.hasTarget) {
            target = &GameObject::create("target");
            target->transform().setPosition(c.target);
            controller->target.set(target);
        }
        plane->transform().setPositionAndRotation(c.position, Quaternion::euler(c.attitude));
        body->setVelocity(c.velocity);
        aircraft->speed = c.speed;
        controller->type = static_cast<Type>(c.type);
        controller->rollLimit = c.rollLimit;
        controller->yawMultiplier = c.yawMultiplier;
        controller->pitchMultiplier = c.pitchMultiplier;
        controller->auto_rudder_target = c.headingTarget;
        // The whole state has to be in place before this call. SetUp has already run start(), so
        // the target was assigned directly and not looked up by name.
        controller->step({c.pointer, {1280, 720}, c.button});
        for (const Expect& e : c.expected) {
            // Angles come out of the engine's rotation and acos in single precision: a few 1e-6 degrees.
            const float tolerance = std::string(e.name).starts_with("st.") ? 2e-5f : 1e-6f;
            EXPECT_NEAR(read(e.name), e.value, tolerance) << e.name;
        }
        // SetUp makes only the plane, so a row that created a target removes it itself.
        if (target != nullptr) {
            GameObject::destroyImmediate(*target);
        }
    }
}

// Covers directions without length. A target at the aircraft, or straight above or below it,
// leaves no horizontal vector to take a bearing from, and a vertical climb does the same for the
// flight path. Only finiteness is asked for. The fixture is not rebuilt between cases, so a NaN
// stored in one can also show up in later ones.
TEST_F(Autopilot, ZeroVectorGeometryKeepsEveryCommandFinite) {
    struct Case {
        const char* reason;
        std::int32_t type;
        Vector3 velocity;
        Vector3 target;
    };
    const Case cases[] = {
        {"vertical climb", 2, {0, 30, 0}, {}},
        {"target straight above", 3, {0, 0, 30}, {0, 500, 0}},
        {"target straight below", 3, {0, 0, 30}, {0, -500, 0}},
        {"target at the aircraft", 9, {0, 0, 30}, {0, 0, 0}},
        {"vertical climb toward a target", 3, {0, 30, 0}, {0, 0, 0}},
        {"level mode at the origin", 7, {0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        GameObject& target = GameObject::create("target");
        target.transform().setPosition(c.target);
        controller->target.set(&target);
        // With the plane at the origin and unrotated, each target position is also the offset from
        // the aircraft.
        plane->transform().setPositionAndRotation({}, Quaternion::identity());
        body->setVelocity(c.velocity);
        controller->type = static_cast<Type>(c.type);
        // Filters and control positions feed the next step, so a bad stored value gets further
        // steps in which to spread into the values checked below.
        for (int i = 0; i < 3; ++i) {
            controller->step({});
        }
        for (float v : {controller->lastBearing, controller->lastElevation, controller->auto_ailerons,
                        controller->auto_elevator, controller->auto_rudder, controller->auto_throttle,
                        aircraft->inputAilerons_output, aircraft->inputElevator_output,
                        aircraft->inputThrottle_output, aircraft->inputAilerons_internal,
                        aircraft->inputElevator_internal, aircraft->inputRudder_internal}) {
            EXPECT_TRUE(std::isfinite(v));
        }
        GameObject::destroyImmediate(target);
    }
}

// Covers the defaults and two ways of setting the mode, which treat 10 and -1 differently: a field
// visitor stores them as they are, while parseType refuses them.
TEST_F(Autopilot, FieldsKeepTheStoredTypeAndTheirDefaults) {
    GAircraftController fresh;
    EXPECT_EQ(fresh.type, Type::bypass);
    EXPECT_EQ(fresh.targetNodeName, "Write here the Target Node Name");
    EXPECT_FLOAT_EQ(fresh.pitchLimit, 25);
    EXPECT_FLOAT_EQ(fresh.yawMultiplier, 1.5f);
    EXPECT_FLOAT_EQ(fresh.auto_throttle_filter_coeficient, 0.01f);

    // A visitor writing the type as a file would: out-of-range values are kept as stored.
    struct SetType : engine::FieldVisitorBase {
        int value;
        explicit SetType(int v) : value(v) {}
        // Enum fields with another name are left alone. The write to f.value has to reach the
        // controller's own member by the time fields() returns, because the check reads that
        // member directly.
        void field(std::string_view name, engine::EnumField& f) override {
            if (name == "type") {
                f.value = value;
            }
        }
    };
    for (int v : {10, -1, 5}) {
        SetType set(v);
        fresh.fields(set);
        EXPECT_EQ(static_cast<int>(fresh.type), v);
    }

    Type t{};
    EXPECT_TRUE(GAircraftController::parseType("airplane_goto", t));
    EXPECT_EQ(t, Type::airplane_goto);
    EXPECT_TRUE(GAircraftController::parseType("8", t));
    EXPECT_EQ(t, Type::basic_touch_control);
    // Empty text, numbers outside the range, a digit with trailing text and part of a name are
    // each refused.
    for (const char* bad : {"", "10", "-1", "3x", "goto"}) {
        EXPECT_FALSE(GAircraftController::parseType(bad, t)) << bad;
    }
}

TEST_F(Autopilot, WithoutAnAircraftOneWarningThenNothing) {
    GameObject& lone = GameObject::create("lone");
    auto& c = lone.addComponent<GAircraftController>();
    c.setEnabled(false);
    // Capturing begins before start(), so the count of one covers start() and both steps together;
    // a warning repeated on each step would raise it.
    engine::LogCapture log;
    c.start();
    c.type = Type::basic_touch_control;
    c.step({});
    c.step({});
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(c.statusText().empty());
}

TEST_F(Autopilot, StartFindsTheTargetByName) {
    GameObject& named = GameObject::create("Runway Beacon");
    controller->targetNodeName = "Runway Beacon";
    // SetUp ran start() with the default name. This second call does the lookup again, so the
    // object and the name must both be in place before it.
    controller->start();
    EXPECT_EQ(controller->target.get(), &named);
}

/// A "," decimal point for every stream and C function that honours the global locale.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Reads the line from the Text that the camera component's autopilotmeter refers to. Decimals must
// be written with a point even while the global locale asks for a comma.
TEST_F(Autopilot, StatusLineForEveryAttitudeFormUnderAnyLocale) {
    GameObject& meter = GameObject::create("meter");
    auto& text = meter.addComponent<engine::Text>();
    // Added after SetUp ran start(), so the controller has to pick up the camera during step().
    auto& cam = plane->addComponent<kex::GSCameraAux>();
    cam.setEnabled(false);
    cam.autopilotmeter.set(&meter);

    // The new locale takes ownership of the facet, so this allocation needs no delete. The
    // previous global locale is put back at the end; the checks in between use EXPECT, which does
    // not return early, so a mismatch can't skip the restore.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
    struct Case {
        const char* reason;
        std::int32_t type;
        Vector3 attitude;
        const char* expected;
    };
    const char* head = "AUTOPILOT / AUTOLEVEL / this module is still in alpha state, use with caution!: (";
    // Each tail gives bearing and elevation, then pitch, yaw and roll to one decimal, then the
    // aileron and elevator commands. In the target row, bearing 45 × 0.2 gives roll 9.0 and
    // ailerons 0.59. The row after it shows bearing 0 again, so the 45 is not carried over.
    const Case cases[] = {
        {"wrapped angles", 1, {0, 0, 350}, "0, 0) (0.0, 0.0, -10.0) -- 0.4, 0.5; 0 == 0"},
        {"after the target terms", 3, {0, 0, 0}, "45, 0) (0.0, 0.0, 9.0) -- 0.59, 0.65; 0 == 0"},
        {"raw angles", 7, {0, 0, 350}, "0, 0) (0.0, 0.0, 350.0) -- 0.3333333, 0.75; 0 == 0"},
        {"bypass shows zeros", 0, {10, 1, 350}, "0, 0) (0.0, 0.0, 0.0) -- 0, 0; 0 == 0"},
    };
    GameObject& target = GameObject::create("target");
    target.transform().setPosition({300, 100, 300});
    controller->target.set(&target);
    controller->yawMultiplier = 0.2f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // The plane is not rebuilt between rows here, so the commands and filters left by the
        // previous mode are cleared to keep a row independent of the order.
        controller->auto_ailerons = 0;
        controller->auto_elevator = 0;
        controller->auto_rudder_target = 0;
        controller->auto_ailerons_filtered = 0;
        controller->auto_elevator_filtered = 0;
        plane->transform().setPositionAndRotation({0, 100, 0}, Quaternion::euler(c.attitude));
        body->setVelocity({0, 0, 50});
        controller->type = static_cast<Type>(c.type);
        controller->step({});
        EXPECT_EQ(text.text(), std::string(head) + c.expected);
    }
    std::locale::global(before);
}

TEST_F(Autopilot, PointerModesLogOnlyWithDebugNodes) {
    controller->type = Type::airplane_fast_autolevel;
    {
        // This capture is scoped to end before the second one begins. The effect of its step on
        // the filter and the control positions remains.
        engine::LogCapture log;
        controller->step({});
        EXPECT_TRUE(log.texts().empty());
    }
    aircraft->globalDebugNodes = true;
    engine::LogCapture log;
    controller->step({});
    ASSERT_EQ(log.texts().size(), 1u);
    // The first number is the aileron control position after two steps, the silent one included.
    // Step one gives 0.5 × 0.4 + 0.5 × 0.005 = 0.2025; then the filter moves from 0.005 to
    // 0.00995, and step two gives 0.5 × 0.2025 + 0.5 × 0.00995 = 0.106225.
    EXPECT_EQ(log.texts()[0], "0.106225 // 0.5 // 0 // 0");
}

} // namespace

namespace {

/// A whole aircraft stepped by the runtime: the controller's writes pass through the aircraft's input step
/// and reach its elevator pivot in the same physics step only where the channel's source is `user`.
class AutopilotInFlight : public kex::test::AircraftScene {
  protected:
    // Unlike the fixture above, this one leaves both components enabled and calls neither start()
    // nor step() on the controller; runtime.step() drives them.
    void SetUp() override {
        AircraftScene::SetUp();
        plane = &GameObject::create("plane");
        // Kinematic, so gravity and forces do not move the plane while the runtime steps physics.
        plane->addComponent<engine::Rigidbody>().setIsKinematic(true);
        GameObject& node = kex::test::childNode(*plane, "elevator");
        auto& pivot = node.addComponent<GPivot>();
        // The name under which the test reads this pivot's angle back through getAnyPivot.
        pivot.id = "elev";
        pivot.ch1Source = GPivot::TAxisSource::elevator;
        // An elevator output from 0 to 1 maps linearly onto -20 to 20 degrees, so a centred 0.5
        // gives 0.
        pivot.ch1PivotAngleWhenMin = -20.0f;
        pivot.ch1PivotAngleWhenMax = 20.0f;
        aircraft = &plane->addComponent<GAircraft>();
        aircraft->globalDebugNodes = false;
        controller = &plane->addComponent<GAircraftController>();
        // The pointer at the screen's top: the touch mode pulls the elevator toward 1.
        runtime.system<engine::InputSystem>().setMousePosition({640, 720});
    }

    GameObject* plane{nullptr};
    GAircraft* aircraft{nullptr};
    GAircraftController* controller{nullptr};
};

// Both cases give the same touch command and differ only in the elevator's source, so the angle
// tells whether the controller's write was kept or replaced.
TEST_F(AutopilotInFlight, TouchWriteReachesThePivotOnlyWithAUserSource) {
    struct Case {
        const char* reason;
        GAircraft::TAxisSource source;
        float angle;
    };
    const Case cases[] = {
        // Output 0.5 × 0.5 + 0.5 × 1 = 0.75 stands: -20 + 40 × 0.75.
        {"user source keeps the controller's output", GAircraft::TAxisSource::user, 10.0f},
        // The input step replaces the output from the (centred) axis.
        {"axis source recomputes the output", GAircraft::TAxisSource::inv_axis, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        aircraft->inputElevatorSource = c.source;
        // The previous case's step has changed these, so both start again from the centre.
        aircraft->inputElevator_output = 0.5f;
        aircraft->inputElevator_internal = 0.5f;
        controller->type = GAircraftController::TAircraftControllerType::basic_touch_control;
        // One step has to carry the whole chain, from the controller's write through the
        // aircraft's input step to the pivot's angle.
        runtime.step(0.02f);
        EXPECT_NEAR(GPivot::getAnyPivot("elev"), c.angle, 1e-4f);
        // The throttle is not part of the comparison and only has to stay finite.
        EXPECT_TRUE(std::isfinite(aircraft->inputThrottle_output));
    }
}

} // namespace
