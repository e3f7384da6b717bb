/*
 * Runs the whole aircraft step through the runtime and checks what surrounds the flight forces:
 * start-up grace, pause, crash suspension, inertia, shakes, placing and trails. The first group
 * lets the frame loop drive an enabled aircraft; the shake, vibrator and trail tests disable it
 * and call the method under test directly, so no frame takes an extra sample. The pause and
 * drop-point flags are static and therefore shared by all aircraft, so tests have to leave or
 * reset them with care. Many expected values follow from the 0.02 s step.
 */
#include "flight/engine_access.hpp"
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_trail.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/random.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;
using kex::GAircraft;

using kex::test::childNode;

/// A runtime stepping at the fixed step, clean flight statics and an aircraft root with a rigid body.
class Step : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        root = &GameObject::create("plane");
        root->addComponent<engine::Rigidbody>();
    }

    // Unlike a full assembly this runs no frame, so a test can still change fields or disable the
    // component first. The parts are collected in the first step that follows.
    GAircraft& assemble() {
        aircraft = &root->addComponent<GAircraft>();
        aircraft->globalDebugNodes = false;
        return *aircraft;
    }

    GameObject* root{nullptr};
    GAircraft* aircraft{nullptr};
};

// The counter goes from 100 to 0, and as long as it runs the velocity reads as zero and no forces
// act. Reaching 0 does not yet end the phase: the completion flag and the forces come with step
// 101.
TEST_F(Step, FirstHundredStepsAreDropPointsWithoutForces) {
    assemble();
    for (int i = 0; i < 100; ++i) {
        runtime.step(0.02f);
        ASSERT_FALSE(aircraft->simulationForcesActive) << "step " << i + 1;
        ASSERT_EQ(aircraft->rigidbodyVelocity, Vector3{}) << "step " << i + 1;
        ASSERT_FALSE(GAircraft::GAircraftDropPointVelocity); // cleared at the end of every step
    }
    EXPECT_EQ(aircraft->simulationFirstFrames, 0);
    EXPECT_FALSE(aircraft->simulationFirstFrames_complete);
    runtime.step(0.02f);
    EXPECT_TRUE(aircraft->simulationFirstFrames_complete);
    EXPECT_TRUE(aircraft->simulationForcesActive);
    // A crashed helicopter stops pushing; a crashed airplane does not.
    aircraft->isCrashed = true;
    runtime.step(0.02f);
    EXPECT_TRUE(aircraft->simulationForcesActive);
    aircraft->crashType = GAircraft::TCrashType::helicopter;
    runtime.step(0.02f);
    EXPECT_FALSE(aircraft->simulationForcesActive);
}

// The drop-point flag is static, so an aircraft that raises it without ever clearing it would
// affect the others. The last check shows that the loop did pass through the start-up phase and
// was not simply skipped.
TEST_F(Step, AnAircraftWithoutABodyLeavesTheSharedDropPointAlone) {
    GameObject& lone = GameObject::create("no body");
    GAircraft& bodiless = lone.addComponent<GAircraft>();
    bodiless.globalDebugNodes = false;
    // Its start-up grace would raise the drop point every step, and no step of its own clears it: every
    // other aircraft would read as standing still.
    for (int i = 0; i < 20; ++i) {
        runtime.step(0.02f);
        ASSERT_FALSE(GAircraft::GAircraftDropPointVelocity) << "step " << i + 1;
    }
    EXPECT_LT(bodiless.simulationFirstFrames, 100) << "it still counts its start-up steps";
}

// A paused step neither counts down nor processes input, so the counter stays at 97 and the held
// button has no effect. It does move ignoreCrashUntil along with real time, so the pause cannot
// leave an old deadline behind.
TEST_F(Step, SimulationPauseSkipsTheStepsAndHoldsOffCrashChecks) {
    assemble();
    steps(3);
    EXPECT_EQ(aircraft->simulationFirstFrames, 97);
    GAircraft::isSimulationPaused = true;
    aircraft->inputElevatorSource = GAircraft::TAxisSource::keys;
    aircraft->sPressed = true;
    steps(5);
    EXPECT_EQ(aircraft->simulationFirstFrames, 97);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_internal, 0.5f);
    EXPECT_FLOAT_EQ(aircraft->ignoreCrashUntil, engine::Time::realtimeSinceStartup());
    GAircraft::isSimulationPaused = false;
    steps(1);
    EXPECT_EQ(aircraft->simulationFirstFrames, 96);
    EXPECT_GT(aircraft->inputElevator_internal, 0.5f);
}

