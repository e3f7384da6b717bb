/*
 * Turns attitude, velocity, target and pointer into control commands once per physics step.
 * fixedUpdate gathers the pointer and step runs one mode; the levelling and target modes move
 * their hold targets, compute raw commands, smooth them where the mode filters, then blend them
 * with the aircraft's outputs, and each stage reads what the one before it wrote. Hold targets and
 * filtered values carry over between steps, while the last* values are cleared. The blending
 * factors apply per step and not per second, so another physics rate changes how quickly the
 * aircraft responds.
 */
#include "flight/autopilot.hpp"

#include "flight/auxiliaries/gs_camera_aux.hpp"
#include "flight/g_aircraft.hpp"
#include "flight/g_pivot.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace kex {

namespace {

using Type = GAircraftController::TAircraftControllerType;

// Brings an angle from 0 to 360 into -180 to 180, so that 350 becomes -10 and small tilts either
// way stay near zero. It removes at most one turn and leaves negative input as it is.
float wrap(float a) {
    return a > 180.0f ? a - 360.0f : a;
}
float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
float limit(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
// An exponential moving average in which coef is the share of the new command. With 0.01 a
// constant command is about 63 percent reached after 100 steps; 1 turns the smoothing off and 0
// freezes the filtered value.
float filter(float coef, float command, float filtered) {
    return coef * command + (1.0f - coef) * filtered;
}

// std::to_chars never consults the locale, so a ","-decimal locale cannot change the status line. Adding 0
// turns a negated zero (a zero angle negated by its sign rule) into 0, so no "-0" shows.
void appendShortest(std::string& out, float v) {
    v += 0.0f;
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
void appendOneDecimal(std::string& out, float v) {
    v += 0.0f;
    // The largest float has 39 digits before the point, so sign, digits, point and one decimal
    // need 42 characters.
    char buf[48];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
    out.append(buf, r.ptr);
}

// The angle between a vector and its level part; 0 for a zero or vertical vector (Vector3::angle of a
// zero vector is 0), so a vertical climb or a target straight above keeps every command finite.
float levelAngle(const engine::Vector3& v) {
    return engine::Vector3::angle({v.x, 0, v.z}, v);
}

} // namespace

bool GAircraftController::parseType(std::string_view text, TAircraftControllerType& type) {
    // The index becomes the enum value, so kTypeNames must stay in the numeric order of the enum.
    for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
        if (text == kTypeNames[i]) {
            type = static_cast<TAircraftControllerType>(i);
            return true;
        }
    }
    int n = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    // The number must use up the whole text: "3" is accepted, while "3x", "-1" and "10" are
    // refused. On refusal type keeps its old value.
    if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size() || n < 0 ||
        n >= static_cast<int>(kTypeNames.size())) {
        return false;
    }
    type = static_cast<TAircraftControllerType>(n);
    return true;
}

void GAircraftController::fields(engine::FieldVisitor& visitor) {
    visitor.enumeration("type", type, kTypeNames);
    visitor.field("target", target);
    visitor.field("targetNodeName", targetNodeName);
    visitor.field("pitchLimit", pitchLimit);
    visitor.field("pitchMultiplier", pitchMultiplier);
    visitor.field("yawLimit", yawLimit);
    visitor.field("yawMultiplier", yawMultiplier);
    visitor.field("rollLimit", rollLimit);
    visitor.field("auto_ailerons", auto_ailerons);
    visitor.field("auto_ailerons_filtered", auto_ailerons_filtered);
    visitor.field("auto_ailerons_filter_coeficient", auto_ailerons_filter_coeficient);
    visitor.field("auto_elevator", auto_elevator);
    visitor.field("auto_elevator_filtered", auto_elevator_filtered);
    visitor.field("auto_elevator_filter_coeficient", auto_elevator_filter_coeficient);
    visitor.field("auto_rudder", auto_rudder);
    visitor.field("auto_rudder_filtered", auto_rudder_filtered);
    visitor.field("auto_rudder_filter_coeficient", auto_rudder_filter_coeficient);
    visitor.field("auto_rudder_target", auto_rudder_target);
    visitor.field("auto_throttle", auto_throttle);
    visitor.field("auto_throttle_filtered", auto_throttle_filtered);
    visitor.field("auto_throttle_filter_coeficient", auto_throttle_filter_coeficient);
    visitor.field("auto_throttle_target", auto_throttle_target);
}

