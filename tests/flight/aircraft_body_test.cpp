#include "flight/engine_access.hpp"
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_landing_gear.hpp"
#include "flight/g_pivot.hpp"
#include "platform/game_object.hpp"
#include "platform/json/json_reader.hpp"
#include "platform/log.hpp"
#include "platform/node_reference.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// The physics step, placing and crash detection with a real rigid body, and the landing gear on the
// platform's wheels: a one-tonne box on three wheels over a ground plane, without aerodynamic parts.

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GAircraft;
using kex::GLandingGear;

constexpr int kOwnLayer = 2;       // the aircraft's own colliders: not seen by the ground probe
constexpr int kGroundLayer = 8;    // ground: seen by it
constexpr float kWheelDrop = 1.1f; // wheel bottoms sit this far below the root with the suspension out

GameObject& child(GameObject& parent, const std::string& name, Vector3 position) {
    GameObject& go = kex::test::childNode(parent, name, position);
    go.setLayer(kOwnLayer);
    return go;
}

class Body : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        GameObject& ground = GameObject::create("ground");
        ground.setLayer(kGroundLayer);
        ground.addComponent<engine::PlaneCollider>();
    }

    /// A box aircraft whose wheels just touch the ground at rest height y = 0 when its root is at
    /// standHeight().
    GAircraft& build(const std::string& name = "box", Vector3 position = {0, kWheelDrop, 0}) {
        GameObject& root = GameObject::create(name);
        root.setLayer(kOwnLayer);
        root.transform().setPosition(position);
        root.addComponent<engine::Rigidbody>().setMass(1000.0f);
        auto& box = child(root, "hull", {0, 0, 0}).addComponent<engine::BoxCollider>();
        box.setSize({1.5f, 1.0f, 4.0f});
        for (const Vector3 at :
             {Vector3{0, -0.5f, 1.5f}, Vector3{-1, -0.5f, -0.5f}, Vector3{1, -0.5f, -0.5f}}) {
            GameObject& leg = child(root, "leg", at);
            auto& wheel = leg.addComponent<engine::WheelCollider>();
            wheel.setRadius(0.3f);
            wheel.setSuspensionDistance(0.3f);
            leg.addComponent<GLandingGear>();
        }
        auto& aircraft = root.addComponent<GAircraft>();
        aircraft.globalDebugNodes = false;
        return aircraft;
    }
    static engine::Rigidbody& bodyOf(GAircraft& a) {
        return *a.gameObject().getComponent<engine::Rigidbody>();
    }
};

TEST_F(Body, PhysicsPauseFreezesTheBodyAndOnlyTheFrameCheckFreesItWhileTimeStands) {
    GAircraft& a = build("box", {0, 20, 0});
    steps(5);
    engine::Rigidbody& body = bodyOf(a);
    GAircraft::isPhysicsPaused = true;
    steps(1);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_TRUE(a.wasPaused);
    EXPECT_FLOAT_EQ(a.ignoreCrashUntil, engine::Time::realtimeSinceStartup());
    const float frozenAt = a.transform().position().y;
    const int grace = a.simulationFirstFrames;
    steps(10);
    EXPECT_FLOAT_EQ(a.transform().position().y, frozenAt);
    EXPECT_EQ(a.simulationFirstFrames, grace); // paused steps do nothing else

    // Time stands still: no physics step runs, yet the frame's check frees the body.
    engine::Time::setTimeScale(0.0f);
    GAircraft::isPhysicsPaused = false;
    steps(1);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_FALSE(a.wasPaused);
    engine::Time::setTimeScale(1.0f);
    steps(1);
    EXPECT_EQ(a.simulationFirstFrames, grace - 1);
}

TEST_F(Body, SimulationPauseLeavesTheBodyToThePhysics) {
    GAircraft& a = build("box", {0, 20, 0});
    steps(5);
    GAircraft::isSimulationPaused = true;
    const float before = a.transform().position().y;
    const int grace = a.simulationFirstFrames;
    steps(10);
    EXPECT_LT(a.transform().position().y, before - 0.1f); // still falling
    EXPECT_FALSE(bodyOf(a).isKinematic());
    EXPECT_EQ(a.simulationFirstFrames, grace);
}