// The source is found by its name, although it is not a child of the aircraft. Its volume becomes
// the nitro factor minus 1, so 1.4 gives 0.4 and the initial 0.8 has no influence.
TEST_F(Step, NitroSoundFollowsTheNitroFactorAndFallsSilentInAPause) {
    auto& sound = GameObject::create("sound_nitro").addComponent<engine::AudioSource>();
    sound.setVolume(0.8f);
    assemble();
    steps(1);
    ASSERT_EQ(aircraft->inputThrottleNitroSoundAudioSource.get(), &sound);
    EXPECT_FLOAT_EQ(sound.volume(), 0.0f); // no nitro: factor 1
    aircraft->kThrottle_ntr_multiplier = 1.4f;
    steps(1);
    EXPECT_FLOAT_EQ(sound.volume(), 0.4f); // read before this step's input fades the factor
    GAircraft::isSimulationPaused = true;
    steps(1);
    EXPECT_FLOAT_EQ(sound.volume(), 0.0f);
}

TEST_F(Step, IgnoreCheckSuspendsCrashMeasurementsForOneSecond) {
    assemble();
    steps(1);
    aircraft->ignore_check_simulation_broken();
    EXPECT_FLOAT_EQ(aircraft->ignoreCrashUntil, engine::Time::realtimeSinceStartup() + 1.0f);
}

// Each axis of the tensor is scaled by the squared extents of the two other axes, with and without
// redistribution. The squares are 16, 1 and 4, and a redistribution of 2 along x counts as 2
// squared: the y entry becomes 20 × (4 + 4 × 16) / (16 + 4) = 68.
TEST_F(Step, InertiaShapingFollowsTheExtentAndAnOutsideTensor) {
    // Surfaces span 4 along x, 1 along y and 2 along z.
    childNode(*root, "a_surface_", {-2, 0, 0});
    childNode(*root, "b_surface_", {2, 1, 2});
    engine::Rigidbody& body = *root->getComponent<engine::Rigidbody>();
    // Set before the first step, because that step reads the body's tensor as the base for later
    // shaping.
    body.setInertiaTensor({10, 20, 30});
    assemble();
    steps(1);
    EXPECT_EQ(aircraft->kineticsInertiaTensor, (Vector3{10, 20, 30})); // defaults keep the tensor
    EXPECT_EQ(body.inertiaTensor(), (Vector3{10, 20, 30}));

    aircraft->kineticsMassRedistribution = {2, 1, 1};
    // The scale is applied after the redistribution and here affects z alone: 0.5 × 30 × 65 / 17,
    // about 57.4.
    aircraft->kineticsInertiaTensorScale = {1, 1, 0.5f};
    aircraft->ProcessKinetics();
    const Vector3 shaped{10.0f * (1 + 4) / (1 + 4), 20.0f * (4 + 4 * 16) / (16 + 4),
                         0.5f * 30.0f * (1 + 4 * 16) / (16 + 1)};
    EXPECT_NEAR(aircraft->kineticsInertiaTensor.x, shaped.x, 1e-4f);
    EXPECT_NEAR(aircraft->kineticsInertiaTensor.y, shaped.y, 1e-4f);
    EXPECT_NEAR(aircraft->kineticsInertiaTensor.z, shaped.z, 1e-4f);
    EXPECT_EQ(aircraft->kineticsInertiaTensor_lastValue, aircraft->kineticsInertiaTensor);
    EXPECT_EQ(body.inertiaTensor(), aircraft->kineticsInertiaTensor);
    EXPECT_FLOAT_EQ(aircraft->tmp_x2, 16.0f);
    // Shaping again does not compound: the base stays the tensor read at start.
    aircraft->ProcessKinetics();
    EXPECT_NEAR(aircraft->kineticsInertiaTensor.y, shaped.y, 1e-4f);

    // A tensor set from outside becomes the base; the remembered value stays.
    const Vector3 before = aircraft->kineticsInertiaTensor_lastValue;
    // After its own shaping the field equals the remembered value, so a different value marks a
    // write from outside. The shaped result then goes to the _tmp field and to the body, leaving
    // the outside value readable: y is 1 × 68 / 20 = 3.4.
    aircraft->kineticsInertiaTensor = {1, 1, 1};
    aircraft->ProcessKinetics();
    EXPECT_EQ(aircraft->kineticsInertiaTensor, (Vector3{1, 1, 1}));
    EXPECT_EQ(aircraft->kineticsInertiaTensor_lastValue, before);
    EXPECT_NEAR(aircraft->kineticsInertiaTensor_tmp.y, 68.0f / 20.0f, 1e-5f);
    EXPECT_EQ(body.inertiaTensor(), aircraft->kineticsInertiaTensor_tmp);
}

