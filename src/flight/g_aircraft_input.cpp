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

namespace {

/// What the input step reads from the platform: held keys, keys that went down this frame, named axes.
/// Without an input system every key reads as up and every axis as centred.
class InputReader {
  public:
    explicit InputReader(const engine::InputSystem* in) : m_in(in) {}

    [[nodiscard]] bool held(engine::KeyCode key) const { return m_in != nullptr && m_in->key(key); }
    [[nodiscard]] bool wentDown(engine::KeyCode key) const { return m_in != nullptr && m_in->keyDown(key); }
    [[nodiscard]] float keyState(engine::KeyCode key) const { return held(key) ? 1.0f : 0.0f; }
    /// The named axis (-1 to 1), read only by the kinds that use it.
    [[nodiscard]] float axis(Source s, const std::string& name) const {
        return m_in != nullptr && readsAxis(s) ? engine::Input::getAxis(name) : 0.0f;
    }

    /// The raw value of a channel from its source kind, with keyPosition as the key-driven value; rest for
    /// none and for kinds outside the list, the outside writer's value limited for user.
    [[nodiscard]] float raw(Source s, float keyPosition, const std::string& axisName, float expK, float rest,
                            float userValue) const {
        const float a = axis(s, axisName);
        const float u = 0.5f + a / 2.0f;
        const float uInv = 0.5f - a / 2.0f;
        const auto curve = [expK](float x) { return GAircraft::ProcessInputAxisPow(x, expK); };
        switch (s) {
        case Source::keys:
            return keyPosition;
        case Source::keys_exp:
            return curve(keyPosition);
        case Source::axis:
            return u;
        case Source::inv_axis:
            return uInv;
        case Source::axis_exp:
            return curve(u);
        case Source::inv_axis_exp:
            return curve(uInv);
        case Source::user:
            return limit01(userValue);
        case Source::mix:
            return keyPosition + u - 0.5f;
        case Source::inv_mix:
            return keyPosition + uInv - 0.5f;
        case Source::mix_exp:
            return curve(keyPosition) + curve(u) - 0.5f;
        case Source::inv_mix_exp:
            return curve(keyPosition) + curve(uInv) - 0.5f;
        default:
            return rest;
        }
    }