void GAircraftController::start() {
    aircraft = gameObject().getComponent<GAircraft>();
    if (!aircraft) {
        // Nothing to fly: say so once and stay idle.
        engine::Log::warning("GAircraftController on \"" + gameObject().name() + "\" found no GAircraft");
        m_warned = true;
        return;
    }
    target.resolve(*this, "target");
    // A node found by name replaces the target resolved just above; when none is found, the
    // resolved one stays.
    if (engine::GameObject* found = engine::GameObject::find(targetNodeName)) {
        target.set(found);
    }
    m_status.reserve(160);
}

// Only this method touches the engine's input and screen, so step can be driven with a made-up
// pointer.
void GAircraftController::fixedUpdate() {
    Pointer p;
    const engine::Vector3 m = engine::Input::mousePosition();
    p.position = {m.x, m.y};
    p.screen = {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    p.button = engine::Input::getMouseButton(0);
    step(p);
}

// Sets the signed direction to a target at offset d: elevation is positive above the aircraft,
// bearing positive to its right. With the nose along z, an offset of (10, 10, 0) gives elevation
// 45 and bearing 90.
void GAircraftController::targetGeometry(const engine::Vector3& d) {
    const engine::Transform& t = gameObject().transform();
    const engine::Vector3 flat{d.x, 0, d.z};
    lastElevation = levelAngle(d);
    if (!(d.y > 0)) {
        lastElevation = -lastElevation;
    }
    // Nose and offset are both flattened, so the aircraft's pitch doesn't leak into the bearing.
    const engine::Vector3 fwd = t.forward();
    const engine::Vector3 right = t.right();
    lastBearing = engine::Vector3::angle({fwd.x, 0, fwd.z}, flat);
    // The angle itself is unsigned, so the side comes from the right vector. A target directly
    // behind has a dot product of 0 and reads -180.
    if (!(engine::Vector3::dot(flat, {right.x, 0, right.z}) > 0)) {
        lastBearing = -lastBearing;
    }
}

// Lets the held heading trail the current yaw, keep being the share of the old value. The target
// is first shifted by a turn so the average crosses the 180 degree seam the short way: with target
// 175, yaw -175 and keep 0.9 it becomes -185, then -184, which leaves an error of -9 instead of
// 350.
void GAircraftController::headingHold(float yaw, float keep) {
    if (auto_rudder_target < yaw - 180.0f) {
        auto_rudder_target += 360.0f;
    }
    if (auto_rudder_target > yaw + 180.0f) {
        auto_rudder_target -= 360.0f;
    }
    auto_rudder_target = keep * auto_rudder_target + (1.0f - keep) * yaw;
}

// The held height drifts 1 percent toward the current height each step, so the hold resists quick
// changes but gives in to lasting ones.
void GAircraftController::heightHold(float y) {
    auto_throttle_target = 0.99f * auto_throttle_target + 0.01f * y;
}

// Throttle rises as the aircraft sinks below the held height: 0.2 down to 0.5 m below, 0.4 at 1 m
// and 0.8 from 2 m on. Above the held height it stays at 0.2.
void GAircraftController::throttleCommand(float y) {
    auto_throttle = limit(0.4f * (auto_throttle_target - y), 0.2f, 0.8f);
}

// Must follow the raw commands and precede the blends that read the filtered values. pointerSteer
// does its own filtering, for ailerons and elevator only.
void GAircraftController::filterAll() {
    auto_ailerons_filtered = filter(auto_ailerons_filter_coeficient, auto_ailerons, auto_ailerons_filtered);
    auto_elevator_filtered = filter(auto_elevator_filter_coeficient, auto_elevator, auto_elevator_filtered);
    auto_rudder_filtered = filter(auto_rudder_filter_coeficient, auto_rudder, auto_rudder_filtered);
    auto_throttle_filtered = filter(auto_throttle_filter_coeficient, auto_throttle, auto_throttle_filtered);
}

void GAircraftController::step(const Pointer& pointer) {
    GAircraft* a = aircraft.get();
    if (a == nullptr) {
        return;
    }
    // Cleared first, so a mode that computes no angles doesn't show those of an earlier step in
    // the status line.
    lastBearing = 0;
    lastElevation = 0;
    lastAttitude = {};
    const engine::Transform& t = gameObject().transform();
    const engine::Vector3 pos = t.position();
    const engine::Rigidbody* body = gameObject().getComponent<engine::Rigidbody>();
    const engine::Vector3 v = body != nullptr ? body->velocity() : engine::Vector3{};

    // The flight-path pitch: a climb reads negative, like a nose-up attitude; at rest the attitude pitch.
    const auto pathPitch = [&v](float attitudePitch) {
        if (!(v.magnitude() > 0)) {
            return attitudePitch;
        }
        // levelAngle has no sign, so the vertical speed supplies it: a velocity of (0, 10, 10)
        // gives -45.
        const float p = levelAngle(v);
        return v.y > 0 ? -p : p;
    };

    const auto rawType = static_cast<std::int32_t>(type);
    const Type mode = (rawType >= 1 && rawType <= 9) ? type : Type::bypass;
    switch (mode) {
    case Type::bypass:
        GPivot::setAnyPivot("cailerons", a->inputAilerons_output);
        GPivot::setAnyPivot("celevator", a->inputElevator_output);
        GPivot::setAnyPivot("crudder", a->inputRudder_output);
        GPivot::setAnyPivot("cthrottle", a->inputThrottle_output);
        break;
    case Type::helicopter_autolevel: {
        const engine::Vector3 e = t.eulerAngles();
        const float pitch = wrap(e.x), yaw = wrap(e.y), roll = wrap(e.z);
        lastAttitude = {pitch, yaw, roll};
        // The holds move before the commands are computed, because the rudder and throttle
        // commands use the updated targets.
        headingHold(yaw, 0.9f);
        heightHold(pos.y);
        // 0.5 is the centre of the channel. A roll of 20 degrees commands 0.7, and at 50 degrees
        // the command reaches its end.
        auto_ailerons = clamp01(0.5f + 0.01f * roll);
        auto_elevator = clamp01(0.5f + 0.01f * pitch);
        // A much steeper gain than for roll: a heading error of 1.25 degrees already gives full
        // rudder.
        auto_rudder = clamp01(0.5f + 0.4f * (auto_rudder_target - yaw));
        throttleCommand(pos.y);
        // The aircraft's own output keeps four fifths of the blend, so levelling nudges the
        // controls instead of taking them over. The same blend goes to the named value and the
        // internal field, which keeps the two in step.
        const float ail = 0.8f * a->inputAilerons_output + 0.2f * auto_ailerons;
        const float ele = 0.8f * a->inputElevator_output + 0.2f * auto_elevator;
        const float rud = 0.8f * a->inputRudder_output + 0.2f * auto_rudder;
        GPivot::setAnyPivot("cailerons", ail);
        GPivot::setAnyPivot("celevator", ele);
        GPivot::setAnyPivot("crudder", rud);
        GPivot::setAnyPivot("cthrottle", 0.6f * a->inputThrottle_output + 0.4f * auto_throttle);
        a->inputAilerons_internal = ail;
        a->inputElevator_internal = ele;
        a->inputRudder_internal = rud;
        // The sum of output, control position and afterburner share, as the mix has always been.
        a->inputThrottle_output =
            0.6f * (a->inputThrottle_output + a->inputThrottle_internal + a->kThrottle_aft) +
            0.4f * auto_throttle;
        break;
    }
    case Type::airplane_autolevel: {
        const engine::Vector3 e = t.eulerAngles();
        const float pitch = wrap(pathPitch(e.x)), yaw = wrap(e.y), roll = wrap(e.z);
        lastAttitude = {pitch, yaw, roll};
        headingHold(yaw, 0.99f);
        heightHold(pos.y);
        auto_ailerons = clamp01(0.5f + 0.01f * roll);
        // Here the centre is 0.65 and the gain ten times the helicopter's: a climb of 2 degrees
        // gives 0.45, and the command is 0 from a climb of 6.5 degrees and 1 from a descent of
        // 3.5.
        auto_elevator = clamp01(0.65f + 0.1f * pitch);
        auto_rudder = clamp01(0.5f + 0.1f * (auto_rudder_target - yaw));
        throttleCommand(pos.y);
        filterAll();
        // This mode publishes its blends as named values only and leaves the aircraft's channel
        // fields as they were.
        GPivot::setAnyPivot("cailerons", 0.8f * a->inputAilerons_output + 0.2f * auto_ailerons_filtered);
        GPivot::setAnyPivot("celevator", 0.3f * a->inputElevator_output + 0.7f * auto_elevator_filtered);
        GPivot::setAnyPivot("crudder", a->inputRudder_output);
        GPivot::setAnyPivot("cthrottle", 0.6f * a->inputThrottle_output + 0.4f * auto_throttle_filtered);
        break;
    }
    case Type::airplane_goto:
    case Type::airplaned_goto:
    case Type::airplanep_goto: {
        const engine::GameObject* tgt = target.get();
        // Without a target the controls stay untouched, but the status line is still written.
        if (tgt == nullptr) {
            break;
        }
        targetGeometry(tgt->transform().position() - pos);
        const engine::Vector3 e = t.eulerAngles();
        // The target's elevation is added to a path pitch that is negative in a climb, so the two
        // cancel on the wanted path: a target 10 degrees above adds 20 and is balanced by a climb
        // of 20. pitchLimit caps the elevation before it is multiplied.
        float pitch = pathPitch(e.x) + pitchMultiplier * limit(lastElevation, -pitchLimit, pitchLimit);
        pitch = wrap(pitch);
        const float yaw = wrap(e.y);
        // Bearing is turned into bank in the same way. A target 20 degrees to the right adds 30,
        // so level wings command 0.8 aileron, and the command is back at 0.5 once roll reads -30.
        const float roll = wrap(e.z) + yawMultiplier * limit(lastBearing, -yawLimit, yawLimit);
        lastAttitude = {pitch, yaw, roll};
        headingHold(yaw, 0.99f);
        heightHold(pos.y);
        // rollLimit scales the gain and caps nothing: 45 gives the 0.01 per degree of the level
        // modes, 90 doubles it.
        auto_ailerons = clamp01(0.5f + (rollLimit / 45.0f) * 0.01f * roll);
        auto_elevator = clamp01(0.65f + 0.1f * pitch);
        auto_rudder = clamp01(0.5f + 0.1f * (auto_rudder_target - yaw));
        throttleCommand(pos.y);
        filterAll();
        // airplaned_goto computes the same commands for the status line but writes none of these
        // channels; only gears and flaps below are set for it.
        if (mode != Type::airplaned_goto) {
            GPivot::setAnyPivot("cailerons", 0.8f * a->inputAilerons_output + 0.2f * auto_ailerons_filtered);
            GPivot::setAnyPivot("celevator", 0.3f * a->inputElevator_output + 0.7f * auto_elevator_filtered);
            GPivot::setAnyPivot("crudder", a->inputRudder_output);
            // Full throttle replaces the height hold's command in these two modes.
            GPivot::setAnyPivot("cthrottle", 1.0f);
            a->inputThrottle_output = 1.0f;
            if (mode == Type::airplanep_goto) {
                // The published blends become the outputs, so where the aircraft leaves its
                // outputs alone the next step blends onward from them.
                a->inputAilerons_output = GPivot::getAnyPivot("cailerons");
                a->inputElevator_output = GPivot::getAnyPivot("celevator");
                a->inputRudder_output = GPivot::getAnyPivot("crudder");
            }
        }
        // Gears and flaps are enabled at a speed of 100 or less and disabled above it, in each of
        // the three modes.
        a->inputGears_internal_enabled = a->speed <= 100.0f;
        a->inputFlaps_internal_enabled = a->speed <= 100.0f;
        break;
    }
    case Type::airplane2_goto:
    case Type::airplane_fast_autolevel: {
        const bool fast = mode == Type::airplane_fast_autolevel;
        const engine::GameObject* tgt = target.get();
        if (!fast && tgt == nullptr) {
            break;
        }
        // Without a target the level mode measures toward the world origin.
        targetGeometry(fast ? engine::Vector3{} - pos : tgt->transform().position() - pos);
        float x = 0, y = 0;
        if (!fast) {
            const float w = pointer.screen.x, h = pointer.screen.y;
            // The offset from the centre runs from -0.5 to 0.5 of the screen, so x reaches its
            // limit 8 percent of the width from the centre and y 20 percent of the height: 102 and
            // 144 pixels at 1280 by 720. A screen size of 0 counts as a centred pointer.
            x = w > 0 ? limit(1.5f * (pointer.position.x - w / 2) / w, -0.12f, 0.12f) : 0.0f;
            y = h > 0 ? limit(1.5f * (pointer.position.y - h / 2) / h, -0.3f, 0.3f) : 0.0f;
        }
        pointerSteer(x, y, fast);
        break;
    }
    case Type::airplaned: {
        const float w = pointer.screen.x, h = pointer.screen.y;
        const float x = w > 0 ? limit(2 * (pointer.position.x - w / 2) / w, -0.15f, 0.15f) : 0.0f;
        const float y = h > 0 ? limit(2 * (pointer.position.y - h / 2) / h, -0.5f, 0.5f) : 0.0f;
        // Moves the internal fields half of the remaining way to the pointer each step, which
        // softens jumps. The limits keep ailerons within 0.35 to 0.65, while the elevator can use
        // the full 0 to 1.
        a->inputElevator_internal = 0.5f * a->inputElevator_internal + 0.5f * (0.5f + y);
        a->inputAilerons_internal = 0.5f * a->inputAilerons_internal + 0.5f * (0.5f + x);
        a->inputThrottle_output = pointer.button ? 1.0f : 0.0f;
        break;
    }
    case Type::basic_touch_control: {
        const float w = pointer.screen.x, h = pointer.screen.y;
        const float x = w > 0 ? limit(2 * (pointer.position.x - w / 2) / w, -0.5f, 0.5f) : 0.0f;
        const float y = h > 0 ? limit(4 * (pointer.position.y - h / 2) / h, -0.5f, 0.5f) : 0.0f;
        // Unlike airplaned this steers the outputs, and full elevator is reached an eighth of the
        // screen height from the centre, 90 pixels of 720.
        a->inputElevator_output = 0.5f * a->inputElevator_output + 0.5f * (0.5f + y);
        a->inputAilerons_output = 0.5f * a->inputAilerons_output + 0.5f * (0.5f + x);
        a->inputThrottle_output = pointer.button ? 1.0f : 0.0f;
        break;
    }
    }
    writeStatus();
}

// Steers by shifting the angle that counts as level: the pointer offset is added to the attitude
// and the sum is driven toward zero. With x and y at 0, as the fast mode passes them, it simply
// levels.
void GAircraftController::pointerSteer(float x, float y, bool fast) {
    GAircraft* a = aircraft.get();
    const engine::Vector3 e = gameObject().transform().eulerAngles();
    lastAttitude = e;
    // At x = 0.05 the shift is 21 degrees, so a roll of 330 gives 351, wrapped to -9, and an
    // aileron command of 0.35. The 15 degree limit keeps that command within 0.25 to 0.75.
    const float r = limit(wrap(e.z + 420.0f * x), -15.0f, 15.0f);
    auto_ailerons = 0.5f + 0.25f * r / 15.0f;
    auto_ailerons_filtered = filter(auto_ailerons_filter_coeficient, auto_ailerons, auto_ailerons_filtered);
    a->inputAilerons_internal = 0.5f * a->inputAilerons_internal + 0.5f * auto_ailerons_filtered;
    if (a->globalDebugNodes) {
        std::string line;
        appendShortest(line, a->inputAilerons_internal);
        line += " // ";
        appendShortest(line, auto_ailerons);
        line += " // ";
        appendShortest(line, r);
        line += " // ";
        appendShortest(line, e.z);
        engine::Log::info(line);
    }
    // At y = 0.1 the shift is 28 degrees, so the elevator is centred at 0.75 when the attitude
    // pitch is -28.
    const float p = limit(wrap(e.x + 280.0f * y), -45.0f, 45.0f);
    // Not clamped: the elevator command spans 0 to 1.5 as the mode has always flown it.
    auto_elevator = 0.75f + 0.75f * p / 45.0f;
    auto_elevator_filtered = filter(auto_elevator_filter_coeficient, auto_elevator, auto_elevator_filtered);
    a->inputElevator_internal = 0.5f * a->inputElevator_internal + 0.5f * auto_elevator_filtered;
    // The rudder helps the turn, at most 0.144 either side of centre for the largest x of 0.12;
    // the fast mode brings it back to 0.5.
    a->inputRudder_internal = 0.5f * a->inputRudder_internal + 0.5f * (fast ? 0.5f : 0.5f + 1.2f * x);
}

std::string GAircraftController::composeStatus(float bearing, float elevation,
                                               const engine::Vector3& attitude, float ailerons,
                                               float elevator, float rudderTarget) {
    std::string s = "AUTOPILOT / AUTOLEVEL / this module is still in alpha state, use with caution!: (";
    appendShortest(s, bearing);
    s += ", ";
    appendShortest(s, elevation);
    s += ") (";
    appendOneDecimal(s, attitude.x);
    s += ", ";
    appendOneDecimal(s, attitude.y);
    s += ", ";
    appendOneDecimal(s, attitude.z);
    s += ") -- ";
    appendShortest(s, ailerons);
    s += ", ";
    appendShortest(s, elevator);
    s += "; ";
    appendShortest(s, rudderTarget);
    // The held heading stands next to the full-precision yaw, so the heading error can be read off
    // the end of the line.
    s += " == ";
    appendShortest(s, attitude.y);
    return s;
}

void GAircraftController::writeStatus() {
    const GSCameraAux* cam = gameObject().getComponent<GSCameraAux>();
    engine::Text* text = cam == nullptr ? nullptr : cam->autopilotText();
    // Checked before composing, so no text is built when there is nowhere to show it.
    if (text == nullptr) {
        return;
    }
    m_status = composeStatus(lastBearing, lastElevation, lastAttitude, auto_ailerons, auto_elevator,
                             auto_rudder_target);
    text->setText(m_status);
}

} // namespace kex
