/*
 * Builds a bare helicopter, a rigidbody root with one rotor child, and checks the numbers its
 * drive produces. The fixture makes the root; each test adds a rotor node, then the GAircraft
 * component, and only then starts stepping. A labelled drive stays idle for the first 100 steps,
 * so tests that need a turning rotor step past that point. Where a single call has to be seen
 * alone, the test writes the body or aircraft state by hand and calls ProcessDrives itself.
 */
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_drive.hpp"
#include "flight/g_pivot.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// The basic rotor model behind the drive step: which drives run it, what it leaves in the drive and the
// aircraft, and the rotation damping it applies to the body.

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GAircraft;

// The pointers are filled in order: root and body by SetUp, aircraft by assemble, so aircraft is
// null until a test has called that.
class RotorBasicDrive : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        root = &GameObject::create("heli");
        root->setLayer(2);
        body = &root->addComponent<engine::Rigidbody>();
        body->setMass(5000.0f);
        body->setUseGravity(false); // nothing to stand on: keep it where it is
    }

    // The position is set after parenting, so it is relative to the root: {0, 1.9, 0} puts the
    // rotor 1.9 m above it.
    GameObject& child(const std::string& name, Vector3 position) {
        GameObject& go = GameObject::create(name);
        go.setLayer(2);
        go.transform().setParent(&root->transform(), false);
        go.transform().setLocalPosition(position);
        return go;
    }
    // Each test calls this after its rotor child exists and before the first step.
    GAircraft& assemble() {
        aircraft = &root->addComponent<GAircraft>();
        aircraft->globalDebugNodes = false;
        aircraft->inputThrottleSource = GAircraft::TAxisSource::user;
        return *aircraft;
    }

    GameObject* root{nullptr};
    engine::Rigidbody* body{nullptr};
    GAircraft* aircraft{nullptr};
};

TEST_F(RotorBasicDrive, LabelledDriveRunsUpAfterTheGraceAndPublishesItsSpeed) {
    child("rotor_drive_preset:attackHelicopter_", {0, 1.9f, 0});
    assemble();
    // Step 100 still leaves the drive at zero and step 101 is the first to move it, so the two
    // counts pin the exact length of the wait.
    steps(100);
    const GAircraft::LabeledSurfaceDriveDesc& d = *aircraft->labeled_surfacedrives[0];
    EXPECT_EQ(d.drive_rpm, 0.0f) << "no spin during the start-up steps";
    EXPECT_EQ(d.poweredFactor, 0.0f);
    steps(1);
    EXPECT_FLOAT_EQ(d.poweredFactor, 0.005f);
    // 0.005 of 700 rpm is 3.5 rpm. The shaft counts turns, so 3.5 / 60 turns per second over a
    // 0.02 s step adds about 0.00117.
    EXPECT_FLOAT_EQ(d.drive_rpm, 0.005f * 700.0f);
    EXPECT_FLOAT_EQ(d.drive_shaft, 3.5f / 60.0f * 0.02f);
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("drive1"), d.drive_shaft);
    EXPECT_FLOAT_EQ(kex::GPivot::getAnyPivot("drive1.rpm"), d.drive_rpm);
    EXPECT_EQ(d.drive_output, 0.0f) << "the model leaves the output alone";
    steps(1000);
    EXPECT_NEAR(d.drive_rpm, 700.0f, 5.0f);
}

TEST_F(RotorBasicDrive, ComponentDriveOfTheSameTypeOnlyTurnsItsShaft) {
    GameObject& node = child("rotor", {0, 1.9f, 0});
    kex::GDrive& drive = node.addComponent<kex::GDrive>();
    drive.type = kex::gdrive::TDriveType::rotor_basic;
    drive.drive_rpm = 600.0f;
    assemble();
    steps(150);
    EXPECT_EQ(drive.poweredFactor, 0.0f);
    EXPECT_EQ(drive.drive_rpm, 600.0f);
    // 600 rpm is 10 turns a second, and 150 steps last 3 s, which makes 30 turns. Every step
    // counts, so this shaft has no start-up wait; the tolerance covers rounding that builds up
    // over the additions.
    EXPECT_NEAR(drive.drive_shaft, 150 * 600.0f / 60.0f * 0.02f, 0.01f);
    EXPECT_EQ(aircraft->engine_force_common_filtered, 0.0f);
}

