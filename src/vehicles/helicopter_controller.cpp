/*
 * Flies a helicopter in two stages that meet in shared state. Each frame, the input of the chosen
 * mode moves the steering pair hMove, and climb or descend changes the engine force; each physics
 * step turns these into lift, yaw torque, forward push and a lean of the body. The on-screen stick
 * delivers its deflection through named virtual axes and a flag telling whether it is held. Ground
 * contact suspends steering but not the engine force, so the craft can still lift off.
 */
#include "vehicles/helicopter_controller.hpp"

#include "kits/vehicles/game_control.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/input/key_code.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/layers.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/pointer_event_data.hpp"

#include <algorithm>
#include <cmath>

namespace kex {

namespace {

// The clamp on t makes an overlong time step land on b instead of shooting past it.
float lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Returns the target itself once it is within reach, so the value comes to rest there and does not
// oscillate around it.
float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + std::copysign(maxDelta, target - current);
}

/// A held pair of opposite controls as a deflection: +1, -1 or 0 (both or neither).
float deflection(bool positive, bool negative) {
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

/// One component moved as a fully deflected stick would move it: by dt towards the held side.
float steer(float value, float held, float dt) {
    return std::clamp(value + dt * held, -1.0f, 1.0f);
}

} // namespace

// --- Rotor ------------------------------------------------------------------------------------------

void HeliRotorController::setRotarSpeed(float v) {
    // NaN falls to the slowest speed rather than spreading into the rotor's angle.
    _rotarSpeed = std::isnan(v) ? kMinSpeed : std::clamp(v, kMinSpeed, kMaxSpeed);
}

void HeliRotorController::start() {
    OriginalRotate = transform().localEulerAngles();
}

void HeliRotorController::update() {
    // Wrapping keeps the angle small, so float precision does not fade as the rotor runs on: 350
    // plus 20 gives 10.
    rotateDegree = std::fmod(rotateDegree + RotarSpeed() * engine::Time::deltaTime(), 360.0f);
    // The two other axes keep their starting angles; on the spin axis the starting angle is
    // replaced, not added to.
    engine::Vector3 angles = OriginalRotate;
    switch (RotateAxis) {
    case Axis::X:
        angles.x = rotateDegree;
        break;
    case Axis::Y:
        angles.y = rotateDegree;
        break;
    case Axis::Z:
        angles.z = rotateDegree;
        break;
    }
    transform().setLocalEulerAngles(angles);
}

// --- Stick ------------------------------------------------------------------------------------------

void HeliInputJoystick::start() {
    m_StartPos = transform().position();
    // Selector 0 uses both axes, 1 the horizontal alone and 2 the vertical alone.
    m_UseX = axesToUse == 0 || axesToUse == 1;
    m_UseY = axesToUse == 0 || axesToUse == 2;
    // A name another control already publishes is shared, not registered twice.
    if (m_UseX && !engine::VirtualInput::axisExists(horizontalAxisName)) {
        m_OwnsX = engine::VirtualInput::registerAxis(horizontalAxisName);
    }
    if (m_UseY && !engine::VirtualInput::axisExists(verticalAxisName)) {
        m_OwnsY = engine::VirtualInput::registerAxis(verticalAxisName);
    }
}

// Removes just the axes this stick registered; one that it shares stays in place for its other
// users.
void HeliInputJoystick::onDisable() {
    if (m_OwnsX) {
        engine::VirtualInput::removeAxis(horizontalAxisName);
        m_OwnsX = false;
    }
    if (m_OwnsY) {
        engine::VirtualInput::removeAxis(verticalAxisName);
        m_OwnsY = false;
    }
}

void HeliInputJoystick::updateAxes(const engine::Vector3& p) {
    const auto range = static_cast<float>(MovementRange);
    // Without a positive range there is nothing to divide by, and the axes keep their last values.
    if (range <= 0.0f) {
        return;
    }
    if (m_UseX) {
        // Deflection is the offset from rest over the range: 50 to the right with a range of 100
        // reads 0.5.
        engine::VirtualInput::setAxis(horizontalAxisName, (p.x - m_StartPos.x) / range);
    }
    if (m_UseY) {
        engine::VirtualInput::setAxis(verticalAxisName, (p.y - m_StartPos.y) / range);
    }
}

void HeliInputJoystick::onPointerDown(const engine::PointerEventData&) {
    isGettingInputForHeli = true;
}

void HeliInputJoystick::onDrag(const engine::PointerEventData& eventData) {
    // An unused axis contributes no offset, so the stick slides along the used one only. Offsets
    // are cut to whole units.
    const float dx = m_UseX ? std::trunc(eventData.position.x - m_StartPos.x) : 0.0f;
    const float dy = m_UseY ? std::trunc(eventData.position.y - m_StartPos.y) : 0.0f;
    // Limits the stick to a circle, not a square: with a range of 100, a drag of (100, 100) ends
    // near (71, 71) and both axes read about 0.71.
    const engine::Vector3 offset =
        engine::Vector3::clampMagnitude({dx, dy, 0.0f}, static_cast<float>(std::max(MovementRange, 0)));
    const engine::Vector3 p = m_StartPos + offset;
    transform().setPosition(p);
    updateAxes(p);
    if (AutoSprint && transform().position().y > 5.0f) {
        engine::VirtualInput::pressButton("LeftStickClick");
    } else {
        engine::VirtualInput::releaseButton("LeftStickClick");
    }
    isGettingInputForHeli = true;
}

void HeliInputJoystick::onPointerUp(const engine::PointerEventData&) {
    transform().setPosition(m_StartPos);
    // At the rest position the offsets are zero, so this also returns the used axes to 0.
    updateAxes(m_StartPos);
    if (AutoSprint) {
        engine::VirtualInput::releaseButton("LeftStickClick");
    }
    // With the flag down, joystickStep stops reading the axes and lets the steering settle.
    isGettingInputForHeli = false;
}

// --- Helicopter -------------------------------------------------------------------------------------

namespace TarnHeli {

// The one place the force changes, so that rotors and sound stay in step with it. A force of 40
// asks for rotor speeds of 3200 and 1600, which the rotors clamp to their own limits, and pitch
// 1.0; the pitch stops rising at force 48.
void HelicopterController::setEngineForce(float v) {
    if (MainRotorController) {
        MainRotorController->setRotarSpeed(v * 80.0f);
    }
    if (SubRotorController) {
        SubRotorController->setRotarSpeed(v * 40.0f);
    }
    if (HelicopterSound) {
        HelicopterSound->setPitch(std::clamp(v / 40.0f, 0.0f, 1.2f));
    }
    _engineForce = v;
}

void HelicopterController::start() {
    JoystickController = engine::findObjectOfType<HeliInputJoystick>();
}

void HelicopterController::update() {
    inputStep(engine::Time::deltaTime());
}

void HelicopterController::fixedUpdate() {
    const float dt = engine::Time::deltaTime();
    LiftProcess();
    MoveProcess(dt);
    TiltProcess(dt);
}

// Hands-off steering returns sideways to centre but ahead to 0.2, so the craft keeps creeping
// forward. From full forward, 1.0 down to 0.2 at 0.5 per second takes 1.6 seconds.
void HelicopterController::settle(float dt) {
    hMove.y = moveTowards(hMove.y, 0.2f, 0.5f * dt);
    hMove.x = moveTowards(hMove.x, 0.0f, 0.5f * dt);
}

void HelicopterController::joystickStep(float dt) {
    if (!JoystickController) {
        return;
    }
    if (!JoystickController->isGettingInputForHeli) {
        settle(dt);
        return;
    }
    // The steering moves only on frames in which the stick reads something new.
    const auto follow = [dt](float v, float& seen, float& move) {
        if (v > seen) {
            move = std::clamp(move + dt * v, -1.0f, 1.0f);
            seen = v;
        }
        if (v < seen) {
            move = std::clamp(move + dt * v, -1.0f, 1.0f);
        }
    };
    follow(engine::VirtualInput::axis(JoystickController->verticalAxisName), MaxY, hMove.y);
    follow(engine::VirtualInput::axis(JoystickController->horizontalAxisName), MaxX, hMove.x);
}

void HelicopterController::buttonsStep(float dt) {
    bool forward = Forward_move;
    bool backward = Backward_move;
    bool right = Right_move;
    bool left = Left_move;
    // In simple mode the keys are added to the on-screen buttons; either source can hold a
    // direction.
    if (kit::GameControl::instance &&
        kit::GameControl::instance->controlMode == kit::GameControl::ControlMode::simple) {
        forward = forward || engine::Input::getKey(engine::KeyCode::W);
        backward = backward || engine::Input::getKey(engine::KeyCode::S);
        right = right || engine::Input::getKey(engine::KeyCode::D);
        left = left || engine::Input::getKey(engine::KeyCode::A);
    }
    const float ahead = deflection(forward, backward);
    const float side = deflection(right, left);
    // Opposite controls held together cancel out and count as hands off.
    if (ahead == 0.0f && side == 0.0f) {
        settle(dt);
        return;
    }
    // While one axis is held, the other gets 0 here and keeps its value; settling starts only once
    // both are idle.
    hMove.y = steer(hMove.y, ahead, dt);
    hMove.x = steer(hMove.x, side, dt);
}

void HelicopterController::inputStep(float dt) {
    // Gates input only: fixedUpdate goes on applying the last steering and engine force.
    if (!activeControl) {
        return;
    }
    if (!IsOnGround) {
        switch (controlMode) {
        case ControlMode::joystick:
            joystickStep(dt);
            break;
        case ControlMode::buttons:
            buttonsStep(dt);
            break;
        case ControlMode::tilt:
            // No sensor, no axes: they read 0 and the craft is steered to centre.
            hMove.x = std::clamp(engine::VirtualInput::axis(kTiltHorizontal), -1.0f, 1.0f);
            hMove.y = std::clamp(engine::VirtualInput::axis(kTiltVertical), -1.0f, 1.0f);
            break;
        }
    }
    // Per frame, not scaled by frame time; both held make +0.5.
    if (kit::GameControl::climb) {
        // Held from zero, the force reaches its cap of 100 after 100 frames; coming back down at
        // half the rate takes 200.
        setEngineForce(std::min(EngineForce() + 1.0f, 100.0f));
    }
    if (kit::GameControl::descend) {
        setEngineForce(std::max(EngineForce() - 0.5f, 0.0f));
    }
}

void HelicopterController::LiftProcess() {
    if (!HelicopterModel) {
        return;
    }
    const float h = HelicopterModel->transform().position().y;
    // The share of the ceiling already climbed. Below height zero it stays 0, so lift never
    // exceeds the full force; an EffectiveHeight that is not positive yields 1 and no lift at all.
    const float f = EffectiveHeight > 0.0f ? std::clamp(h / EffectiveHeight, 0.0f, 1.0f) : 1.0f;
    // Lift fades linearly to nothing at EffectiveHeight. The mass factor cancels in the physics,
    // so force 20 at half that height accelerates any craft by 10.
    const float lift = EngineForce() * (1.0f - f) * HelicopterModel->mass();
    HelicopterModel->addRelativeForce({0.0f, lift, 0.0f});
}

void HelicopterController::MoveProcess(float dt) {
    if (!HelicopterModel) {
        return;
    }
    // Forward speed reshapes the turn, while hovering or backing leaves it at hMove.x. With
    // turnTiltForcePercent at 1.3, hMove.x at 1 and hMove.y at 0.5, the far end is 0.8 and the
    // blend halfway there gives 0.9.
    const float turn =
        lerp(hMove.x, hMove.x * (turnTiltForcePercent - std::fabs(hMove.y)), std::max(0.0f, hMove.y));
    // TurnForce counts twice, setting both the final turn strength and how quickly hTurn
    // approaches it.
    hTurn = lerp(hTurn, TurnForce * turn, dt * TurnForce);
    const float mass = HelicopterModel->mass();
    HelicopterModel->addRelativeTorque({0.0f, hTurn * mass, 0.0f});
    HelicopterModel->addRelativeForce({0.0f, 0.0f, hMove.y * ForwardForce * mass});
}

void HelicopterController::TiltProcess(float dt) {
    // The lean follows the steering with a lag, and is kept up to date even when there is no body
    // to show it on.
    hTilt.x = lerp(hTilt.x, hMove.x * TurnTiltForce, dt);
    hTilt.y = lerp(hTilt.y, hMove.y * ForwardTiltForce, dt);
    if (!HelicopterModel || HelicopterModel->transform().childCount() == 0) {
        return;
    }
    // Only the first child leans. The rigid body's own axes, along which lift and push act, are
    // not turned by it.
    engine::Transform& body = *HelicopterModel->transform().getChild(0);
    // Forward steering becomes pitch and sideways steering becomes roll with its sign reversed.
    // The child's present yaw is fed back in so that the blend does not turn it.
    const engine::Quaternion target = engine::Quaternion::euler(hTilt.y, body.localEulerAngles().y, -hTilt.x);
    body.setLocalRotation(engine::Quaternion::slerp(body.localRotation(), target, dt * turnForcePercent));
}

void HelicopterController::onCollisionEnter(const engine::Collision& collision) {
    // The "MiniMap" layer is what counts as ground; touching anything else leaves steering
    // enabled.
    if (collision.gameObject != nullptr &&
        collision.gameObject->layer() == engine::LayerMask::nameToLayer("MiniMap")) {
        IsOnGround = true;
    }
}

void HelicopterController::onCollisionExit(const engine::Collision& collision) {
    if (collision.gameObject != nullptr &&
        collision.gameObject->layer() == engine::LayerMask::nameToLayer("MiniMap")) {
        IsOnGround = false;
    }
}

} // namespace TarnHeli

} // namespace kex
