/*
 * Loads a sample aircraft, puts its autopilot in one mode and steps the whole flight for 120
 * simulated seconds, checking the state and the commands after each step. A table supplies the
 * mode, the target and the starting state. The controls passed in hold one constant throttle
 * throughout, so steering comes from the controller. Nothing is asserted about reaching the target
 * or ending level.
 */
#include "flight/autopilot.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "flight/tools/headless_flight.hpp"
#include "platform/game_object.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

// The autopilot flying whole sample aircraft for 120 s. Its gains are the controller's own, not tuned
// here: the flights must stay finite with every command in its range, wherever they end up.

namespace {

using kex::GAircraftController;
using kex::HeadlessFlight;
using Type = GAircraftController::TAircraftControllerType;

struct ClosedLoop {
    const char* reason;
    const char* file;
    Type type;
    bool hasTarget;
    engine::Vector3 target;
    float startAltitude; ///< m; 0 starts on the ground
    float startSpeed;    ///< m/s
    float throttle;
};

// NaN and infinities fail along with values outside the closed range from lo to hi. The check does
// not abort the test, so the caller has to stop its own loop.
void expectIn(float v, float lo, float hi, const char* what, double t) {
    EXPECT_TRUE(std::isfinite(v) && v >= lo && v <= hi) << what << " = " << v << " at " << t << " s";
}

TEST(AutopilotClosedLoop, FlightsStayFiniteWithEveryCommandInItsRange) {
    const ClosedLoop cases[] = {
        {"the trainer flying to a point 3 km abeam",
         "autopilot-trainer.gltf",
         Type::airplane_goto,
         true,
         {3000, 300, 0},
         300,
         51.4f,
         1},
        {"the helicopter levelling itself from the ground up",
         "helicopter.gltf",
         Type::helicopter_autolevel,
         false,
         {},
         0,
         0,
         0.14f},
    };
    for (const ClosedLoop& c : cases) {
        SCOPED_TRACE(c.reason);
        auto loaded = HeadlessFlight::load(std::string(KEX_CONTENT_DIR) + "/aircraft/" + c.file, 50.0f);
        ASSERT_TRUE(loaded) << loaded.error();
        std::unique_ptr<HeadlessFlight> flight = std::move(*loaded);
        if (c.startAltitude > 0) {
            flight->startInTheAir(c.startAltitude, c.startSpeed);
        }
        // An asset may already carry a controller; that one is reused with its stored settings,
        // and a new one is added only when there is none.
        auto* controller = flight->root().getComponent<GAircraftController>();
        if (controller == nullptr) {
            controller = &flight->root().addComponent<GAircraftController>();
        }
        controller->type = c.type;
        if (c.hasTarget) {
            engine::GameObject& target = engine::GameObject::create("autopilot target");
            target.transform().setPosition(c.target);
            controller->target.set(&target);
        }
        kex::FlightControls controls;
        controls.throttle = c.throttle;
        // The small margin absorbs rounding in the accumulated time, so a clock reading just under
        // 120 does not cause an extra step.
        while (flight->time() < 120.0 - 1e-9) {
            flight->step(controls);
            const double t = flight->time();
            const kex::FlightSample& s = flight->sample();
            for (float v : {s.position.x, s.position.y, s.position.z, s.airspeed, s.pitch, s.roll}) {
                ASSERT_TRUE(std::isfinite(v)) << "at " << t << " s";
            }
            expectIn(controller->auto_throttle, 0.0f, 0.8f, "auto_throttle", t);
            // Zero is allowed as a throttle command, but any other value has a floor of 0.2: 0.1
            // passes the check above and fails this one.
            if (controller->auto_throttle != 0.0f) {
                expectIn(controller->auto_throttle, 0.2f, 0.8f, "auto_throttle", t);
            }
            expectIn(controller->auto_ailerons, 0, 1, "auto_ailerons", t);
            expectIn(controller->auto_elevator, 0, 1, "auto_elevator", t);
            expectIn(controller->auto_rudder, 0, 1, "auto_rudder", t);
            for (const char* name : {"cailerons", "celevator", "crudder", "cthrottle"}) {
                expectIn(kex::GPivot::getAnyPivot(name), 0, 2, name, t);
            }
            ASSERT_TRUE(std::isfinite(controller->lastBearing) && std::isfinite(controller->lastElevation));
            // Without this a bad value would be reported again on each remaining step. The first
            // failing step ends the whole test, later cases included.
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
}

} // namespace