// The third argument is the duration. The offset may swing to either side, but its size has to
// stay under a line falling from 1 to 0 over that second; the small allowances cover rounding and
// the last sample.
TEST_F(Step, RequestedShakeDecaysOverItsDurationInRealTime) {
    assemble().setEnabled(false); // only the test samples the shake
    steps(1);
    aircraft->vibrationSet({0, 0, 1}, 1.0f, 1.0f, 777.0f);
    const float start = engine::Time::realtimeSinceStartup();
    bool moved = false;
    // Eighty frames of a little over 0.02 s cover about 1.6 s, well past the end of the shake, so
    // the silence after it is checked too.
    for (int i = 0; i < 80; ++i) {
        runtime.step(0.02f + 1e-4f);
        const Vector3 v = aircraft->vibrationGet();
        const float elapsed = engine::Time::realtimeSinceStartup() - start;
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_LE(std::fabs(v.z), std::max(0.0f, 1.0f - elapsed) + 1e-4f) << "at " << elapsed;
        // An offset that stayed at 0 would pass the upper limit, so the test also asks for a
        // visible swing at least once.
        moved = moved || std::fabs(v.z) > 0.1f;
        if (elapsed > 1.0f + 0.03f) {
            EXPECT_EQ(v.z, 0.0f) << "at " << elapsed;
        }
    }
    EXPECT_TRUE(moved);
    // Twice in the same step gives the same offset.
    aircraft->vibrationSet({1, 0, 0}, 1.0f, 1.0f, 1.0f);
    runtime.step(0.03f);
    const Vector3 a = aircraft->vibrationGet();
    EXPECT_EQ(aircraft->vibrationGet(), a);
}

// The same rules as the wind's blast: frames exactly one fixed step apart each take a sample, and a
// shake whose length is not a whole number of steps ends at 0, not on the other side.
TEST_F(Step, RequestedShakeSamplesEveryExactStepAndEndsAtZero) {
    assemble().setEnabled(false); // only the test samples the shake
    steps(1);
    // The shake lasts 2.5 steps and does not swing with these arguments. A plain linear fall would
    // give 0.6, 0.2 and then -0.2; the last has to come out as 0.
    aircraft->vibrationSet({0, 0, 1}, 1.0f, 0.05f, 0.0f);
    float previous = 1.0f;
    for (int i = 1; i <= 6; ++i) {
        runtime.step(0.02f);
        const float z = aircraft->vibrationGet().z;
        EXPECT_GE(z, 0.0f) << "step " << i;
        // A sample has to be smaller than the one before it until 0 is reached. A frame that
        // reused the old sample would leave z unchanged and fail here.
        if (previous > 0.0f) {
            EXPECT_LT(z, previous) << "step " << i << " took a new sample";
        }
        previous = z;
    }
    EXPECT_EQ(previous, 0.0f);
}

