/*
 * Checks the arithmetic of driving without a scene: the engine's torque curve, the validation of
 * settings, the automatic gearbox, and the mapping of driver inputs. A Drivetrain is advanced by
 * step() with throttle, wheel speed and time, and hands back wheel torque and engine speed, so the
 * tests play the part of the wheels. The input functions are called directly with tables of cases.
 */
#include "kits/vehicles/ai_vehicle.hpp"
#include "kits/vehicles/drivetrain.hpp"
#include "kits/vehicles/vehicle_inputs.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace kit;

TEST(Drivetrain, TorqueCurveRisesToThePeakFallsToTheLimiterAndCutsAbove) {
    const EngineSettings e;
    struct Case {
        float rpm;
        float torque;
        const char* why;
    } const cases[] = {
        {0.0f, e.peakTorque * e.idleTorqueFraction, "below idle the clutch slips: idle torque"},
        {e.idleRpm, e.peakTorque * e.idleTorqueFraction, "idle"},
        {e.peakRpm, e.peakTorque, "peak"},
        {(e.peakRpm + e.limiterRpm) / 2, e.peakTorque * (1 + e.limiterTorqueFraction) / 2, "half way down"},
        {e.limiterRpm, e.peakTorque * e.limiterTorqueFraction, "at the limiter"},
        {e.limiterRpm + 1, 0.0f, "limiter cuts"},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engineTorqueAt(e, c.rpm), c.torque, 1e-3f) << c.why;
    }
}

TEST(Drivetrain, SettingsThatCannotDriveAreNamed) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::function<void(EngineSettings&, GearboxSettings&)> spoil;
        bool fault;
        const char* why;
    } const cases[] = {
        {[](EngineSettings&, GearboxSettings&) {}, false, "defaults drive"},
        {[](EngineSettings&, GearboxSettings& g) { g.forwardRatios.clear(); }, true, "no gears"},
        {[](EngineSettings&, GearboxSettings& g) { g.forwardRatios[2] = 0; }, true, "gear ratio 0"},
        {[](EngineSettings&, GearboxSettings& g) { g.finalDrive = -1; }, true, "negative final drive"},
        {[](EngineSettings& e, GearboxSettings&) { e.peakTorque = -10; }, true, "negative torque"},
        {[nan](EngineSettings& e, GearboxSettings&) { e.peakRpm = nan; }, true, "NaN revolutions"},
        {[nan](EngineSettings&, GearboxSettings& g) { g.forwardRatios[0] = nan; }, true, "NaN ratio"},
        {[](EngineSettings& e, GearboxSettings&) { e.limiterRpm = e.peakRpm; }, true,
         "no band to the limiter"},
        {[](EngineSettings&, GearboxSettings& g) { g.shiftUpRpm = g.shiftDownRpm; }, true, "shift points"},
    };
    for (const Case& c : cases) {
        EngineSettings e;
        GearboxSettings g;
        c.spoil(e, g);
        EXPECT_EQ(drivetrainFault(e, g).has_value(), c.fault) << c.why;
    }
}

TEST(Drivetrain, AutomaticShiftsUpThroughNeutralAndDownAgain) {
    const EngineSettings e;
    const GearboxSettings g;
    Drivetrain d(e, g);
    const float dt = 0.02f;
    // Wheels speeding up steadily under full throttle.
    float wheelRpm = 0;
    // Starts at 1, the lowest forward gear, and follows the highest one reached.
    int highest = 1;
    int neutralSteps = 0;
    // Up to the wheel speed where top gear nears the upper shift point.
    for (int i = 0; i < 1800; ++i) {
        // One revolution per minute more in each 0.02 s step: the loop lasts 36 s and ends at a
        // wheel speed of 1800.
        wheelRpm += 1.0f;
        const DriveOutput out = d.step(1.0f, wheelRpm, dt);
        if (d.neutral()) {
            ++neutralSteps;
            EXPECT_EQ(out.wheelTorque, 0.0f) << "no torque while the shift goes through";
        } else {
            // Top gear is left out, as there is no higher gear to hold the engine speed down. In
            // the others the margin of 50 allows for passing the shift point a little before the
            // shift begins.
            if (d.currentGear() < d.forwardGears()) {
                EXPECT_LE(out.engineRpm, g.shiftUpRpm + 50.0f);
            }
            EXPECT_GT(out.wheelTorque, 0.0f);
        }
        EXPECT_GE(d.shiftPower(), 0.0f);
        EXPECT_LE(d.shiftPower(), 100.0f);
        highest = std::max(highest, d.currentGear());
    }
    EXPECT_EQ(highest, d.forwardGears());
    // Climbing through n gears takes n - 1 shifts, each with at least 9 steps, or 0.18 s, in
    // neutral. Five gears, for example, would need 4 * 9 = 36 steps.
    EXPECT_GE(neutralSteps, (d.forwardGears() - 1) * 9) << "each shift spends its neutral time";
    // Slowing down: the box comes back to first without hunting between two gears.
    int shifts = 0;
    int last = d.currentGear();
    // From 1800 down to 20 takes 1780 steps, so the wheel speed ends the loop and the limit of
    // 3000 is just a stop.
    for (int i = 0; i < 3000 && wheelRpm > 20; ++i) {
        wheelRpm -= 1.0f;
        (void)d.step(0.0f, wheelRpm, dt);
        if (d.currentGear() != last) {
            // Each change must go down by exactly one gear. A box that hunts would shift up again
            // and fail here, and the count after the loop then has to be one less than the number
            // of gears.
            EXPECT_EQ(d.currentGear(), last - 1);
            last = d.currentGear();
            ++shifts;
        }
    }
    EXPECT_EQ(d.currentGear(), 1);
    EXPECT_EQ(shifts, d.forwardGears() - 1);
}