TEST_F(RotorBasicDrive, DampsRotationEveryStepWithOrWithoutForces) {
    child("rotor_drive_preset:attackHelicopter_", {0, 1.9f, 0});
    assemble();
    // One step is well inside the start-up, so forces are still off. The assertion stops the test
    // otherwise, because the damping would then not be shown for the forces-off case.
    steps(1);
    ASSERT_FALSE(aircraft->simulationForcesActive);
    body->setAngularVelocity({0.5f, 1.0f, -2.0f});
    aircraft->ProcessDrives({});
    const Vector3 w = body->angularVelocity();
    // Each axis shrinks by 100 / 105, about 0.952: 0.5 becomes 0.476 and -2 becomes -1.905. No
    // physics step is needed to see it.
    EXPECT_NEAR(w.x, 0.5f * 100.0f / 105.0f, 1e-6f);
    EXPECT_NEAR(w.y, 1.0f * 100.0f / 105.0f, 1e-6f);
    EXPECT_NEAR(w.z, -2.0f * 100.0f / 105.0f, 1e-6f);
}

TEST_F(RotorBasicDrive, LeavesTheAirflowAndGroundLiftInTheAircraftScratch) {
    child("rotor_drive_preset:attackHelicopter_", {0, 1.9f, 0});
    assemble();
    aircraft->kineticsSurfaceMethod = GAircraft::TSurfaceMethod::rigidbodyGetPointVelocity;
    aircraft->kineticsGroundEffect = GAircraft::TGroundEffectType::helicoptersoft;
    steps(101);
    body->setVelocity({3, -4, 12});
    // Written after the last step, so no later step can replace these values before the direct
    // call.
    aircraft->distanceToGround = 1.0f;
    aircraft->yPositionOfGround = root->transform().position().y + 1.9f; // the hub at ground height
    aircraft->ProcessDrives({});
    // The drive's point velocity (within the body's slight turning, 1.9 m above its centre).
    EXPECT_NEAR(aircraft->tmp_x, 3.0f, 1e-2f);
    EXPECT_NEAR(aircraft->tmp_y, -4.0f, 1e-2f);
    EXPECT_NEAR(aircraft->tmp_z, 12.0f, 1e-2f);
    // Horizontal speed only: 3² + 12² = 153, whose root is about 12.37. The -4 of sink is not part
    // of it.
    EXPECT_NEAR(aircraft->tmp_xz, std::sqrt(153.0f), 1e-2f);
    EXPECT_FLOAT_EQ(aircraft->ProcessLiftnDragOfElement_klift, 10.0f);
    // The body was practically at rest until now, so the filter starts near zero and one call
    // brings it to 0.45 of 12, which is 5.4.
    EXPECT_NEAR(aircraft->overspeed_tmp_z_filtered, 0.45f * 12.0f, 1e-2f);
}

// With forces off (the start-up steps, a crashed helicopter) the model keeps smoothing its terms and
// showing its speed, but pushes nothing: the body keeps its velocity and turns no faster.
TEST_F(RotorBasicDrive, WithForcesOffItSmoothsAndShowsItsSpeedButPushesNothing) {
    child("rotor_drive_preset:attackHelicopter_", {0, 1.9f, 0});
    assemble();
    steps(150);
    const auto flyOneStep = [&](bool forces) {
        // Both velocities start at zero, so whatever is read afterwards came from this one step.
        // The world is stepped after ProcessDrives because forces show in the velocity only once
        // they are integrated.
        body->setVelocity({});
        body->setAngularVelocity({});
        aircraft->inputThrottle_output = 1.0f;
        aircraft->simulationForcesActive = forces;
        aircraft->ProcessDrives({});
        engine::PhysicsWorld::of(*root->scene()).fixedStep(engine::Time::fixedDeltaTime());
    };
    const GAircraft::LabeledSurfaceDriveDesc& d = *aircraft->labeled_surfacedrives[0];
    // Copies, not references: d and the aircraft show the new values as soon as the next step has
    // run.
    const float common = aircraft->engine_force_common_filtered;
    const float rpm = d.drive_rpm;
    flyOneStep(false);
    EXPECT_EQ(body->velocity(), Vector3{});
    EXPECT_EQ(body->angularVelocity(), Vector3{});
    EXPECT_NE(aircraft->engine_force_common_filtered, common) << "the smoothing runs";
    EXPECT_NE(d.drive_rpm, rpm) << "the displayed speed runs";
    flyOneStep(true);
    EXPECT_GT(body->velocity().y, 0.0f) << "the same step with forces on lifts";
}

} // namespace