TEST_F(Body, PlacingWithSpeedLaunchesAlongTheNoseAndTheNextStepIsADropPoint) {
    GAircraft& a = build("box", {0, 50, 0});
    steps(120);
    engine::Rigidbody& body = bodyOf(a);
    body.setIsKinematic(true);
    body.setAngularVelocity({0, 1, 0});
    a.placeAt({0, 30, 0}, {0, 90, 0}, 30.0f);
    EXPECT_FALSE(body.isKinematic());
    EXPECT_NEAR(Vector3::distance(body.velocity(), {30, 0, 0}), 0.0f, 1e-4f);
    EXPECT_EQ(body.angularVelocity(), Vector3{});
    steps(1);
    EXPECT_EQ(a.rigidbodyVelocity, Vector3{});
    EXPECT_FALSE(GAircraft::GAircraftDropPointVelocity);
    steps(1);
    EXPECT_GT(a.rigidbodyVelocity.x, 29.0f);

    // A speed of 0.005 in the forms that decide from the speed applies none.
    body.setVelocity({1, 2, 3});
    a.placeAt({0, 30, 0}, {0, 0, 0}, 0.005f);
    EXPECT_EQ(body.velocity(), (Vector3{1, 2, 3}));
    a.placeAt(a.transform(), 0.005f, 1.5f);
    EXPECT_EQ(body.velocity(), (Vector3{1, 2, 3}));
}

TEST_F(Body, ADropPointGoesToWhicheverAircraftStepsFirst) {
    GAircraft& first = build("first", {0, 200, 0});
    GAircraft& second = build("second", {10, 200, 0});
    steps(130); // both past their start-up steps, falling
    ASSERT_LT(bodyOf(first).velocity().y, -10.0f);
    second.placeAt(second.transform());
    steps(1);
    // The first in the script order takes the drop point and stands still for a step; the other does not.
    const bool firstTook = first.rigidbodyVelocity == Vector3{};
    const bool secondTook = second.rigidbodyVelocity == Vector3{};
    EXPECT_NE(firstTook, secondTook);
    EXPECT_TRUE(firstTook);
    EXPECT_FALSE(GAircraft::GAircraftDropPointVelocity);
}

