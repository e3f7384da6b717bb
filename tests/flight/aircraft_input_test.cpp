/*
 * Feeds keys, axes and directly written fields into the aircraft's input step and checks the
 * positions, trims and outputs that come out. A key or axis value enters the runtime's input
 * system, one runtime frame latches it, and steps() then calls ProcessInput a chosen number of
 * times, so each test controls how much smoothing has happened. Elevator, ailerons and rudder rest
 * at 0.5 inside a range of 0 to 1, while the axes are fed from -1 to 1. Several channels close 5 %
 * of the gap to their target per step, which explains the powers of 0.95 in the expected values.
 */
#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::KeyCode;
using kex::GAircraft;
using Source = GAircraft::TAxisSource;
using Channel = GAircraft::TSensivityChannel;

/// An aircraft whose input step the test runs itself (the component is disabled, so the frame loop does
/// not step it); keys and axes are fed through the runtime's input and latched by one frame.
class Channels : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        GameObject& root = GameObject::create("plane");
        aircraft = &root.addComponent<GAircraft>();
        aircraft->setEnabled(false);
        aircraft->globalDebugNodes = false;
        input = &runtime.system<engine::InputSystem>();
        runtime.step(0.02f);
    }

    // The frame run here is what makes the key visible to ProcessInput. A key pressed directly
    // through input, as in the rudder test, is latched together with the next press().
    void press(KeyCode key) {
        input->pressKey(key);
        runtime.step(0.02f);
    }
    void release(KeyCode key) {
        input->releaseKey(key);
        runtime.step(0.02f);
    }
    void axis(const std::string& name, float value) {
        input->setAxis(name, value);
        runtime.step(0.02f);
    }
    // No frame passes between these calls, so key and axis state stay as last latched. A test that
    // needs a second press of the same key has to call release() and press() again.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            aircraft->ProcessInput();
        }
    }

    engine::InputSystem* input{nullptr};
    GAircraft* aircraft{nullptr};
};

// The curve works on the deflection from neutral, scaled to 0..1, and puts the result back on the
// same side. Input 0.75 is half deflection: 0.5 squared is 0.25, and 0.5 + 0.5 × 0.25 = 0.625;
// input 0.25 mirrors that to 0.375.
TEST(InputCurves, AxisPowKeepsEndsAndNeutral) {
    struct Case {
        const char* reason;
        float input, pow, expected;
    };
    const Case cases[] = {
        {"neutral stays", 0.5f, 2.0f, 0.5f},
        {"full stays", 1.0f, 3.0f, 1.0f},
        {"zero stays", 0.0f, 3.0f, 0.0f},
        {"half deflection squared", 0.75f, 2.0f, 0.625f},
        {"the low side mirrors the high side", 0.25f, 2.0f, 0.375f},
        {"exponent 1 is linear", 0.9f, 1.0f, 0.9f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(GAircraft::ProcessInputAxisPow(c.input, c.pow), c.expected, 1e-6f) << c.reason;
    }
    EXPECT_FLOAT_EQ(GAircraft::ProcessInputAxisClamp(3.0f, -1.0f, 2.0f), 2.0f);
    EXPECT_FLOAT_EQ(GAircraft::ProcessInputAxisClamp(-3.0f, -1.0f, 2.0f), -1.0f);
}

// Sensitivity shrinks the deflection around 0.5 by a factor. The factor is inputSensivity times
// the speed coefficient raised to minus speed squared, and the speed part does not drop below
// 0.25: full input then gives 0.5 + 0.5 × 0.25 = 0.625.
TEST_F(Channels, SensitivityFallsWithSpeedToItsFloor) {
    EXPECT_FLOAT_EQ(aircraft->ProcessInputSensivity(1.0f, Channel::elevator), 1.0f);
    aircraft->inputSensivity = 0.5f;
    EXPECT_FLOAT_EQ(aircraft->ProcessInputSensivity(1.0f, Channel::none), 0.75f);
    aircraft->inputSensivity = 1.0f;
    aircraft->speed = 1000.0f; // 1.000002^(-1e6) is far below the floor of 0.25
    EXPECT_FLOAT_EQ(aircraft->ProcessInputSensivity(1.0f, Channel::ailerons), 0.625f);
    // Between standstill and the floor: 300 squared is 90000, the speed part is about 0.835, and
    // full input comes out near 0.918.
    aircraft->speed = 300.0f;
    EXPECT_NEAR(aircraft->ProcessInputSensivity(1.0f, Channel::rudder),
                0.5f + 0.5f * std::pow(1.000002f, -90000.0f), 1e-5f);
    aircraft->inputSensivityCoefficientSpeed = 1.0f; // no fall with speed at all
    EXPECT_FLOAT_EQ(aircraft->ProcessInputSensivity(1.0f, Channel::rudder), 1.0f);
}

// Pins the resting values: control surfaces neutral, throttle, flaps and brakes at 0, gear down at
// 1. Twenty steps show that the smoothing does not drift away from them.
TEST_F(Channels, DefaultsWithoutInput) {
    steps(20);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_output, 0.5f);
    EXPECT_FLOAT_EQ(aircraft->inputAilerons_output, 0.5f);
    EXPECT_FLOAT_EQ(aircraft->inputRudder_output, 0.5f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_output, 0.0f);
    EXPECT_FLOAT_EQ(aircraft->inputGears_output, 1.0f);
    EXPECT_FLOAT_EQ(aircraft->inputFlaps_output, 0.0f);
    EXPECT_FLOAT_EQ(aircraft->inputBrakes_output, 0.0f);
    // The trails' toggle target starts on, so they rise by themselves.
    EXPECT_NEAR(aircraft->inputTrails_output, 1.0f - std::pow(0.95f, 20.0f), 1e-5f);
}