TEST(Drivetrain, ClosedThrottleBrakesTheWheelsAndAStoppedEngineGivesNothing) {
    Drivetrain d(EngineSettings{}, GearboxSettings{});
    EXPECT_LT(d.step(0.0f, 200.0f, 0.02f).wheelTorque, 0.0f) << "engine braking forwards";
    d.setRunning(false);
    // Full throttle and turning wheels together must not bring a stopped engine to life: both
    // torque and engine speed stay at exactly 0.
    const DriveOutput off = d.step(1.0f, 500.0f, 0.02f);
    EXPECT_EQ(off.wheelTorque, 0.0f);
    EXPECT_EQ(off.engineRpm, 0.0f);
}

TEST(VehicleInputs, StatusDecidesWhatReachesTheWheels) {
    // The values are throttle, brake, steer and handbrake, in that order. The handbrake is written
    // as off, so the "engine off" case shows that the status itself pulls it.
    const VehicleInputs written{0.7f, 0.2f, -0.5f, false};
    struct Case {
        VehicleStatus status;
        float throttle;
        bool handbrake;
        bool engine;
        const char* why;
    } const cases[] = {
        {VehicleStatus::Player, 0.7f, false, true, "the player's inputs"},
        {VehicleStatus::AI, 0.7f, false, true, "the traffic driver's inputs"},
        {VehicleStatus::PoliceCar, 0.7f, false, true, "the police driver's inputs"},
        {VehicleStatus::EmptyOn, 0.0f, false, true, "idling, brakes off"},
        {VehicleStatus::EmptyOff, 0.0f, true, false, "engine off, handbrake on"},
    };
    for (const Case& c : cases) {
        const VehicleInputs in = inputsForStatus(c.status, written);
        EXPECT_FLOAT_EQ(in.throttle, c.throttle) << c.why;
        EXPECT_EQ(in.handbrake, c.handbrake) << c.why;
        EXPECT_EQ(engineRunsFor(c.status), c.engine) << c.why;
    }
    // Pins the number and the width of the status: an enumerator put in before PoliceCar, or a
    // smaller underlying type, fails here.
    EXPECT_EQ(static_cast<int>(VehicleStatus::PoliceCar), 4);
    EXPECT_EQ(sizeof(VehicleStatus), 4u);
}

TEST(VehicleInputs, SimpleSchemeMapsAxesAndRejectsBadValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float vertical, horizontal;
        VehicleInputs want;
        const char* why;
    } const cases[] = {
        {1.0f, 0.0f, {1.0f, 0.0f, 0.0f, false}, "forward throttles"},
        {-0.6f, 0.3f, {0.0f, 0.6f, 0.3f, false}, "backward brakes"},
        {5.0f, -9.0f, {1.0f, 0.0f, -1.0f, false}, "clamped"},
        {nan, nan, {0.0f, 0.0f, 0.0f, false}, "NaN reads as nothing"},
    };
    for (const Case& c : cases) {
        const VehicleInputs in = simpleDrivingInputs(c.vertical, c.horizontal, false);
        EXPECT_FLOAT_EQ(in.throttle, c.want.throttle) << c.why;
        EXPECT_FLOAT_EQ(in.brake, c.want.brake) << c.why;
        EXPECT_FLOAT_EQ(in.steer, c.want.steer) << c.why;
    }
    EXPECT_TRUE(simpleDrivingInputs(0, 0, true).handbrake);
}

} // namespace