TEST_F(Body, CrashDetection) {
    struct Case {
        const char* reason;
        std::function<void(GAircraft&)> setUp;
        float dropHeight; ///< wheel bottoms above the ground when let go after the start-up steps
        bool crashes;
    };
    engine::LogCapture logs;
    const Case cases[] = {
        {"standing where it was placed", [](GAircraft&) {}, 0.0f, false},
        {"a normal landing: 0.15 m, about 1.7 m/s of sink", [](GAircraft&) {}, 0.15f, false},
        {"a hard landing: 2 m, about 6.3 m/s of sink", [](GAircraft&) {}, 2.0f, true},
        {"the crash type none never crashes", [](GAircraft& a) { a.crashType = GAircraft::TCrashType::none; },
         2.0f, false},
        {"measurements suspended for the second of the fall",
         [](GAircraft& a) { a.ignore_check_simulation_broken(); }, 2.0f, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        const float x = 20.0f * static_cast<float>(index++);
        GAircraft& a = build("box", {x, kWheelDrop + 0.01f, 0});
        a.globalDebugNodes = true;
        logs.clear();
        steps(110); // start-up steps: standing on its wheels
        ASSERT_FALSE(a.isCrashed) << c.reason;
        c.setUp(a);
        // Let it go from the height, at rest, without a drop point (the remembered velocity is real).
        const bool wasDropPoint = GAircraft::GAircraftDropPointVelocity;
        a.transform().setPosition({x, kWheelDrop + c.dropHeight, 0});
        engine::Rigidbody& body = bodyOf(a);
        body.setVelocity({});
        body.setAngularVelocity({});
        EXPECT_FALSE(wasDropPoint);
        steps(200);
        EXPECT_EQ(a.isCrashed, c.crashes) << c.reason;
        EXPECT_EQ(logs.count("GAircraft: crashed (impact)"), c.crashes ? 1 : 0) << c.reason;
        a.gameObject().setActive(false);
    }
}

TEST_F(Body, PlacedAtSpeedOnTheGroundDoesNotCrash) {
    GAircraft& a = build();
    steps(110);
    a.placeAt({0, kWheelDrop + 0.01f, 0}, {0, 0, 0}, 30.0f);
    steps(100);
    EXPECT_FALSE(a.isCrashed);
    EXPECT_GT(a.transform().position().z, 20.0f);
}

TEST_F(Body, LyingOnItsBackForASecondIsACrash) {
    GAircraft& a = build("box", {0, 1.0f, 0});
    a.transform().setEulerAngles({0, 0, 180});
    steps(110);
    EXPECT_FALSE(a.isCrashed); // the start-up steps measure nothing
    steps(80);
    EXPECT_TRUE(a.isCrashed);
}

/// One gear leg of a box aircraft that stands still: the aircraft's own step is switched off so the test
/// sets the speed, channels and crash flag the gear reads.
class Gear : public Body {
  protected:
    void SetUp() override {
        Body::SetUp();
        aircraft = &build();
        steps(2);
        aircraft->setEnabled(false);
        gear = aircraft->gameObject().getComponentsInChildren<GLandingGear>()[0];
        wheel = gear->gameObject().getComponent<engine::WheelCollider>();
    }
    GAircraft* aircraft{nullptr};
    GLandingGear* gear{nullptr};
    engine::WheelCollider* wheel{nullptr};
};

TEST_F(Gear, FindsItsAircraftAndCopiesTheWheelsGrip) {
    EXPECT_EQ(gear->gAircraft.get(), aircraft);
    EXPECT_EQ(gear->wheelcollider.get(), wheel);
    // The wheel's own grip (the platform's defaults), not the gear's placeholders.
    EXPECT_FLOAT_EQ(gear->forwardFrictionExtremumValue, 1.0f);
    EXPECT_FLOAT_EQ(gear->forwardFrictionAsymptoteValue, 0.5f);
    EXPECT_FLOAT_EQ(gear->sidewaysFrictionExtremumValue, 1.0f);
    EXPECT_FLOAT_EQ(gear->sidewaysFrictionAsymptoteValue, 0.75f);
    GameObject& loose = GameObject::create("loose");
    EXPECT_FALSE(gear->FindGAircraft(&loose, 29));
    EXPECT_TRUE(gear->FindGAircraft(&gear->gameObject(), 1));
}

TEST_F(Gear, BrakeTorqueRules) {
    struct Case {
        const char* reason;
        std::function<void(GAircraft&, GLandingGear&)> set;
        float speed, brakes;
        bool crashed;
        float torque;
    };
    const Case cases[] = {
        {"nearly still: the parking brake", [](GAircraft&, GLandingGear&) {}, 1.0f, 0.0f, false, 25.0f},
        {"the parking brake wins over the pilot's brakes", [](GAircraft&, GLandingGear&) {}, 1.0f, 1.0f,
         false, 25.0f},
        {"rolling with half brakes", [](GAircraft&, GLandingGear&) {}, 10.0f, 0.5f, false, 500.0f},
        {"brakes at 0.1 or below are off: the residual torque", [](GAircraft&, GLandingGear&) {}, 10.0f, 0.1f,
         false, 1.0f},
        {"crashed: locked", [](GAircraft&, GLandingGear&) {}, 10.0f, 0.0f, true, 100000.0f},
        {"above the high-speed threshold the torque grows with speed",
         [](GAircraft&, GLandingGear& g) {
             g.brakeForceHighSpeedThreshold = 5.0f;
             g.brakeForceHighSpeed = 100.0f;
             g.brakeForceHighSpeedExponent = 1.0f;
         },
         10.0f, 1.0f, false, 1000.0f},
        {"without the forced parking brake the pilot's brakes come first",
         [](GAircraft&, GLandingGear& g) { g.parkAutoBrakeSpeedThresholdForce = false; }, 1.0f, 1.0f, false,
         1000.0f},
        {"... and without brakes the parking brake holds",
         [](GAircraft&, GLandingGear& g) { g.parkAutoBrakeSpeedThresholdForce = false; }, 1.0f, 0.0f, false,
         25.0f},
    };
    for (const Case& c : cases) {
        GLandingGear fresh;
        gear->brakeForceHighSpeedThreshold = fresh.brakeForceHighSpeedThreshold;
        gear->brakeForceHighSpeed = fresh.brakeForceHighSpeed;
        gear->brakeForceHighSpeedExponent = fresh.brakeForceHighSpeedExponent;
        gear->parkAutoBrakeSpeedThresholdForce = true;
        c.set(*aircraft, *gear);
        aircraft->speed = c.speed;
        aircraft->inputBrakes_output = c.brakes;
        aircraft->isCrashed = c.crashed;
        steps(1);
        EXPECT_FLOAT_EQ(gear->brakeForce_unfiltered, c.torque) << c.reason;
        steps(80); // smoothed by a quarter of the gap per step
        EXPECT_NEAR(wheel->brakeTorque(), c.torque, c.torque * 1e-4f) << c.reason;
    }
}

TEST_F(Gear, GripFallsWithSpeedAndACrashedAircraftSlides) {
    const float base = gear->forwardFrictionExtremumValue;
    const float baseSide = gear->sidewaysFrictionAsymptoteValue;
    aircraft->speed = 30.0f;
    steps(1);
    EXPECT_FLOAT_EQ(wheel->forwardFriction().extremumValue, 0.5f * base);
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction().asymptoteValue, 0.5f * baseSide);
    aircraft->isCrashed = true;
    steps(1);
    EXPECT_NEAR(wheel->forwardFriction().extremumValue, base * std::pow(2.0f, -1.0f / 3.0f), 1e-5f);
}