TEST_F(Channels, ElevatorButtonsMoveOnlyAKeySource) {
    aircraft->sPressed = true;
    steps(10); // default source inv_axis: the buttons do nothing
    EXPECT_FLOAT_EQ(aircraft->inputElevator_internal, 0.5f);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_output, 0.5f);

    // With a key source the position moves 5 % of the way to its target in each step: 0.5 × 0.95 +
    // 1 × 0.05 = 0.525. Speed is 0 and sensitivity 1 here, so the output equals the position.
    aircraft->inputElevatorSource = Source::keys;
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_internal, 0.525f);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_output, 0.525f);
    // Ten steps in total leave 0.95^10, about 0.6, of the original gap of 0.5, so the position is
    // near 0.70.
    steps(9);
    EXPECT_NEAR(aircraft->inputElevator_internal, 1.0f - 0.5f * std::pow(0.95f, 10.0f), 1e-5f);
    aircraft->wPressed = true; // both: back to neutral
    steps(200);
    EXPECT_NEAR(aircraft->inputElevator_output, 0.5f, 1e-4f);
}

TEST_F(Channels, ElevatorFollowsTheVerticalAxisInverted) {
    axis("Vertical", 1.0f);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_output, 0.0f);
    axis("Vertical", -0.5f);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_output, 0.75f);
    // The ailerons follow "Horizontal" the right way round.
    axis("Horizontal", 0.5f);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputAilerons_output, 0.75f);
}

// Both parts carry the neutral 0.5, so one neutral is subtracted from their sum: 0.525 + 0.75 -
// 0.5 = 0.775. Without that, hands-off input would read as full deflection.
TEST_F(Channels, MixAddsKeysAndAxis) {
    aircraft->inputAileronsSource = Source::mix;
    aircraft->dPressed = true;
    axis("Horizontal", 0.5f);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputAilerons_internal, 0.525f);
    EXPECT_FLOAT_EQ(aircraft->inputAilerons_output, 0.525f + 0.75f - 0.5f);
}

