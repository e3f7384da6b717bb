// Finite in, finite out: aircraft built from arbitrary node names, flown through a sweep of channel
// values, never hand a NaN or an infinity to the rigid body or the named values; and the same flight
// gives the same bits twice.

#include "flight/engine_access.hpp"
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "flight/g_surface.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"
#include "support/bit_hash.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GAircraft;

// The pieces random node names are put together from. The sizes in these arrays are written out by
// hand: an entry too many does not compile, but one too few leaves a null pointer at the end,
// which must not be added to a string. Change the number together with the list.
constexpr std::array<const char*, 8> kKeywords{"_surface_",       "_drive_",         "_engine_",
                                               "_surface_drive_", "_enginelospeed_", "_enginehispeed_",
                                               "_center_",        "_surface_hide_"};
constexpr std::array<const char*, 44> kKeys{
    "coefficientXDrag",
    "coefficientYDrag",
    "coefficientZDrag",
    "coefficientXLiftWhenYPositiveFlow",
    "coefficientYLiftWhenZNegativeFlow",
    "coefficientZLiftWhenXPositiveFlow",
    "coefficientYLiftWhenXNegativeFlow",
    "exponent",
    "wash",
    "shape",
    "shapey",
    "shapexnegative",
    "surfaceEnableThin",
    "surfaceEnablePositive",
    "surfaceEnableXPositive",
    "surfaceEnableZNegative",
    "type",
    "rpms",
    "power",
    "force",
    "idleForce",
    "dryForce",
    "aftForce",
    "conversion",
    "conversionFilter",
    "mass",
    "bladeWidth",
    "bladeNumber",
    "bladeLength",
    "bladeAngleYaw",
    "bladeAnglePitch",
    "bladeShapeCoefficient",
    "bladeWashEnabled",
    "rotorCollectiveBias",
    "rotorCollectiveCoefficient",
    "rotorCyclicForwardCoefficient",
    "rotorAutorotationCoefficient",
    "powerControlBy",
    "powerControlByPivot",
    "powerCyclicSideControlBy",
    "pivotId",
    "preset",
    "rpmThreshold",
    "throttleAfterburner",
};
// Keys and values are paired at random, so a word can land where a number belongs and the other
// way round. Among the numbers, 3.4e38 is just below the largest float, so doubling it overflows,
// and 1e-38 is below the smallest normal float, so its inverse is close to the upper end.
constexpr std::array<const char*, 37> kValues{
    "0",          "1",         "-1",         "0.5",      "2",      "1e38",
    "-1e38",      "3.4e38",    "1e-38",      "-1e-38",   "nan",    "inf",
    "x",          "100000",    "-0",         "1e6",      "true",   "propeller",
    "rotor",      "tailrotor", "turbofan",   "sin",      "cos",    "basicrotor",
    "propeller2", "rotor2",    "tailrotor2", "plane",    "sphere", "custom",
    "parent",     "naca",      "pivot",      "throttle", "rudder", "attackhelicopter",
    "acrobatic"};
// Reaches far outside the 0 to 1 that the smooth flight in flyAndHash stays in, on both sides.
constexpr std::array<float, 12> kChannelSweep{-3.0f, -1.0f, 0.0f, 0.25f, 0.5f, 0.75f,
                                              1.0f,  1.5f,  2.0f, 10.0f, 1e6f, -1e6f};
// A scale of 0 flattens a node along that axis, which is where dividing by a length or an area
// would give an infinity or a NaN.
constexpr std::array<float, 6> kScales{0.0f, 0.001f, 0.2f, 1.0f, 3.0f, 1000.0f};

// Draws all random choices of the sweep from one seeded generator. Every draw moves the sequence
// on, so adding or removing one changes each aircraft and step after it.
class Dice {
  public:
    explicit Dice(std::uint64_t seed) : m_random(seed) {}
    std::size_t below(std::size_t n) {
        // The fraction is scaled to n and cut to a whole number: 0.4 of 8 gives 3.2 and so index
        // 3. The remainder keeps the index valid even if the product came out as n itself, which
        // would wrap to 0. n must not be 0.
        return static_cast<std::size_t>(m_random.nextDouble() * static_cast<double>(n)) % n;
    }
    // Maps the fraction onto the span from lo to hi: for -10 to 10, a draw of 0.25 gives -10 + 20
    // * 0.25 = -5.
    float range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(m_random.nextDouble()); }
    template <class T, std::size_t N> const T& pick(const std::array<T, N>& a) { return a[below(N)]; }

  private:
    engine::SeededRandom m_random;
};

