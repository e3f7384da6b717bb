/*
 * Runs the trainer aircraft down the city's runway one fixed step at a time and checks where it
 * leaves the ground and how far it strays sideways. The city map supplies the runway's start,
 * direction, length and width, and the glTF import supplies the aircraft with its wheels. The
 * aircraft is placed with its wheels just above the surface, the take-off controls are written
 * before each step, and the loop ends at lift-off or after 60 simulated seconds.
 */
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "game/city_map.hpp"
#include "game/game_components.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace kex {
namespace {

using engine::Vector3;

constexpr float kStep = 0.02f; // 50 steps per second, as the sample flights in content/README.md

class CityRunwayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetFlightStatics();
        engine::Time::setFixedDeltaTime(kStep);
        registerGameComponents();
    }
    void TearDown() override { resetFlightStatics(); }

    engine::Runtime runtime;
};

/// The trainer's take-off of content/README.md: full throttle, flaps 10 degrees, the elevator at 0.653.
void takeOffControls(GAircraft& a) {
    a.inputThrottle_internal = a.inputThrottle_internal2 = a.inputThrottle_output = 1.0f;
    a.inputFlaps_internal = a.inputFlaps_output = 1.0f / 3.0f;
    a.inputElevator_internal = a.inputElevator_output = 0.653f;
    a.inputAilerons_internal = a.inputAilerons_output = 0.5f;
    a.inputRudder_internal = a.inputRudder_output = 0.5f;
    a.inputGears_internal = a.inputGears_output = 1.0f;
    a.inputBrakes_internal = a.inputBrakes_output = 0.0f;
}

TEST_F(CityRunwayTest, TheTrainerLiftsOffBeforeTheRunwaysEndWithoutLeavingIt) {
    const CityMap::LoadResult city = CityMap::load(CityMap::defaultPath());
    ASSERT_TRUE(city.ok()) << city.error;
    const std::optional<Runway> runway = city.city->runway();
    ASSERT_TRUE(runway.has_value());

    const engine::Result<engine::GltfImport> model =
        engine::importGltfFile(std::string(KEX_CONTENT_DIR) + "/aircraft/trainer.gltf");
    ASSERT_TRUE(model.ok()) << model.error();
    ASSERT_EQ(model->roots.size(), 1u);
    engine::GameObject& root = *model->roots[0];
    GAircraft* aircraft = root.getComponent<GAircraft>();
    ASSERT_NE(aircraft, nullptr);
    using Source = GAircraft::TAxisSource;
    for (Source* s :
         {&aircraft->inputThrottleSource, &aircraft->inputElevatorSource, &aircraft->inputAileronsSource,
          &aircraft->inputRudderSource, &aircraft->inputFlapsSource, &aircraft->inputGearsSource,
          &aircraft->inputBrakesSource}) {
        *s = Source::user;
    }
    const auto wheels = root.getComponentsInChildren<engine::WheelCollider>();
    ASSERT_FALSE(wheels.empty());
    // A wheel's lowest point is its centre moved down by suspension travel plus radius, the tyre's
    // bottom with the suspension fully extended. If that lies 1.2 m below the root, the root is
    // placed 1.22 m above the runway's start.
    float lowest = std::numeric_limits<float>::infinity();
    for (const engine::WheelCollider* w : wheels) {
        const engine::Transform& t = w->transform();
        lowest = std::min(
            lowest, (t.transformPoint(w->center()) - t.up() * (w->suspensionDistance() + w->radius())).y);
    }
    const float height = root.transform().position().y - lowest;
    // Heading along the runway: yaw from +Z toward +X.
    const Vector3 dir = runway->direction();
    // A runway along +Z gives a yaw of 0 degrees and one along +X gives 90.
    const float yaw = std::atan2(dir.x, dir.z) * 180.0f / 3.14159265f;
    const Vector3 start = runway->start + dir * 30.0f + Vector3{0, height + 0.02f, 0};
    ASSERT_TRUE(aircraft->placeAt(start, {0.0f, yaw, 0.0f}));

    std::optional<float> liftOff;
    float widest = 0.0f;
    for (int step = 0; step < 60 * 50 && !liftOff; ++step) {
        takeOffControls(*aircraft);
        runtime.step(kStep);
        const Vector3 p = root.transform().position();
        const Vector3 along = p - runway->start;
        // The horizontal cross product with the direction is the distance from the line through
        // the runway's start. With direction (0, 0, 1) and offset (2, 0, 40), across is 2 and the
        // distance along is 40.
        const float across = std::abs(along.x * dir.z - along.z * dir.x);
        widest = std::max(widest, across);
        const bool touching = std::any_of(wheels.begin(), wheels.end(),
                                          [](const engine::WheelCollider* w) { return w->isGrounded(); });
        // Steps 0 to 100, about two seconds, do not count: the wheels start in the air and would
        // otherwise read as an immediate lift-off.
        if (step > 100 && !touching) {
            liftOff = along.x * dir.x + along.z * dir.z;
        }
    }
    ASSERT_TRUE(liftOff.has_value()) << "the trainer never left the ground";
    EXPECT_LT(*liftOff, runway->length - 100.0f) << "lift-off with room to spare before the runway's end";
    EXPECT_GT(*liftOff, 100.0f) << "a real take-off run, not a hop at the start";
    // Half the span comes off the half width, so on a 45 m wide runway the root must stay within
    // 17 m of the line.
    EXPECT_LT(widest, runway->width * 0.5f - 5.5f) << "the wheels stayed on the runway (span 11 m)";
}

} // namespace
} // namespace kex