// While LeftShift is held, each step also shifts the trim by 0.05 within -0.5 to 0.5. The end
// values are compared with EXPECT_EQ, so accumulated rounding may neither stop the trim one step
// short nor push it past the end.
TEST_F(Channels, TrimStepsUntilTheNextWouldLeaveTheRange) {
    aircraft->inputElevatorSource = Source::keys;
    aircraft->sPressed = true;
    press(KeyCode::LeftShift);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputElevatorTrim, 0.05f);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_internal, 0.525f); // the position moves in the same steps
    steps(20);
    // Ten steps of 0.05 reach the end of the range exactly, rounding or not.
    EXPECT_EQ(aircraft->inputElevatorTrim, 0.5f);
    const float top = aircraft->inputElevatorTrim;
    steps(5);
    EXPECT_EQ(aircraft->inputElevatorTrim, top);

    // Without the trim key the buttons do not trim.
    release(KeyCode::LeftShift);
    aircraft->sPressed = false;
    aircraft->wPressed = true;
    steps(3);
    EXPECT_EQ(aircraft->inputElevatorTrim, top);
}

// The elevator keeps its default axis source here, so trimming by buttons does not depend on a key
// source. From -0.5 to 0.5 is a distance of 1.0, twenty steps of 0.05.
TEST_F(Channels, TrimReachesTheLowerEndExactlyToo) {
    aircraft->wPressed = true;
    press(KeyCode::LeftShift);
    steps(25);
    EXPECT_EQ(aircraft->inputElevatorTrim, -0.5f);
    aircraft->wPressed = false;
    aircraft->sPressed = true;
    steps(20);
    EXPECT_EQ(aircraft->inputElevatorTrim, 0.5f) << "twenty steps back up end at the top";
}

// E trims up and Q trims down by 0.05 while LeftShift is held. The steps after the release show
// that the trim stays where the press left it.
TEST_F(Channels, RudderTrimTakesOneStepPerKeyPress) {
    input->pressKey(KeyCode::LeftShift);
    press(KeyCode::E);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputRudderTrim, 0.05f);
    release(KeyCode::E);
    steps(3);
    EXPECT_FLOAT_EQ(aircraft->inputRudderTrim, 0.05f);
    press(KeyCode::Q);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputRudderTrim, 0.0f);
    release(KeyCode::Q);
    release(KeyCode::LeftShift);

    // Rudder keys: both held is neutral.
    input->pressKey(KeyCode::Q);
    press(KeyCode::E);
    steps(300);
    EXPECT_NEAR(aircraft->inputRudder_output, 0.5f, 1e-4f);
    release(KeyCode::E);
    steps(300);
    EXPECT_NEAR(aircraft->inputRudder_output, 0.0f, 1e-4f);
}

TEST_F(Channels, SensitivityKeysStayInRange) {
    press(KeyCode::KeypadPlus);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputSensivity, 1.0f); // already at the top: dropped
    release(KeyCode::KeypadPlus);
    press(KeyCode::KeypadMinus);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputSensivity, 0.95f);
    aircraft->inputSensivity = 0.07f;
    release(KeyCode::KeypadMinus);
    press(KeyCode::KeypadMinus);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputSensivity, 0.07f);
}

// The percent key sets the lever, inputThrottle_internal2, at once, while the output approaches it
// by 5 % per step: 0.7 × 0.05 = 0.035.
TEST_F(Channels, PercentKeysSetTheLeverAndStartOverrides) {
    press(KeyCode::Alpha7);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal2, 0.7f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal, 0.7f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_output, 0.035f);
    // Alpha7 is still held at this point, so the lever at 1.0 shows that start takes precedence
    // over a percent key.
    aircraft->startPressed = true;
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal2, 1.0f);
    aircraft->startPressed = false;
    release(KeyCode::Alpha7);
    press(KeyCode::Delete);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal2, 0.0f);
    release(KeyCode::Delete);
    aircraft->inputThrottle_internal2 = 0.5f;
    press(KeyCode::T); // the decrement key lowers the lever step by step
    // Each step takes 0.01 off the lever while the key is held: 0.5 to 0.47 in three steps.
    steps(3);
    EXPECT_NEAR(aircraft->inputThrottle_internal2, 0.47f, 1e-6f);
}

