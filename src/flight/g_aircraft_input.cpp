#include "flight/g_aircraft.hpp"
#include "platform/input/input.hpp"
#include "platform/input/input_system.hpp"
#include "platform/runtime.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

// The input step. Channels run from 0 to 1 (0.5 is neutral for elevator, ailerons and rudder); the
// throttle output alone leaves that range (afterburner above 1, reverse below 0).

namespace kex {

namespace {

using Source = GAircraft::TAxisSource;
using Channel = GAircraft::TSensivityChannel;

constexpr float kLeverByKey[11] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};

float limit01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float smoothToward(float x, float target, float f) {
    return x * (1.0f - f) + target * f;
}

/// The kinds with which keys or buttons move a channel's position.
bool keyDriven(Source s) {
    switch (s) {
    case Source::keys:
    case Source::keys_exp:
    case Source::mix:
    case Source::mix_exp:
    case Source::inv_mix:
    case Source::inv_mix_exp:
        return true;
    default:
        return false;
    }
}

/// The kinds that read their named axis.
bool readsAxis(Source s) {
    switch (s) {
    case Source::axis:
    case Source::inv_axis:
    case Source::axis_exp:
    case Source::inv_axis_exp:
    case Source::mix:
    case Source::mix_exp:
    case Source::inv_mix:
    case Source::inv_mix_exp:
        return true;
    default:
        return false;
    }
}

} // namespace

float GAircraft::ProcessInputAxisPow(float input, float pow) {
    const float x = 2.0f * (input - 0.5f);
    return x >= 0.0f ? 0.5f + 0.5f * std::pow(x, pow) : 0.5f - 0.5f * std::pow(-x, pow);
}

float GAircraft::ProcessInputSensivity(float input, TSensivityChannel channel) const {
    float base = inputSensivityCoefficientSpeed;
    switch (channel) {
    case Channel::elevator:
        base *= inputElevatorSensivityCoefficientSpeed;
        break;
    case Channel::ailerons:
        base *= inputAileronsSensivityCoefficientSpeed;
        break;
    case Channel::rudder:
        base *= inputRudderSensivityCoefficientSpeed;
        break;
    default:
        break;
    }
    const float k = std::max(inputSensivityCoefficientSpeedLimit, std::pow(base, -(speed * speed)));
    return 0.5f + (input - 0.5f) * inputSensivity * k;
}

float GAircraft::ProcessInputAxisClamp(float input, float min, float max) {
    return input < min ? min : (input > max ? max : input);
}