  private:
    const engine::InputSystem* m_in;
};

/// Moves a trim by one step up or down. A step that would leave the range is not made; the range's ends
/// are reached exactly, whatever rounding the steps before gathered.
void stepTrim(float& value, bool up, bool down, float step, float min, float max) {
    // Ten steps of 0.05 add up to a hair above 0.5 in floats: allow a thousandth of a step.
    const float tolerance = std::abs(step) * 1e-3f;
    if (up && value + step <= max + tolerance) {
        value = std::min(value + step, max);
    }
    if (down && value - step >= min - tolerance) {
        value = std::max(value - step, min);
    }
}

void stepTrims(GAircraft& a, const InputReader& in) {
    if (!in.held(a.inputTrimKey)) {
        return;
    }
    const float step = a.inputTrimStep;
    stepTrim(a.inputElevatorTrim, a.sPressed, a.wPressed, step, a.inputTrimMin, a.inputTrimMax);
    stepTrim(a.inputAileronsTrim, a.dPressed, a.aPressed, step, a.inputTrimMin, a.inputTrimMax);
    stepTrim(a.inputRudderTrim, in.wentDown(a.inputRudderKeyForIncrement),
             in.wentDown(a.inputRudderKeyForDecrement), step, a.inputTrimMin, a.inputTrimMax);
}

void stepSensitivity(GAircraft& a, const InputReader& in) {
    if (in.wentDown(a.inputSensivityKeyForDecrement) &&
        a.inputSensivity - a.inputSensivityStep >= a.inputSensivityMin) {
        a.inputSensivity -= a.inputSensivityStep;
    }
    if (in.wentDown(a.inputSensivityKeyForIncrement) &&
        a.inputSensivity + a.inputSensivityStep <= a.inputSensivityMax) {
        a.inputSensivity += a.inputSensivityStep;
    }
}

/// Afterburner, nitro and reverse, each from its own source.
void stepThrottleModifiers(GAircraft& a, const InputReader& in) {
    const float k = a.inputThrottleSourceExpK;
    a.kThrottle_aft =
        limit01(in.raw(a.inputThrottleAfterburnerSource, in.keyState(a.inputThrottleKeyForAfterburner),
                       a.inputThrottleAfterburnerSourceAxisName, k, 0.0f, a.kThrottle_aft));
    a.kThrottle_ntr = limit01(in.raw(a.inputThrottleNitroSource, in.keyState(a.inputThrottleKeyForNitro),
                                     a.inputThrottleNitroSourceAxisName, k, 0.0f, a.kThrottle_ntr));
    a.kThrottle_rev = limit01(in.raw(a.inputThrottleReverseSource, in.keyState(a.inputThrottleKeyForReverse),
                                     a.inputThrottleReverseSourceAxisName, k, 0.0f, a.kThrottle_rev));
}

/// The lever the keys and the start button move; the percentage keys set it outright.
void stepThrottleLever(GAircraft& a, const InputReader& in) {
    const Source source = a.inputThrottleSource;
    if (source == Source::user) {
        a.inputThrottle_internal2 = limit01(a.inputThrottle_internal2);
        return;
    }
    if (source != Source::keys && source != Source::keys_exp && source != Source::mix &&
        source != Source::inv_mix) {
        return;
    }
    const float step = a.inputThrottleIncrementDecrementStep;
    if (a.startPressed) {
        a.inputThrottle_internal2 = std::min(1.0f, a.inputThrottle_internal2 + step);
    }
    if (in.held(a.inputThrottleKeyForDecrement)) {
        a.inputThrottle_internal2 = std::max(0.0f, a.inputThrottle_internal2 - step);
    }
    const engine::KeyCode percentKeys[11] = {
        a.inputThrottleKeyFor0p,  a.inputThrottleKeyFor10p, a.inputThrottleKeyFor20p,
        a.inputThrottleKeyFor30p, a.inputThrottleKeyFor40p, a.inputThrottleKeyFor50p,
        a.inputThrottleKeyFor60p, a.inputThrottleKeyFor70p, a.inputThrottleKeyFor80p,
        a.inputThrottleKeyFor90p, a.inputThrottleKeyFor100p};
    for (std::size_t i = 0; i < 11; ++i) {
        if (in.held(percentKeys[i])) {
            a.inputThrottle_internal2 = kLeverByKey[i];
        }
    }
    if (a.startPressed) {
        a.inputThrottle_internal2 = 1.0f;
    }
}

/// The throttle position, smoothed toward what its source asks for. The mixed kinds add the axis at
/// full scale to the lever.
void stepThrottlePosition(GAircraft& a, const InputReader& in) {
    const Source source = a.inputThrottleSource;
    if (source == Source::user) {
        a.inputThrottle_internal = limit01(a.inputThrottle_internal);
        return;
    }
    const float lever = a.inputThrottle_internal2;
    const float axis = in.axis(source, a.inputThrottleSourceAxisName);
    const auto curve = [k = a.inputThrottleSourceExpK](float x) {
        return GAircraft::ProcessInputAxisPow(x, k);
    };
    float target = 0.0f;
    switch (source) {
    case Source::keys:
    case Source::keys_exp:
        target = lever;
        break;
    case Source::axis:
        target = 0.5f + axis / 2.0f;
        break;
    case Source::inv_axis:
        target = 0.5f - axis / 2.0f;
        break;
    case Source::axis_exp:
        target = curve(0.5f + axis / 2.0f);
        break;
    case Source::inv_axis_exp:
        target = curve(0.5f - axis / 2.0f);
        break;
    case Source::mix:
        target = lever + axis;
        break;
    case Source::inv_mix:
        target = lever - axis;
        break;
    case Source::mix_exp:
        target = lever + curve(axis + 0.5f) - 0.5f;
        break;
    case Source::inv_mix_exp:
        target = lever + curve(0.5f - axis) - 0.5f;
        break;
    default:
        target = 0.0f;
        break;
    }
    a.inputThrottle_internal =
        limit01(smoothToward(a.inputThrottle_internal, target, a.inputThrottleGlobalSmoothFilter));
}

/// The throttle output: reverse first, then afterburner, else the position. Left to the outside writer
/// when the throttle or the afterburner is written from outside.
void stepThrottleOutput(GAircraft& a) {
    if (a.inputThrottleSource == Source::user || a.inputThrottleAfterburnerSource == Source::user) {
        return;
    }
    float target = a.inputThrottle_internal;
    if (a.kThrottle_rev > 0.0f) {
        target = a.kThrottle_rev * a.inputThrottleReverseMultiplier;
    } else if (a.kThrottle_aft > 0.0f) {
        target = a.kThrottle_aft * a.inputThrottleAfterburnerMultiplier;
    }
    a.inputThrottle_output = smoothToward(a.inputThrottle_output, target, a.inputThrottleKeySmoothFilter);
}

/// A nitro burst starts only once the previous one has faded, and spends one of the bursts left.
void stepNitro(GAircraft& a) {
    if (a.kThrottle_ntr_time > 0.0f) {
        a.kThrottle_ntr_multiplier = a.inputThrottleNitroFilter * a.inputThrottleNitroMultiplier +
                                     (1.0f - a.inputThrottleNitroFilter) * a.kThrottle_ntr_multiplier;
        a.kThrottle_ntr_time -= engine::Time::fixedDeltaTime();
    } else if (a.kThrottle_ntr_multiplier > 1.01f) {
        a.kThrottle_ntr_multiplier =
            smoothToward(a.kThrottle_ntr_multiplier, 1.0f, a.inputThrottleNitroFilter);
        if (a.kThrottle_ntr_multiplier <= 1.01f) {
            a.kThrottle_ntr_multiplier = 1.0f;
        }
    } else if (a.kThrottle_ntr > 0.25f && a.inputThrottleNitroCount >= 1) {
        --a.inputThrottleNitroCount;
        a.kThrottle_ntr_time = a.inputThrottleNitroTime;
    }
}

/// One control surface channel's settings and state, by reference into the aircraft.
struct ControlChannel {
    float& position;
    float& output;
    Source source;
    float expK;
    const std::string& axisName;
    float keyFilter;
    float globalFilter;
    float trim;
    Channel channel;
    float keyTarget;            ///< where the keys drive the position: 0, 0.5 or 1
    bool plainPositionInMixExp; ///< the elevator's exponential mix takes its key position without the curve
};

/// Elevator, ailerons or rudder: the position follows the keys, the output follows the source through
/// the speed sensitivity, with trim.
void stepControl(const GAircraft& a, const InputReader& in, const ControlChannel& ch) {
    if (keyDriven(ch.source)) {
        ch.position = smoothToward(ch.position, ch.keyTarget, ch.keyFilter);
    } else if (ch.source == Source::user) {
        ch.position = limit01(ch.position);
    }
    if (ch.source == Source::user) {
        ch.output = limit01(ch.output);
        return;
    }
    const float axis = in.axis(ch.source, ch.axisName);
    const float u = 0.5f + axis / 2.0f;
    const float uInv = 0.5f - axis / 2.0f;
    const float e = ch.position;
    const float t = ch.trim;
    const auto sens = [&](float x) { return a.ProcessInputSensivity(x, ch.channel); };
    const auto curve = [&](float x) { return GAircraft::ProcessInputAxisPow(x, ch.expK); };
    float target = 0.0f;
    switch (ch.source) {
    case Source::keys:
        target = sens(e + t);
        break;
    case Source::keys_exp:
        target = sens(curve(e) + t);
        break;
    case Source::axis:
        target = sens(0.5f + t + axis / 2.0f);
        break;
    case Source::inv_axis:
        target = sens(0.5f + t - axis / 2.0f);
        break;
    case Source::axis_exp:
        target = sens(curve(u) + t);
        break;
    case Source::inv_axis_exp:
        target = sens(curve(uInv) + t);
        break;
    case Source::mix:
        target = sens(e + t) + sens(0.5f + t + axis / 2.0f) - 0.5f;
        break;
    case Source::inv_mix:
        target = sens(e + t) + sens(0.5f + t - axis / 2.0f) - 0.5f;
        break;
    case Source::mix_exp:
        target = sens(ch.plainPositionInMixExp ? e + t : curve(e) + t) + sens(curve(u) + t) - 0.5f;
        break;
    case Source::inv_mix_exp:
        target = sens(ch.plainPositionInMixExp ? e + t : curve(e) + t) + sens(curve(uInv) + t) - 0.5f;
        break;
    default: // none, and anything outside the list: the rest position with trim
        target = sens(0.5f + t);
        break;
    }
    ch.output = limit01(smoothToward(ch.output, target, ch.globalFilter));
}

float twoWay(bool up, bool down) {
    return up && !down ? 1.0f : (down && !up ? 0.0f : 0.5f);
}

void stepControls(GAircraft& a, const InputReader& in) {
    stepControl(a, in,
                {a.inputElevator_internal, a.inputElevator_output, a.inputElevatorSource,
                 a.inputElevatorSourceExpK, a.inputElevatorSourceAxisName, a.inputElevatorKeySmoothFilter,
                 a.inputElevatorGlobalSmoothFilter, a.inputElevatorTrim, Channel::elevator,
                 twoWay(a.sPressed, a.wPressed), true});
    stepControl(a, in,
                {a.inputAilerons_internal, a.inputAilerons_output, a.inputAileronsSource,
                 a.inputAileronsSourceExpK, a.inputAileronsSourceAxisName, a.inputAileronsKeySmoothFilter,
                 a.inputAileronsGlobalSmoothFilter, a.inputAileronsTrim, Channel::ailerons,
                 twoWay(a.dPressed, a.aPressed), false});
    const float rudderTarget = keyDriven(a.inputRudderSource) ? twoWay(in.held(a.inputRudderKeyForIncrement),
                                                                       in.held(a.inputRudderKeyForDecrement))
                                                              : 0.5f;
    stepControl(a, in,
                {a.inputRudder_internal, a.inputRudder_output, a.inputRudderSource, a.inputRudderSourceExpK,
                 a.inputRudderSourceAxisName, a.inputRudderKeySmoothFilter, a.inputRudderGlobalSmoothFilter,
                 a.inputRudderTrim, Channel::rudder, rudderTarget, false});
}

/// One of the gears, flaps, brakes and trails channels' settings and state, by reference into the aircraft.
struct SecondaryChannel {
    float& position;
    bool* toggleTarget; ///< the toggle's target (true = extend); none for a channel that follows its key
    float& output;
    Source source;
    float expK;
    const std::string& axisName;
    float keyFilter;
    float globalFilter;
    engine::KeyCode key;
    float rest;
};

/// A toggle channel: holding the key runs the part all the way and then back again.
void stepSecondary(const InputReader& in, const SecondaryChannel& ch) {
    if (keyDriven(ch.source)) {
        const bool keyHeld = in.held(ch.key);
        if (ch.toggleTarget != nullptr) {
            if (keyHeld) {
                if (ch.position > 0.9f) {
                    *ch.toggleTarget = false;
                } else if (ch.position < 0.1f) {
                    *ch.toggleTarget = true;
                }
            }
            ch.position = smoothToward(ch.position, *ch.toggleTarget ? 1.0f : 0.0f, ch.keyFilter);
        } else {
            ch.position = smoothToward(ch.position, keyHeld ? 1.0f : 0.0f, ch.keyFilter);
        }
    } else if (ch.source == Source::user) {
        ch.position = limit01(ch.position);
    }
    if (ch.source == Source::user) {
        ch.output = limit01(ch.output);
    } else {
        const float target = in.raw(ch.source, ch.position, ch.axisName, ch.expK, ch.rest, ch.output);
        ch.output = limit01(smoothToward(ch.output, target, ch.globalFilter));
    }
}

void stepSecondaries(GAircraft& a, const InputReader& in) {
    stepSecondary(in, {a.inputGears_internal, &a.inputGears_internal_enabled, a.inputGears_output,
                       a.inputGearsSource, a.inputGearsSourceExpK, a.inputGearsSourceAxisName,
                       a.inputGearsKeySmoothFilter, a.inputGearsGlobalSmoothFilter, a.inputGearsKeyForToggle,
                       1.0f});
    stepSecondary(in, {a.inputFlaps_internal, &a.inputFlaps_internal_enabled, a.inputFlaps_output,
                       a.inputFlapsSource, a.inputFlapsSourceExpK, a.inputFlapsSourceAxisName,
                       a.inputFlapsKeySmoothFilter, a.inputFlapsGlobalSmoothFilter, a.inputFlapsKeyForToggle,
                       0.0f});
    stepSecondary(in, {a.inputBrakes_internal, nullptr, a.inputBrakes_output, a.inputBrakesSource,
                       a.inputBrakesSourceExpK, a.inputBrakesSourceAxisName, a.inputBrakesKeySmoothFilter,
                       a.inputBrakesGlobalSmoothFilter, a.inputBrakesKeyForIncrement, 0.0f});
    stepSecondary(in, {a.inputTrails_internal, &a.inputTrails_internal_enabled, a.inputTrails_output,
                       a.inputTrailsSource, a.inputTrailsSourceExpK, a.inputTrailsSourceAxisName,
                       a.inputTrailsKeySmoothFilter, a.inputTrailsGlobalSmoothFilter,
                       a.inputTrailsKeyForToggle, 0.0f});
}

} // namespace

void GAircraft::ProcessInput() {
    engine::Runtime* runtime = engine::Runtime::current();
    const InputReader in(runtime != nullptr ? runtime->findSystem<engine::InputSystem>() : nullptr);

    // A crashed aircraft only loses its throttle.
    if (isCrashed) {
        kThrottle_aft = 0.0f;
        kThrottle_rev = 0.0f;
        inputThrottle_internal = 0.0f;
        inputThrottle_output = 0.0f;
        log("crashed");
        return;
    }
    stepTrims(*this, in);
    stepSensitivity(*this, in);
    stepThrottleModifiers(*this, in);
    stepThrottleLever(*this, in);
    stepThrottlePosition(*this, in);
    stepThrottleOutput(*this);
    stepNitro(*this);
    stepControls(*this, in);
    stepSecondaries(*this, in);
}

} // namespace kex
