/*
 * Checks the helper components around an aircraft: shadow blob, wind meter, rising area, exhaust,
 * rotor holder, wheel and chase camera. Two pure functions get tables of numbers; the other tests
 * build a small scene. The components driven there are disabled, so the test itself calls start,
 * then step, update or fixedUpdate, and reads the outcome from the transforms, renderer or
 * particle system they wrote to. The wind meter's parts are linked to it only by their object
 * names.
 */
#include "flight/auxiliaries/gs_camera_aux.hpp"
#include "flight/auxiliaries/gs_shadow_aux.hpp"
#include "flight/auxiliaries/gs_small_aux.hpp"
#include "flight/auxiliaries/gs_wind_meter_aux.hpp"
#include "flight/g_aircraft.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector3;

// The strength climbs from 0 at min to 1 at mid and falls to 0 at max: 75 gives (75 - 25) / (125 -
// 25) = 0.5, and 575 gives (1025 - 575) / (1025 - 125) = 0.5.
TEST(ShadowStrength, RisesFallsAndGuardsItsZeroLengthRamps) {
    struct Case {
        const char* reason;
        float d, min, mid, max;
        bool pro;
        // In the rows with pro set, the strength also fades in over transition beyond camMin: a
        // camera at 136 gives (136 - 130) / 15 = 0.4.
        float camera, camMin, transition;
        float expected;
    };
    // Where two limits coincide, a ramp has no length to divide by. With mid equal to max at 50
    // the far end wins and the result is 0, not the peak. A zero transition turns the camera fade
    // into a switch: 1 at 130, 0 at 129.
    const Case cases[] = {
        {"at min", 25, 25, 125, 1025, false, 0, 0, 0, 0},
        {"half way up", 75, 25, 125, 1025, false, 0, 0, 0, 0.5f},
        {"at mid", 125, 25, 125, 1025, false, 0, 0, 0, 1},
        {"half way down", 575, 25, 125, 1025, false, 0, 0, 0, 0.5f},
        {"at max", 1025, 25, 125, 1025, false, 0, 0, 0, 0},
        {"beyond max", 2000, 25, 125, 1025, false, 0, 0, 0, 0},
        {"min equal to mid", 10, 50, 50, 100, false, 0, 0, 0, 0},
        {"mid equal to max at the point", 50, 0, 50, 50, false, 0, 0, 0, 0},
        {"camera too near", 125, 25, 125, 1025, true, 100, 130, 15, 0},
        {"camera in the transition", 125, 25, 125, 1025, true, 136, 130, 15, 0.4f},
        {"camera far", 75, 25, 125, 1025, true, 500, 130, 15, 0.5f},
        {"a zero transition", 125, 25, 125, 1025, true, 130, 130, 0, 1},
        {"a zero transition, camera too near", 125, 25, 125, 1025, true, 129, 130, 0, 0},
    };
    for (const Case& c : cases) {
        const float k =
            kex::shadowStrength(c.d, c.min, c.mid, c.max, c.pro, c.camera, c.camMin, c.transition);
        EXPECT_TRUE(std::isfinite(k)) << c.reason;
        EXPECT_NEAR(k, c.expected, 1e-6f) << c.reason;
    }
}

TEST(WindMeterAngle, FiniteAtZeroWindAndWeightedByStrength) {
    EXPECT_EQ(kex::windMeterAngle(0, 1.7f, 1.3f, 2.3f, 3.3f), 0.0f);
    // In a strong wind the weights approach 1: the swing nears 80 + its ripples.
    const float t = 0.0f;
    // At t = 0 the sines vanish and leave 80 times its weight; the tolerance covers what that
    // weight still lacks of 1.
    EXPECT_NEAR(kex::windMeterAngle(1e6f, t, 1.3f, 2.3f, 3.3f), 80.0f, 1e-2f);
    // s = 10: the weights are 1 / pangle.
    const float s10 = kex::windMeterAngle(10, 0.25f, 1.3f, 2.3f, 3.3f);
    // The three divisors differ, so a weight applied to the wrong term would show. The sum is
    // about 1.56 + 65.23 - 0.12 = 66.67.
    const float expected =
        6 * std::sin(2.5f) / 2.3f + (80 + 10 * std::sin(0.5f)) / 1.3f + 3 * std::sin(25.0f) / 3.3f;
    EXPECT_NEAR(s10, expected, 1e-4f);
}