// The generator's first draw is its validity; then each new wave takes three draws: length, frequency,
// amplitude.
TEST_F(Step, ANewVibratorWaveTakesThreeDraws) {
    assemble().setEnabled(false);
    steps(3);
    // Has to be set before the call below, since the vibrator is created on first use and takes
    // its number of waves then.
    aircraft->vibrator0_subvibratorCount = 2;
    (void)aircraft->vibration_2(0, 0.02f);
    // The seed is the real time in whole milliseconds. No frame may run between the call above and
    // this line, or the mirror would start from another seed.
    const auto seed = static_cast<std::uint64_t>(
        std::floor(static_cast<double>(engine::Time::realtimeSinceStartup()) * 1000.0));
    engine::SeededRandom mirror(seed);
    // Each call consumes one draw, so the order of the checks below is part of the test. The test
    // macros evaluate their arguments once, which makes it possible to call draw() inside them.
    const auto draw = [&] { return static_cast<float>(mirror.nextDouble()); };
    EXPECT_FLOAT_EQ(aircraft->vibratorsRndValidFor, draw() * 60.0f);
    const GAircraft::VibratorDesc& v = *aircraft->vibrators[0];
    for (const auto& wave : v.subvibrators) {
        EXPECT_FLOAT_EQ(wave.totalTime, v.maxTime * draw());
        // The draw is bent by the exponent and then reversed: 0 gives the highest frequency, 1 the
        // lowest. The amplitude is divided by a power of this frequency, so with a positive ratio
        // faster waves are smaller.
        const float frequency =
            v.minFrequency + (1.0f - std::pow(draw(), v.expFrequency)) * (v.maxFrequency - v.minFrequency);
        EXPECT_FLOAT_EQ(wave.frequency, frequency);
        EXPECT_FLOAT_EQ(wave.amplitude,
                        v.maxAmplitude * draw() / std::pow(frequency, v.amplitudeToFrequencyRatio));
    }
}

TEST_F(Step, RandomVibratorsAreBoundedSeededAndCreatedOnFirstUse) {
    assemble().setEnabled(false);
    aircraft->vibrator2_subvibratorCount = 5;
    steps(3);
    // Valid ids are 0 to 15. These two lie just outside at either end and have to give 0 without
    // touching the bank.
    EXPECT_EQ(aircraft->vibration_2(-1, 0.02f), 0.0f);
    EXPECT_EQ(aircraft->vibration_2(16, 0.02f), 0.0f);
    // Ids outside the bank create nothing: its sixteen slots are still empty.
    ASSERT_EQ(aircraft->vibrators.size(), 16u);
    for (const auto& slot : aircraft->vibrators) {
        EXPECT_FALSE(slot);
    }

    // A second aircraft asked at the same real time draws the same waves.
    GameObject& other = GameObject::create("other");
    other.addComponent<engine::Rigidbody>();
    GAircraft& twin = other.addComponent<GAircraft>();
    twin.globalDebugNodes = false;
    twin.setEnabled(false);
    twin.vibrator2_subvibratorCount = 5;
    bool nonZero = false;
    // Both aircraft ask for id 2 and then id 7 in each round and no frame runs in between, so they
    // share a seed and their draws stay in line. EXPECT-style checks alone would pass on silence,
    // hence nonZero.
    for (int i = 0; i < 200; ++i) {
        const float a = aircraft->vibration_2(2, 0.02f);
        const float b = twin.vibration_2(2, 0.02f);
        ASSERT_EQ(a, b);
        EXPECT_LE(std::fabs(a), 0.5f);
        nonZero = nonZero || a != 0.0f;
        EXPECT_FLOAT_EQ(aircraft->vibration(7), twin.vibration(7));
    }
    EXPECT_TRUE(nonZero);
    ASSERT_EQ(aircraft->vibrators.size(), 16u);
    EXPECT_EQ(aircraft->vibrators[2]->subvibrators.size(), 5u);
    // Id 7 was not configured and gets its default of three waves; slot 0 was not asked for and
    // stays empty.
    EXPECT_EQ(aircraft->vibrators[7]->subvibratorsCount, 3);
    EXPECT_EQ(aircraft->vibrators[0], nullptr);
    EXPECT_LE(aircraft->vibratorsRndValidFor, 60.0f);
}