// With the lever at 0 the afterburner moves the output's target to 2, so the first step gives 2 ×
// 0.05 = 0.1. Reverse moves the target to -1, even with Space still held.
TEST_F(Channels, AfterburnerAndReverseDriveTheOutput) {
    press(KeyCode::Space);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->kThrottle_aft, 1.0f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_output, 0.1f);
    steps(99);
    EXPECT_NEAR(aircraft->inputThrottle_output, 2.0f * (1.0f - std::pow(0.95f, 100.0f)), 1e-4f);
    press(KeyCode::LeftControl); // reverse wins over the afterburner
    steps(300);
    EXPECT_NEAR(aircraft->inputThrottle_output, -1.0f, 1e-4f);
    release(KeyCode::LeftControl);
    release(KeyCode::Space);
    steps(300);
    EXPECT_NEAR(aircraft->inputThrottle_output, 0.0f, 1e-4f); // back to the lever
}

// Tab stays held throughout, so the step itself has to keep bursts apart. Lighting one takes a
// charge and sets the time to 5.0; from the next step on the multiplier closes a tenth of its gap
// to 3: 1 + 0.1 × 2 = 1.2.
TEST_F(Channels, NitroBurstsFadeBeforeTheNextAndRunOut) {
    press(KeyCode::Tab);
    steps(1);
    EXPECT_EQ(aircraft->inputThrottleNitroCount, 4);
    EXPECT_FLOAT_EQ(aircraft->kThrottle_ntr_time, 5.0f);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->kThrottle_ntr_multiplier, 1.2f);
    float peak = 0.0f;
    int bursts = 0;
    // The first burst is already burning when the loop starts. Starting from true keeps it out of
    // the count, which covers only bursts lit inside the loop.
    bool inBurst = true;
    for (int i = 0; i < 3000; ++i) {
        aircraft->ProcessInput();
        peak = std::max(peak, aircraft->kThrottle_ntr_multiplier);
        const bool burning = aircraft->kThrottle_ntr_time > 0.0f;
        if (burning && !inBurst) {
            ++bursts;
            // A burst starts only once the previous one has faded back to 1.
            EXPECT_FLOAT_EQ(aircraft->kThrottle_ntr_multiplier, 1.0f);
        }
        inBurst = burning;
    }
    EXPECT_EQ(bursts, 4); // the four left after the first: the sixth never comes
    EXPECT_EQ(aircraft->inputThrottleNitroCount, 0);
    EXPECT_NEAR(peak, 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(aircraft->kThrottle_ntr_multiplier, 1.0f);
}

// G stays latched as pressed through the whole loop, yet the direction does not flip in each step:
// a new toggle takes effect only near the end of the travel.
TEST_F(Channels, GearToggleRunsAllTheWayAndBack) {
    press(KeyCode::G);
    steps(1);
    EXPECT_FALSE(aircraft->inputGears_internal_enabled);
    EXPECT_FLOAT_EQ(aircraft->inputGears_internal, 0.99f);
    int turnedAt = -1;
    for (int i = 0; i < 400 && turnedAt < 0; ++i) {
        aircraft->ProcessInput();
        if (aircraft->inputGears_internal_enabled) {
            turnedAt = i;
        }
    }
    ASSERT_GT(turnedAt, 0);
    // It turned on the first step below 0.1 and extends again.
    const float low = aircraft->inputGears_internal;
    // The limit leaves room for one step of about 0.01 back up from the threshold, in case the
    // turning step already moves the gear.
    EXPECT_LT(low, 0.11f);
    steps(1);
    EXPECT_GT(aircraft->inputGears_internal, low);
    EXPECT_FLOAT_EQ(aircraft->inputGears_output, aircraft->inputGears_internal);
}

// The brake key is smoothed in both directions: 0.05 after one step down, then 0.05 × 0.95 =
// 0.0475 after the release. An axis source skips the smoothing and reaches 1 in one step.
TEST_F(Channels, BrakesFollowTheirKeyAndAxis) {
    press(KeyCode::B);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputBrakes_output, 0.05f);
    release(KeyCode::B);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputBrakes_output, 0.0475f);
    aircraft->inputBrakesSource = Source::axis;
    aircraft->inputBrakesSourceAxisName = "Brake pedal";
    axis("Brake pedal", 1.0f);
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputBrakes_output, 1.0f);
    aircraft->inputBrakesSource = Source::none;
    aircraft->inputGearsSource = Source::none;
    // An arbitrary value that has to be overwritten: without a source the step writes the resting
    // position instead of leaving the field alone.
    aircraft->inputGears_output = 0.3f;
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputBrakes_output, 0.0f);
    EXPECT_FLOAT_EQ(aircraft->inputGears_output, 1.0f); // a gear without a source rests down
}