// Builds a name such as "n2_drive_mass:0.5_": the index keeps the names on one aircraft apart, the
// keyword follows, and then come up to five key and value pairs. The same key may come up twice
// with different values, which the name reader has to cope with as well.
std::string randomName(Dice& dice, int index) {
    std::string name = "n" + std::to_string(index) + dice.pick(kKeywords);
    const std::size_t params = dice.below(6);
    for (std::size_t i = 0; i < params; ++i) {
        name += std::string(dice.pick(kKeys)) + ":" + dice.pick(kValues) + "_";
    }
    // One name in four gets an extra flag, and the two flags share those names about evenly.
    if (dice.below(4) == 0) {
        name += dice.below(2) == 0 ? "laminarflow_" : "nolift_";
    }
    return name;
}

bool finite(float v) {
    return std::isfinite(v);
}

/// Everything the steps produce that leaves the flight model, checked for NaN and infinity.
void expectAllFinite(const GAircraft& a, const engine::Rigidbody& body, const std::string& where) {
    // The text is added to each failure below, so a bad value can be traced to its aircraft and
    // step.
    SCOPED_TRACE(where);
    EXPECT_TRUE(body.velocity().isFinite());
    EXPECT_TRUE(body.angularVelocity().isFinite());
    EXPECT_TRUE(body.position().isFinite());
    const engine::Quaternion q = a.transform().rotation();
    EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
    // The count field sets the bound here and not the size of the container; the drives below
    // follow the same pattern.
    for (int i = 0; i < a.labeled_surfaces_count; ++i) {
        const auto& s = *a.labeled_surfaces[static_cast<std::size_t>(i)];
        EXPECT_TRUE(s.drag.isFinite() && s.lift.isFinite()) << s.node->name();
    }
    for (int i = 0; i < a.labeled_surfacedrives_count; ++i) {
        const auto& d = *a.labeled_surfacedrives[static_cast<std::size_t>(i)];
        EXPECT_TRUE(finite(d.drive_rpm) && finite(d.drive_shaft) && finite(d.drive_output) &&
                    finite(d.bladeWashSpeed) && d.rotorGyroscopicLastUp.isFinite())
            << d.node->name();
    }
    EXPECT_TRUE(finite(a.kineticsPropwash_internal));
    EXPECT_TRUE(finite(a.kineticsGroundEffectForce));
    EXPECT_TRUE(finite(a.total_engine_force));
    EXPECT_TRUE(finite(a.stall));
    // The table of named values is reached through a pointer that can be null, so it is tested
    // before the loop. The table is shared by all aircraft, and it also holds the values the test
    // puts in, which are finite themselves.
    if (kex::GPivot::anyPivots) {
        for (const auto& [name, value] : *kex::GPivot::anyPivots) {
            EXPECT_TRUE(finite(value)) << name;
        }
    }
}

// Adds to the shared aircraft scene what the tests here need: the pause, a way to run one step by
// hand, and a log capture that lasts for the whole test.
class AeroRobustness : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        // The base class prepares the scene first; the pause is set on top of that, before any
        // aircraft exists.
        AircraftScene::SetUp();
        // The aircraft's own physics step stays out of the way: these tests run its parts by hand.
        GAircraft::isSimulationPaused = true;
    }

    /// The drive and surface steps, then one physics world step that integrates what they added.
    static void fly(GAircraft& a, const Vector3& vibration) {
        a.ProcessDrives(vibration);
        a.ProcessLiftnDrag(vibration);
        // Steps the physics world of the aircraft's scene directly. Going through the runtime
        // would run the frame updates as well, and the step would no longer consist of just these
        // three parts.
        engine::PhysicsWorld::of(*a.gameObject().scene()).fixedStep(engine::Time::fixedDeltaTime());
    }

    engine::LogCapture logs;
};