class Auxiliaries : public kex::test::AircraftScene {};

TEST_F(Auxiliaries, WindMeterStaysFiniteInStillAirAndFacesYaw90) {
    GameObject& meter = GameObject::create("meter");
    GameObject& pivot = GameObject::create("WindMeterPivot");
    GameObject& scaler = GameObject::create("WindMeterScaler");
    GameObject& node = GameObject::create("WindMeterNode");
    auto& aux = meter.addComponent<kex::GSWindMeterAux>();
    aux.setEnabled(false);
    aux.start();
    for (int i = 0; i < 10; ++i) {
        aux.step(0.02f);
    }
    EXPECT_NEAR(aux.t, 0.2f, 1e-6f);
    EXPECT_EQ(aux.vangle, 0.0f);
    EXPECT_TRUE(std::isfinite(scaler.transform().localScale().z));
    EXPECT_NEAR(node.transform().localEulerAngles().x, 50.0f, 1e-4f);
    EXPECT_NEAR(pivot.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(Auxiliaries, ShadowLiesOnTheGroundUnderTheSunWithItsStrength) {
    GameObject& ground = GameObject::create("ground");
    ground.addComponent<engine::PlaneCollider>();
    GameObject& sun = GameObject::create("Sunlight");
    // The light falls straight down, so the shadow keeps the aircraft's x and the distance to the
    // ground depends on height alone.
    sun.transform().setForward({0, -1, 0});
    GameObject& container = GameObject::create("ShadowContainer");
    GameObject& blob = kex::test::childNode(container, "Shadow");
    auto& renderer = blob.addComponent<engine::MeshRenderer>();
    renderer.setSharedMaterial(engine::Material::create("Standard"));
    GameObject& plane = GameObject::create("plane");
    plane.transform().setPosition({3, 100, 4});
    auto& aux = plane.addComponent<kex::GSShadowAux>();
    aux.setEnabled(false);
    steps(1); // the collider enters the physics world
    aux.start();
    aux.fixedUpdate();
    EXPECT_NEAR(container.transform().position().x, 3, 1e-4f);
    // The ground lies at y = 0, so the container must float 0.1 above the hit point.
    EXPECT_NEAR(container.transform().position().y, 0.1f, 1e-3f);
    EXPECT_EQ(container.transform().localScale(), (Vector3{10, 10 * 0.33f, 10}));
    // Hit 75 m from the ray's start, 25 m below the aircraft: half way up the first ramp.
    EXPECT_TRUE(renderer.enabled());
    // The strength (75 - 25) / (125 - 25) = 0.5 takes 0.5 * 0.2 off 1 and leaves 0.9: a stronger
    // shadow means a lower _Alfa.
    EXPECT_NEAR(renderer.material()->getFloat("_Alfa"), 1 - 0.5f * 0.2f, 1e-4f);
    // Closer than min: no strength, hidden.
    plane.transform().setPosition({3, 40, 4});
    // From a height of 40 the ray starts at 15, so the hit is 15 m away, short of the 25 where the
    // ramp begins.
    aux.fixedUpdate();
    EXPECT_FALSE(renderer.enabled());
}

TEST_F(Auxiliaries, AreaRisesWithItsViewerOnlyAboveItsBase) {
    GameObject& area = GameObject::create("water");
    area.transform().setPosition({5, 10, 7});
    GameObject& viewer = GameObject::create("viewer");
    auto& aux = area.addComponent<kex::GSAreaHeight>();
    aux.setEnabled(false);
    aux.start();
    aux.viewer = &viewer;
    struct Case {
        float viewerY, expected;
    };
    // A viewer at 1010 is 1000 above the base of 10 and lifts the area by a hundredth of that, to
    // 20. The order matters: coming back from 20 to 10 shows that the rise is counted from the
    // starting height, not the current one. At -50 the same proportion would give 9.4, but the
    // base is the floor.
    for (const Case c : {Case{1010, 20}, Case{10, 10}, Case{-50, 10}}) {
        viewer.transform().setPosition({0, c.viewerY, 0});
        aux.update();
        EXPECT_EQ(area.transform().position(), (Vector3{5, c.expected, 7})) << c.viewerY;
    }
}

TEST_F(Auxiliaries, ExhaustFollowsTheThrottle) {
    GameObject& plane = GameObject::create("plane");
    auto& aircraft = plane.addComponent<kex::GAircraft>();
    aircraft.setEnabled(false);
    GameObject& exhaust = kex::test::childNode(plane, "exhaust");
    auto& particles = exhaust.addComponent<engine::ParticleSystem>();
    auto& aux = exhaust.addComponent<kex::GSParticleAux>();
    aux.setEnabled(false);
    aux.start();
    aircraft.inputThrottle_output = 0.456f;
    aux.update();
    // 0.456 * 100 = 45.6 is cut to 45; rounding would give 46.
    EXPECT_EQ(particles.emission().rateOverTime, 45.0f);
}

TEST_F(Auxiliaries, RotorHolderKeepsItsPlaceAndLogsOnlyWhenAsked) {
    GameObject& heli = GameObject::create("heli");
    auto& aircraft = heli.addComponent<kex::GAircraft>();
    aircraft.setEnabled(false);
    GameObject& rotor = kex::test::childNode(heli, "rotor", {0, 2, 0});
    auto& aux = rotor.addComponent<kex::GSRotorBreakAux>();
    aux.setEnabled(false);
    aux.start();
    EXPECT_EQ(aux.parentGAircraft.get(), &aircraft);
    // Moves the rotor off the place it had at start; fixedUpdate must bring it back.
    rotor.transform().setLocalPosition({1, 1, 1});
    aux.fixedUpdate();
    EXPECT_EQ(rotor.transform().localPosition(), (Vector3{0, 2, 0}));

    engine::LogCapture log;
    // Messages are still off, so this contact must leave no text. The three lines counted below
    // then come from the three later calls alone.
    aux.onCollisionEnter({});
    EXPECT_TRUE(log.texts().empty());
    aux.debugMessagesEnabled = true;
    aux.onCollisionEnter({});
    aux.onCollisionStay({});
    aux.onCollisionExit({});
    const auto lines = log.texts();
    // An ASSERT, because indexing a shorter list below would run past its end.
    ASSERT_EQ(lines.size(), 3u);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with test; the text after the prefix is left open.
    EXPECT_EQ(lines[0].rfind("rotor empieza colision ", 0), 0u);
    EXPECT_EQ(lines[1].rfind("rotor sigue colisionando ", 0), 0u);
    EXPECT_EQ(lines[2].rfind("rotor deja de colisionar ", 0), 0u);
}

TEST_F(Auxiliaries, SceneNamesReachEveryAuxiliary) {
    for (const char* name :
         {"GSCameraAux", "GSCamera", "GAircraftController", "GSShadowAux", "GSWindMeterAux", "GSAreaHeight",
          "GSParticleAux", "GSRotorBreakAux", "GSWheelAux"}) {
        EXPECT_TRUE(engine::ComponentRegistry::instance().has(name)) << name;
    }
    GameObject& leg = GameObject::create("leg");
    auto* wheel = leg.addComponent("GSWheelAux");
    ASSERT_NE(wheel, nullptr);
    // Creation by name returns a base pointer, so the cast is what shows that GSWheelAux yields a
    // GLandingGear or a class derived from it.
    EXPECT_NE(dynamic_cast<kex::GLandingGear*>(wheel), nullptr);
}

} // namespace

namespace {

TEST_F(Auxiliaries, ChaseCameraSitsBehindAndAboveAlongTheLevelHeading) {
    GameObject& plane = GameObject::create("plane");
    auto& cam = plane.addComponent<kex::GSCameraAux>();
    cam.setEnabled(false);
    cam.distance = 10;
    cam.height = 2;
    struct Case {
        const char* reason;
        engine::Quaternion rotation;
        Vector3 expected;
    };
    // The offset is 10 back along the heading flattened to the horizontal, plus 2 up in the world:
    // heading +x gives {-10, 0, 0} + {0, 2, 0}. With the nose straight up the flattened heading
    // has no length to normalise, so world -z serves as back.
    const Case cases[] = {
        {"level along +z", engine::Quaternion::identity(), {0, 2, -10}},
        {"heading +x", engine::Quaternion::euler(0, 90, 0), {-10, 2, 0}},
        {"nose straight up: behind along the world's back axis",
         engine::Quaternion::euler(-90, 0, 0),
         {0, 2, -10}},
    };
    for (const Case& c : cases) {
        plane.transform().setRotation(c.rotation);
        const Vector3 p = cam.chasePoint();
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.reason;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.reason;
        EXPECT_NEAR(p.z, c.expected.z, 1e-3f) << c.reason;
    }
}

} // namespace