// Goes through the overloads of placeAt and checks that each reaches the same position, heading
// and throttle handling. The overloads differ in argument types, so replacing a float literal by a
// bool or an int can select another form.
TEST_F(Step, PlacingFormsPassSpeedAndThrottleOn) {
    struct Case {
        const char* reason;
        std::function<void(GAircraft&, const engine::Transform&)> place;
        bool throttleApplied;
        float throttle;
    };
    const Case cases[] = {
        {"full form",
         [](GAircraft& a, const engine::Transform&) {
             a.placeAt({1, 2, 3}, {0, 90, 0}, false, 0, true, 0.3f);
         },
         true, 0.3f},
        {"four arguments, throttle in range",
         [](GAircraft& a, const engine::Transform&) {
             a.placeAt({1, 2, 3}, {0, 90, 0}, 0.0f, 0.5f);
         },
         true, 0.5f},
        {"four arguments, throttle out of range",
         [](GAircraft& a, const engine::Transform&) {
             // A throttle outside the range means that it is not applied; it is not limited to 1.
             a.placeAt({1, 2, 3}, {0, 90, 0}, 0.0f, 1.5f);
         },
         false, 0.0f},
        {"speed and throttle flags without a throttle value",
         [](GAircraft& a, const engine::Transform&) {
             a.placeAt({1, 2, 3}, {0, 90, 0}, false, 5.0f, true);
         },
         true, 0.0f},
        {"flags with a throttle and no speed",
         [](GAircraft& a, const engine::Transform&) {
             a.placeAt({1, 2, 3}, {0, 90, 0}, false, true, 0.8f);
         },
         true, 0.8f},
        {"from a reference node", [](GAircraft& a, const engine::Transform& r) { a.placeAt(r, 0.0f, 0.25f); },
         true, 0.25f},
        {"reference only", [](GAircraft& a, const engine::Transform& r) { a.placeAt(r); }, false, 0.0f},
        {"position and angles only",
         [](GAircraft& a, const engine::Transform&) {
             a.placeAt({1, 2, 3}, {0, 90, 0});
         },
         false, 0.0f},
    };
    GameObject& reference = GameObject::create("spawn");
    reference.transform().setPosition({1, 2, 3});
    reference.transform().setEulerAngles({0, 90, 0});
    assemble();
    steps(1);
    // No step runs inside the loop, so nothing clears the drop-point flag between rows, and
    // position and throttle would carry over as well. The 0.9 differs from each throttle in the
    // table, which makes an untouched lever recognizable.
    for (const Case& c : cases) {
        aircraft->inputThrottle_internal = 0.9f;
        aircraft->inputThrottle_internal2 = 0.9f;
        root->transform().setPosition({0, 0, 0});
        root->transform().setEulerAngles({0, 0, 0});
        GAircraft::GAircraftDropPointVelocity = false;
        c.place(*aircraft, reference.transform());
        EXPECT_TRUE(GAircraft::GAircraftDropPointVelocity) << c.reason;
        EXPECT_NEAR(Vector3::distance(root->transform().position(), {1, 2, 3}), 0.0f, 1e-5f) << c.reason;
        // A yaw of 90 degrees turns forward from +z to +x.
        EXPECT_NEAR(Vector3::distance(root->transform().forward(), {1, 0, 0}), 0.0f, 1e-5f) << c.reason;
        const float expected = c.throttleApplied ? c.throttle : 0.9f;
        EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal, expected) << c.reason;
        EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal2, expected) << c.reason;
    }
}

/// A trail with a line, its channel written from outside.
class Trails : public Step {
  protected:
    void SetUp() override {
        Step::SetUp();
        root->getComponent<engine::Rigidbody>()->setIsKinematic(true); // the points stay where they were made
        node = &childNode(*root, "smoke_trail_", {0, 0, -3});
        childNode(*root, "prop_drive_", {0, 0, -3});
        // The children come first, because the single step that follows collects them. Disabling
        // afterwards leaves ProcessTrails to the tests, and the raw pointers refer to parts that
        // the aircraft still holds.
        assemble();
        steps(1);
        aircraft->setEnabled(false);
        aircraft->inputTrailsSource = GAircraft::TAxisSource::user;
        trail = aircraft->labeled_surfacetrails[0].get();
        line = trail->lineRenderer.get();
    }
    void trailSteps(int n) {
        for (int i = 0; i < n; ++i) {
            aircraft->ProcessTrails();
        }
    }
    GameObject* node{nullptr};
    GAircraft::LabeledSurfaceTrailDesc* trail{nullptr};
    engine::LineRenderer* line{nullptr};
};