TEST_F(AeroRobustness, ArbitraryNamesAndChannelSweepsStayFinite) {
    Dice dice(20240611);
    // Totals over all aircraft. Without them the test would also pass if no name were understood
    // and nothing ever flew.
    int surfaces = 0;
    int drives = 0;
    int pushedSteps = 0;
    for (int n = 0; n < 40; ++n) {
        GameObject& root = GameObject::create("aircraft");
        auto& body = root.addComponent<engine::Rigidbody>();
        // With gravity off, a change of speed in a step cannot come from falling, which matters
        // for counting the steps that were pushed.
        body.setUseGravity(false);
        // Between one and eight nodes, so no aircraft is left without any.
        const int parts = 1 + static_cast<int>(dice.below(8));
        for (int i = 0; i < parts; ++i) {
            GameObject& node = GameObject::create(randomName(dice, i));
            node.transform().setParent(&root.transform(), false);
            // Values in braces are worked out from left to right, so which draw becomes x, y or z
            // is settled by the language.
            node.transform().setLocalPosition({dice.range(-10, 10), dice.range(-3, 3), dice.range(-10, 10)});
            node.transform().setLocalEulerAngles(
                {dice.range(0, 360), dice.range(0, 360), dice.range(0, 360)});
            node.transform().setLocalScale({dice.pick(kScales), dice.pick(kScales), dice.pick(kScales)});
        }
        // The component goes on after all nodes are attached, and a runtime step follows before
        // its settings are changed and its parts are counted. flyAndHash uses the same order.
        auto& a = root.addComponent<GAircraft>();
        a.globalDebugNodes = false;
        runtime.step(0.02f);
        a.simulationForcesActive = true;
        // Draws the raw values 0 to 3 here and 0 to 6 on the next line. An enumerator with a
        // higher number is not covered until these limits are raised.
        a.kineticsSurfaceMethod = static_cast<kex::gaircraft::TSurfaceMethod>(dice.below(4));
        a.kineticsGroundEffect = static_cast<kex::gaircraft::TGroundEffectType>(dice.below(7));

        for (int step = 0; step < 6; ++step) {
            a.inputThrottle_output = dice.pick(kChannelSweep);
            a.inputElevator_output = dice.pick(kChannelSweep);
            a.inputAilerons_output = dice.pick(kChannelSweep);
            a.inputRudder_output = dice.pick(kChannelSweep);
            // Sets a named value under one of the random words, some of which, such as "throttle"
            // or "rudder", also turn up as values inside the node names.
            kex::GPivot::setAnyPivot(std::string(dice.pick(kValues)), dice.pick(kChannelSweep));
            body.setVelocity({dice.range(-1e4f, 1e4f), dice.range(-1e4f, 1e4f), dice.range(-1e4f, 1e4f)});
            body.setAngularVelocity({dice.range(-50, 50), dice.range(-50, 50), dice.range(-50, 50)});
            // The aircraft keeps its own copy of the velocity. Its physics step is paused, so the
            // test fills the copy in by hand to match the body.
            a.rigidbodyVelocity = body.velocity();
            // The jump is added to the current position, so the aircraft wanders further from the
            // origin with every step.
            root.transform().setPosition(root.transform().position() + Vector3{dice.range(-100, 100),
                                                                               dice.range(-100, 100),
                                                                               dice.range(-100, 100)});
            // The flag is static and shared by all aircraft, so it is written on every step: true
            // on the first, false on the other five.
            GAircraft::GAircraftDropPointVelocity = step == 0;
            // Taken after the random velocity is set, so a difference later on is due to the step
            // alone.
            const Vector3 before = body.velocity();
            fly(a, {dice.range(-1, 1), 0, 0});
            const std::string where = "aircraft " + std::to_string(n) + " step " + std::to_string(step);
            expectAllFinite(a, body, where);
            // The force path drops a non-finite force before the body sees it: count those too.
            ASSERT_EQ(kex::engine_access::droppedForces(), 0u) << where << ": a non-finite force was made";
            pushedSteps += body.velocity() != before ? 1 : 0;
        }
        // Read before the aircraft is destroyed; the fields are gone afterwards.
        surfaces += a.labeled_surfaces_count;
        drives += a.labeled_surfacedrives_count;
        engine::Object::destroy(root);
        runtime.step(0.02f);
        // Named values and the count of dropped forces are static and would carry over to the next
        // aircraft. The step above comes first, so that the destroyed object has had a frame to go
        // away. The pause is static too and is set again after the reset.
        kex::resetFlightStatics();
        GAircraft::isSimulationPaused = true;
    }
    // Nothing non-finite was offered to the body (it would have refused it with a warning).
    EXPECT_EQ(logs.countContaining("not a finite"), 0);
    // The sweep really flew something.
    EXPECT_GT(surfaces, 40);
    // Over 40 aircraft, more than 40 means more than one drive each on average. The next limit
    // asks for more than 60 pushed steps out of 40 * 6 = 240.
    EXPECT_GT(drives, 40);
    EXPECT_GT(pushedSteps, 60);
}