// With the user source the step leaves the written outputs in place and only limits most of them:
// 1.4 becomes 1, the lever's 1.2 becomes 1 and -0.3 becomes 0. The held button does not move the
// elevator position, since its source is not keys.
TEST_F(Channels, OutsideValuesStayAsWrittenOnlyLimited) {
    aircraft->inputElevatorSource = Source::user;
    aircraft->inputAileronsSource = Source::user;
    aircraft->inputThrottleSource = Source::user;
    aircraft->inputFlapsSource = Source::user;
    aircraft->inputThrottleAfterburnerSource = Source::user;
    aircraft->inputElevator_output = 0.8f;
    aircraft->inputAilerons_output = 1.4f;
    aircraft->inputThrottle_internal2 = 1.2f;
    aircraft->inputThrottle_output = 1.7f;
    aircraft->inputFlaps_output = -0.3f;
    aircraft->kThrottle_aft = 0.6f;
    aircraft->sPressed = true;
    steps(3);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_output, 0.8f);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_internal, 0.5f);
    EXPECT_FLOAT_EQ(aircraft->inputAilerons_output, 1.0f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal2, 1.0f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_output, 1.7f); // not even limited
    EXPECT_FLOAT_EQ(aircraft->inputFlaps_output, 0.0f);
    EXPECT_FLOAT_EQ(aircraft->kThrottle_aft, 0.6f);
}

// After a crash the step clears the throttle output, its position and the afterburner, but leaves
// the lever at 0.9 and does not process the elevator button. The message is logged once per step,
// hence two.
TEST_F(Channels, CrashedAircraftOnlyLosesItsThrottle) {
    engine::LogCapture logs;
    aircraft->globalDebugNodes = true;
    aircraft->inputElevatorSource = Source::keys;
    aircraft->sPressed = true;
    aircraft->inputThrottle_output = 0.9f;
    aircraft->inputThrottle_internal = 0.9f;
    aircraft->inputThrottle_internal2 = 0.9f;
    aircraft->kThrottle_aft = 1.0f;
    aircraft->isCrashed = true;
    steps(2);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_output, 0.0f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal, 0.0f);
    EXPECT_FLOAT_EQ(aircraft->inputThrottle_internal2, 0.9f);
    EXPECT_FLOAT_EQ(aircraft->kThrottle_aft, 0.0f);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_internal, 0.5f);
    EXPECT_EQ(logs.count("crashed"), 2);
}

// Input 0.75 with exponent 2 bends to 0.625, as in the curve table above.
TEST_F(Channels, ExpCurveSourcesBendTheResponse) {
    aircraft->inputElevatorSource = Source::inv_axis_exp;
    aircraft->inputElevatorSourceExpK = 2.0f;
    axis("Vertical", -0.5f); // u inverted = 0.75, curved to 0.625
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputElevator_output, 0.625f);
    // For the elevator, mix_exp takes the button position without the curve.
    aircraft->inputElevatorSource = Source::mix_exp;
    aircraft->inputElevator_internal = 0.75f;
    axis("Vertical", 0.0f);
    steps(1);
    // No button is held, so the position first relaxes 5 % towards neutral: 0.75 becomes 0.7375.
    // The centred axis adds nothing.
    EXPECT_NEAR(aircraft->inputElevator_output, 0.75f * 0.95f + 0.5f * 0.05f, 1e-6f);
    aircraft->inputAileronsSource = Source::mix_exp;
    aircraft->inputAileronsSourceExpK = 2.0f;
    // A filter of 0 freezes the key position at 0.75, so the expected 0.625 shows the curve alone:
    // for the ailerons, mix_exp does bend the button part.
    aircraft->inputAileronsKeySmoothFilter = 0.0f;
    aircraft->inputAilerons_internal = 0.75f;
    steps(1);
    EXPECT_FLOAT_EQ(aircraft->inputAilerons_output, 0.625f);
}

} // namespace