// Points are taken on calls 1, 4, 7, 10 and 13, and the line shows one point fewer than were
// taken: 13 calls give five points and four line positions.
TEST_F(Trails, EmitSampleEveryThirdStepAndShrinkWhenOff) {
    ASSERT_NE(line, nullptr);
    aircraft->inputTrails_output = 1.0f;
    trailSteps(1);
    EXPECT_EQ(trail->linePoint, 1);
    EXPECT_EQ(line->positionCount(), 0);
    trailSteps(3);
    EXPECT_EQ(trail->linePoint, 2);
    EXPECT_EQ(line->positionCount(), 1);
    trailSteps(9);
    EXPECT_EQ(trail->linePoint, 5);
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_NEAR(Vector3::distance(line->getPosition(0), {0, 0, -3}), 0.0f, 1e-5f);

    // At 0.1 the trail stops emitting; the line shrinks to the points still flagged.
    aircraft->inputTrails_output = 0.1f;
    // Call 14 takes no new point, but the current point 5 loses its flag at once, so the line
    // drops from 4 to 3 positions.
    trailSteps(1);
    EXPECT_EQ(line->positionCount(), 3);
    trailSteps(8);
    EXPECT_EQ(trail->linePoint, 8);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_FALSE(trail->linePointsEnabled[8]);
    EXPECT_FALSE(trail->linePointsEnabled[5]);
    EXPECT_TRUE(trail->linePointsEnabled[4]);

    // The ring wraps over the old points after 300 samples.
    trailSteps(3 * 300);
    EXPECT_EQ(line->positionCount(), 0);
}

// Ten calls give four points and three line positions. The shift is applied in the next call and
// then reset to zero, so it does not add up; the newest point stays at the aircraft.
TEST_F(Trails, AddTrailsMovesOlderPointsOnceAndHeightLimits) {
    aircraft->inputTrails_output = 1.0f;
    trailSteps(10);
    ASSERT_EQ(line->positionCount(), 3);
    EXPECT_TRUE(aircraft->addTrails({0, 5, 0}));
    trailSteps(1);
    EXPECT_EQ(aircraft->addTrails_value, Vector3{});
    for (int i = 0; i < line->positionCount(); ++i) {
        EXPECT_NEAR(line->getPosition(i).y, 5.0f, 1e-5f) << i;
    }
    EXPECT_NEAR(trail->linePoints[static_cast<std::size_t>(trail->linePoint)].y, 0.0f, 1e-5f); // the newest

    // Above the height threshold (world y plus height offset) nothing is emitted.
    aircraft->height = 90000.0f;
    // Three calls are enough to include one sampling call whatever the phase of the counter.
    trailSteps(3);
    EXPECT_FALSE(trail->linePointsEnabled[static_cast<std::size_t>(trail->linePoint)]);
}

// The trail's own channel is at 0, so the points taken show that the throttle drives this mode.
// Seven calls give three points and two line positions.
TEST_F(Trails, ThrottleModeAndThePropellerWash) {
    trail->mode = kex::gtrail::TTrailMode::throttle;
    aircraft->inputTrails_output = 0.0f;
    aircraft->inputThrottle_output = 0.5f;
    trailSteps(7);
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_EQ(aircraft->kineticsPropwash_internal, 0.0f); // the drive blows nothing yet

    // Older points inside a drive's wash radius are blown back along the aircraft's forward axis.
    aircraft->labeled_surfacedrives[0]->bladeWashSpeed = 10.0f;
    // One call moves the older point by 10 × 0.02 = 0.2, from -3 to -3.2. The newest point is left
    // out and stays at the node.
    trailSteps(1);
    EXPECT_FLOAT_EQ(aircraft->kineticsPropwash_internal, 10.0f);
    EXPECT_NEAR(line->getPosition(0).z, -3.0f - 10.0f * 0.02f, 1e-4f); // at the drive: the full wash
    EXPECT_NEAR(trail->linePoints[static_cast<std::size_t>(trail->linePoint)].z, -3.0f, 1e-5f);
}

} // namespace