TEST_F(AeroRobustness, ADroppedForceIsCountedNotLostSilently) {
    GameObject& root = GameObject::create("aircraft");
    auto& body = root.addComponent<engine::Rigidbody>();
    runtime.step(0.02f);
    ASSERT_EQ(kex::engine_access::droppedForces(), 0u);
    const float inf = std::numeric_limits<float>::infinity();
    // A normal force comes first to show that the counter does not simply go up with every call.
    kex::engine_access::addForceAtPosition(body, {0, 1, 0}, {0, 0, 0});
    EXPECT_EQ(kex::engine_access::droppedForces(), 0u);
    // Three different ways to fail, each counted once: a force that is not a number, a point at
    // infinity, and a force and point that are both finite. In the last, 3e38 * 3e38 is 9e76, far
    // beyond the largest float of about 3.4e38.
    kex::engine_access::addForceAtPosition(body, {std::nanf(""), 0, 0}, {0, 0, 0});
    kex::engine_access::addForceAtPosition(body, {0, 1, 0}, {inf, 0, 0});
    kex::engine_access::addForceAtPosition(body, {0, 3e38f, 0}, {3e38f, 0, 0}); // its moment overflows
    EXPECT_EQ(kex::engine_access::droppedForces(), 3u);
    // The reset must bring the counter back to 0, as the sweep relies on that between its
    // aircraft.
    kex::resetFlightStatics();
    EXPECT_EQ(kex::engine_access::droppedForces(), 0u);
}

/// Bits of every force and value one flight produces, folded into one number.
std::uint64_t flyAndHash(engine::Runtime& runtime, void (*fly)(GAircraft&, const Vector3&)) {
    GameObject& root = GameObject::create("aircraft");
    auto& body = root.addComponent<engine::Rigidbody>();
    // The scale serves as the size of the part, so a wing of {5, 0.2, 1.5} is wide, thin and
    // short. Everything else about a part is in its name: "rpms:2500" is a key and its value.
    const auto add = [&](const char* name, Vector3 position, Vector3 scale) {
        GameObject& go = GameObject::create(name);
        go.transform().setParent(&root.transform(), false);
        go.transform().setLocalPosition(position);
        go.transform().setLocalScale(scale);
    };
    add("wingl_surface_laminarflow_", {-3, 0, 0}, {5, 0.2f, 1.5f});
    add("wingr_surface_laminarflow_", {3, 0, 0}, {5, 0.2f, 1.5f});
    add("tail_surface_shape:naca_", {0, 0.5f, -6}, {0.2f, 2, 1});
    add("prop_drive_type:propeller_rpms:2500_", {0, 0, 4}, {1, 1, 1});
    add("rotor_drive_type:rotor_rpms:300_", {0, 2, 0}, {1, 1, 1});
    add("tail_drive_type:tailrotor_rpms:2000_", {0, 1, -7}, {1, 1, 1});
    auto& a = root.addComponent<GAircraft>();
    a.globalDebugNodes = false;
    runtime.step(0.02f);
    a.simulationForcesActive = true;

    kex::test::BitHash hash;
    for (int i = 0; i < 200; ++i) {
        // The channels depend on the step number alone, with no clock and no random draw. At step
        // 0 they are 0.5 for the throttle, 0.8 for the elevator and 0.5 for the rudder.
        a.inputThrottle_output = 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(i));
        a.inputElevator_output = 0.5f + 0.3f * std::cos(0.07f * static_cast<float>(i));
        a.inputRudder_output = 0.5f + 0.2f * std::sin(0.03f * static_cast<float>(i));
        // Velocity and position are set anew on each step, so step 100 starts at (10, -5, 20)
        // whatever came before. The angular velocity is not, so a difference in turning force can
        // build up over the 200 steps.
        body.setVelocity({0.1f * static_cast<float>(i), -0.05f * static_cast<float>(i), 20.0f});
        // 0.4 a step is the forward speed of 20 over 0.02 seconds.
        root.transform().setPosition({0, 0, 0.4f * static_cast<float>(i)});
        fly(a, {});
        // The braces copy the three vectors into a list that lives as long as the loop, so the
        // reference stays valid.
        for (const Vector3& v : {body.velocity(), body.angularVelocity(), body.position()}) {
            hash.add(v);
        }
        hash.add(a.stall);
        // This value sits in the shared table and not in the aircraft, so the hash also notices
        // state left over from an earlier flight.
        hash.add(kex::GPivot::getAnyPivot("engine"));
    }
    engine::Object::destroy(root);
    runtime.step(0.02f);
    return hash.value();
}

TEST_F(AeroRobustness, TheSameFlightGivesTheSameBits) {
    const std::uint64_t first = flyAndHash(runtime, &fly);
    // The second flight must start from the same static state as the first; values left over from
    // the first could change its bits. The pause is set again for the same reason, as SetUp runs
    // only once per test.
    kex::resetFlightStatics();
    GAircraft::isSimulationPaused = true;
    const std::uint64_t second = flyAndHash(runtime, &fly);
    EXPECT_EQ(first, second);
}

} // namespace