void GAircraft::ProcessInput() {
    engine::Runtime* runtime = engine::Runtime::current();
    const engine::InputSystem* in = runtime != nullptr ? runtime->findSystem<engine::InputSystem>() : nullptr;

    const auto held = [in](engine::KeyCode key) { return in != nullptr && in->key(key); };
    const auto wentDown = [in](engine::KeyCode key) { return in != nullptr && in->keyDown(key); };
    const auto axisValue = [&](Source s, const std::string& name) {
        return in != nullptr && readsAxis(s) ? engine::Input::getAxis(name) : 0.0f;
    };
    // Table A: the raw value of a channel from its source, with keyPosition as the key-driven value.
    const auto raw = [&](Source s, float keyPosition, const std::string& axisName, float expK, float rest,
                         float userValue) {
        const float a = axisValue(s, axisName);
        const float u = 0.5f + a / 2.0f;
        const float uInv = 0.5f - a / 2.0f;
        switch (s) {
        case Source::keys:
            return keyPosition;
        case Source::keys_exp:
            return ProcessInputAxisPow(keyPosition, expK);
        case Source::axis:
            return u;
        case Source::inv_axis:
            return uInv;
        case Source::axis_exp:
            return ProcessInputAxisPow(u, expK);
        case Source::inv_axis_exp:
            return ProcessInputAxisPow(uInv, expK);
        case Source::user:
            return limit01(userValue);
        case Source::mix:
            return keyPosition + u - 0.5f;
        case Source::inv_mix:
            return keyPosition + uInv - 0.5f;
        case Source::mix_exp:
            return ProcessInputAxisPow(keyPosition, expK) + ProcessInputAxisPow(u, expK) - 0.5f;
        case Source::inv_mix_exp:
            return ProcessInputAxisPow(keyPosition, expK) + ProcessInputAxisPow(uInv, expK) - 0.5f;
        default:
            return rest;
        }
    };

    // 1. A crashed aircraft only loses its throttle.
    if (isCrashed) {
        kThrottle_aft = 0.0f;
        kThrottle_rev = 0.0f;
        inputThrottle_internal = 0.0f;
        inputThrottle_output = 0.0f;
        log("crashed");
        return;
    }

    // 2. Trims, while the trim key is held; a change that would leave the range is dropped.
    if (held(inputTrimKey)) {
        const auto trim = [this](float& value, bool up, bool down) {
            if (up && value + inputTrimStep <= inputTrimMax) {
                value += inputTrimStep;
            }
            if (down && value - inputTrimStep >= inputTrimMin) {
                value -= inputTrimStep;
            }
        };
        trim(inputElevatorTrim, sPressed, wPressed);
        trim(inputAileronsTrim, dPressed, aPressed);
        trim(inputRudderTrim, wentDown(inputRudderKeyForIncrement), wentDown(inputRudderKeyForDecrement));
    }

    // 3. Sensitivity.
    if (wentDown(inputSensivityKeyForDecrement) && inputSensivity - inputSensivityStep >= inputSensivityMin) {
        inputSensivity -= inputSensivityStep;
    }
    if (wentDown(inputSensivityKeyForIncrement) && inputSensivity + inputSensivityStep <= inputSensivityMax) {
        inputSensivity += inputSensivityStep;
    }

    // 4. Throttle modifiers.
    const auto keyState = [&](engine::KeyCode key) { return held(key) ? 1.0f : 0.0f; };
    kThrottle_aft =
        limit01(raw(inputThrottleAfterburnerSource, keyState(inputThrottleKeyForAfterburner),
                    inputThrottleAfterburnerSourceAxisName, inputThrottleSourceExpK, 0.0f, kThrottle_aft));
    kThrottle_ntr =
        limit01(raw(inputThrottleNitroSource, keyState(inputThrottleKeyForNitro),
                    inputThrottleNitroSourceAxisName, inputThrottleSourceExpK, 0.0f, kThrottle_ntr));
    kThrottle_rev =
        limit01(raw(inputThrottleReverseSource, keyState(inputThrottleKeyForReverse),
                    inputThrottleReverseSourceAxisName, inputThrottleSourceExpK, 0.0f, kThrottle_rev));

    // 5. Throttle lever.
    const Source throttleSource = inputThrottleSource;
    if (throttleSource == Source::keys || throttleSource == Source::keys_exp ||
        throttleSource == Source::mix || throttleSource == Source::inv_mix) {
        if (startPressed) {
            inputThrottle_internal2 =
                std::min(1.0f, inputThrottle_internal2 + inputThrottleIncrementDecrementStep);
        }
        if (held(inputThrottleKeyForDecrement)) {
            inputThrottle_internal2 =
                std::max(0.0f, inputThrottle_internal2 - inputThrottleIncrementDecrementStep);
        }
        const engine::KeyCode percentKeys[11] = {
            inputThrottleKeyFor0p,  inputThrottleKeyFor10p, inputThrottleKeyFor20p, inputThrottleKeyFor30p,
            inputThrottleKeyFor40p, inputThrottleKeyFor50p, inputThrottleKeyFor60p, inputThrottleKeyFor70p,
            inputThrottleKeyFor80p, inputThrottleKeyFor90p, inputThrottleKeyFor100p};
        for (std::size_t i = 0; i < 11; ++i) {
            if (held(percentKeys[i])) {
                inputThrottle_internal2 = kLeverByKey[i];
            }
        }
        if (startPressed) {
            inputThrottle_internal2 = 1.0f;
        }
    } else if (throttleSource == Source::user) {
        inputThrottle_internal2 = limit01(inputThrottle_internal2);
    }

    // 6. Throttle position.
    if (throttleSource == Source::user) {
        inputThrottle_internal = limit01(inputThrottle_internal);
    } else {
        const float lever = inputThrottle_internal2;
        const float a = axisValue(throttleSource, inputThrottleSourceAxisName);
        const float k = inputThrottleSourceExpK;
        float target = 0.0f;
        switch (throttleSource) {
        case Source::keys:
        case Source::keys_exp:
            target = lever;
            break;
        case Source::axis:
            target = 0.5f + a / 2.0f;
            break;
        case Source::inv_axis:
            target = 0.5f - a / 2.0f;
            break;
        case Source::axis_exp:
            target = ProcessInputAxisPow(0.5f + a / 2.0f, k);
            break;
        case Source::inv_axis_exp:
            target = ProcessInputAxisPow(0.5f - a / 2.0f, k);
            break;
        case Source::mix:
            target = lever + a;
            break;
        case Source::inv_mix:
            target = lever - a;
            break;
        case Source::mix_exp:
            target = lever + ProcessInputAxisPow(a + 0.5f, k) - 0.5f;
            break;
        case Source::inv_mix_exp:
            target = lever + ProcessInputAxisPow(0.5f - a, k) - 0.5f;
            break;
        default:
            target = 0.0f;
            break;
        }
        inputThrottle_internal =
            limit01(smoothToward(inputThrottle_internal, target, inputThrottleGlobalSmoothFilter));
    }

    // 7. Throttle output; left to the outside writer when the throttle or afterburner is written from
    // outside.
    if (throttleSource != Source::user && inputThrottleAfterburnerSource != Source::user) {
        float target = inputThrottle_internal;
        if (kThrottle_rev > 0.0f) {
            target = kThrottle_rev * inputThrottleReverseMultiplier;
        } else if (kThrottle_aft > 0.0f) {
            target = kThrottle_aft * inputThrottleAfterburnerMultiplier;
        }
        inputThrottle_output = smoothToward(inputThrottle_output, target, inputThrottleKeySmoothFilter);
    }

    // 8. Nitro: a burst starts only once the previous one has faded, and spends one of the bursts left.
    if (kThrottle_ntr_time > 0.0f) {
        kThrottle_ntr_multiplier = inputThrottleNitroFilter * inputThrottleNitroMultiplier +
                                   (1.0f - inputThrottleNitroFilter) * kThrottle_ntr_multiplier;
        kThrottle_ntr_time -= engine::Time::fixedDeltaTime();
    } else if (kThrottle_ntr_multiplier > 1.01f) {
        kThrottle_ntr_multiplier = smoothToward(kThrottle_ntr_multiplier, 1.0f, inputThrottleNitroFilter);
        if (kThrottle_ntr_multiplier <= 1.01f) {
            kThrottle_ntr_multiplier = 1.0f;
        }
    } else if (kThrottle_ntr > 0.25f && inputThrottleNitroCount >= 1) {
        --inputThrottleNitroCount;
        kThrottle_ntr_time = inputThrottleNitroTime;
    }

    // 9. Control surfaces.
    const auto control = [&](float& position, float& output, Source s, float expK,
                             const std::string& axisName, float keyFilter, float globalFilter,
                             float trimValue, Channel channel, float keyTarget, bool plainPositionInMixExp) {
        if (keyDriven(s)) {
            position = smoothToward(position, keyTarget, keyFilter);
        } else if (s == Source::user) {
            position = limit01(position);
        }
        if (s == Source::user) {
            output = limit01(output);
            return;
        }
        const float a = axisValue(s, axisName);
        const float u = 0.5f + a / 2.0f;
        const float uInv = 0.5f - a / 2.0f;
        const float e = position;
        const float t = trimValue;
        const auto sens = [&](float x) { return ProcessInputSensivity(x, channel); };
        const auto curve = [&](float x) { return ProcessInputAxisPow(x, expK); };
        float target = 0.0f;
        switch (s) {
        case Source::keys:
            target = sens(e + t);
            break;
        case Source::keys_exp:
            target = sens(curve(e) + t);
            break;
        case Source::axis:
            target = sens(0.5f + t + a / 2.0f);
            break;
        case Source::inv_axis:
            target = sens(0.5f + t - a / 2.0f);
            break;
        case Source::axis_exp:
            target = sens(curve(u) + t);
            break;
        case Source::inv_axis_exp:
            target = sens(curve(uInv) + t);
            break;
        case Source::mix:
            target = sens(e + t) + sens(0.5f + t + a / 2.0f) - 0.5f;
            break;
        case Source::inv_mix:
            target = sens(e + t) + sens(0.5f + t - a / 2.0f) - 0.5f;
            break;
        case Source::mix_exp:
            target = sens(plainPositionInMixExp ? e + t : curve(e) + t) + sens(curve(u) + t) - 0.5f;
            break;
        case Source::inv_mix_exp:
            target = sens(plainPositionInMixExp ? e + t : curve(e) + t) + sens(curve(uInv) + t) - 0.5f;
            break;
        default: // none, and anything outside the list: the rest position with trim
            target = sens(0.5f + t);
            break;
        }
        output = limit01(smoothToward(output, target, globalFilter));
    };
    const auto twoWay = [](bool up, bool down) { return up && !down ? 1.0f : (down && !up ? 0.0f : 0.5f); };

    control(inputElevator_internal, inputElevator_output, inputElevatorSource, inputElevatorSourceExpK,
            inputElevatorSourceAxisName, inputElevatorKeySmoothFilter, inputElevatorGlobalSmoothFilter,
            inputElevatorTrim, Channel::elevator, twoWay(sPressed, wPressed), true);
    control(inputAilerons_internal, inputAilerons_output, inputAileronsSource, inputAileronsSourceExpK,
            inputAileronsSourceAxisName, inputAileronsKeySmoothFilter, inputAileronsGlobalSmoothFilter,
            inputAileronsTrim, Channel::ailerons, twoWay(dPressed, aPressed), false);
    const float rudderTarget = keyDriven(inputRudderSource) ? twoWay(held(inputRudderKeyForIncrement),
                                                                     held(inputRudderKeyForDecrement))
                                                            : 0.5f;
    control(inputRudder_internal, inputRudder_output, inputRudderSource, inputRudderSourceExpK,
            inputRudderSourceAxisName, inputRudderKeySmoothFilter, inputRudderGlobalSmoothFilter,
            inputRudderTrim, Channel::rudder, rudderTarget, false);

    // 10. Gears, flaps, brakes and trails. Gears, flaps and trails are toggles: holding the key runs the
    // part all the way and then back again.
    const auto secondary = [&](float& position, bool* toggleTarget, float& output, Source s, float expK,
                               const std::string& axisName, float keyFilter, float globalFilter,
                               engine::KeyCode key, float rest) {
        if (keyDriven(s)) {
            const bool keyHeld = held(key);
            if (toggleTarget != nullptr) {
                if (keyHeld) {
                    if (position > 0.9f) {
                        *toggleTarget = false;
                    } else if (position < 0.1f) {
                        *toggleTarget = true;
                    }
                }
                position = smoothToward(position, *toggleTarget ? 1.0f : 0.0f, keyFilter);
            } else {
                position = smoothToward(position, keyHeld ? 1.0f : 0.0f, keyFilter);
            }
        } else if (s == Source::user) {
            position = limit01(position);
        }
        if (s == Source::user) {
            output = limit01(output);
        } else {
            output =
                limit01(smoothToward(output, raw(s, position, axisName, expK, rest, output), globalFilter));
        }
    };
    secondary(inputGears_internal, &inputGears_internal_enabled, inputGears_output, inputGearsSource,
              inputGearsSourceExpK, inputGearsSourceAxisName, inputGearsKeySmoothFilter,
              inputGearsGlobalSmoothFilter, inputGearsKeyForToggle, 1.0f);
    secondary(inputFlaps_internal, &inputFlaps_internal_enabled, inputFlaps_output, inputFlapsSource,
              inputFlapsSourceExpK, inputFlapsSourceAxisName, inputFlapsKeySmoothFilter,
              inputFlapsGlobalSmoothFilter, inputFlapsKeyForToggle, 0.0f);
    secondary(inputBrakes_internal, nullptr, inputBrakes_output, inputBrakesSource, inputBrakesSourceExpK,
              inputBrakesSourceAxisName, inputBrakesKeySmoothFilter, inputBrakesGlobalSmoothFilter,
              inputBrakesKeyForIncrement, 0.0f);
    secondary(inputTrails_internal, &inputTrails_internal_enabled, inputTrails_output, inputTrailsSource,
              inputTrailsSourceExpK, inputTrailsSourceAxisName, inputTrailsKeySmoothFilter,
              inputTrailsGlobalSmoothFilter, inputTrailsKeyForToggle, 0.0f);
}

} // namespace kex