TEST_F(Gear, DrivenWheelTakesTheThrottleOrANamedValue) {
    gear->enableTorque = true;
    aircraft->inputThrottle_output = 0.8f;
    steps(1);
    EXPECT_FLOAT_EQ(wheel->motorTorque(), 8.0f);
    gear->torqueUsePivot = "wheelpower";
    kex::GPivot::setAnyPivot("wheelpower", 3.0f);
    steps(1);
    EXPECT_FLOAT_EQ(wheel->motorTorque(), 30.0f);
}

TEST_F(Gear, VisibleSuspensionFollowsTheContactAlongItsOwnY) {
    GameObject& leg = gear->gameObject();
    GameObject& strut = GameObject::create("strut");
    strut.transform().setParent(&leg.transform(), false);
    strut.transform().setLocalPosition({0.1f, -0.2f, 0.05f});
    gear->visibleWheelSuspension = &strut.transform();
    gear->start(); // remembers the strut's rest position
    EXPECT_EQ(gear->visibleWheelInitialPositionRelative, (Vector3{0.1f, -0.2f, 0.05f}));
    steps(30);
    ASSERT_TRUE(wheel->isGrounded());
    const Vector3 local = strut.transform().localPosition();
    EXPECT_FLOAT_EQ(local.x, 0.1f);
    EXPECT_FLOAT_EQ(local.z, 0.05f);
    // The strut is placed in the gear's step; the body then settles a little further on its springs
    // in the world step that follows, so the leg has moved by up to a millimetre since.
    EXPECT_NEAR(local.y, leg.transform().inverseTransformPoint(gear->hit.point).y, 2e-3f);
    EXPECT_EQ(gear->hitPosition, gear->hit.point);
}

// A model or scene file sets the gear's references as paths: its aircraft, its wheel on another node, the
// visible strut; they are found when the file's objects are built, and taken at start.
TEST_F(Gear, ReferencesSetByPathFromAFile) {
    GameObject& leg = gear->gameObject();
    GameObject& link = kex::test::childNode(aircraft->gameObject(), "link");
    GameObject& strut = kex::test::childNode(leg, "strut", {0.1f, -0.2f, 0.05f});
    auto& linked = link.addComponent<GLandingGear>();
    const auto applied = engine::applyJsonFields(
        R"({"gAircraft": "..", "wheelcollider": "../leg", "visibleWheelSuspension": "../leg/strut"})",
        linked);
    ASSERT_TRUE(applied.ok() && applied.wrongType.empty());
    GameObject* const objects[] = {&link};
    engine::resolveNodeReferences(objects);
    linked.start();
    EXPECT_EQ(linked.gAircraft.get(), aircraft);
    EXPECT_EQ(linked.wheelcollider.get(), wheel);
    EXPECT_EQ(linked.visibleWheelSuspension.get(), &strut.transform());
    EXPECT_EQ(linked.visibleWheelInitialPositionRelative, (Vector3{0.1f, -0.2f, 0.05f}));
}

} // namespace
