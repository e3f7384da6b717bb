/*
 * Turns finger drags into yaw and pitch and applies them to up to three transforms. Each frame
 * update picks the tracked finger, adds its movement to the angles kept from the frame before,
 * wraps and clamps them, then sets the rotation relative to the pose saved in start. Nothing turns
 * until TouchStart(true), though a kick from Stun keeps fading meanwhile. index names the tracked
 * touch, and controllerPositionTemp is the point its drag is measured from.
 */
#include "vehicles/custom_touch_pad.hpp"

#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/input/key_code.hpp"
#include "platform/input/touch.hpp"
#include "platform/log.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

namespace kex {

namespace {

/// A touch's position with y measured from the top of the screen.
engine::Vector2 flipped(const engine::Touch& touch) {
    return {touch.position.x, static_cast<float>(engine::Screen::height()) - touch.position.y};
}

bool ended(const engine::Touch& touch) {
    return touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
}

} // namespace

void CustomTouchPad::fields(engine::FieldVisitor& visitor) {
    visitor.field("xSensitivity", xSensitivity);
    visitor.field("xMinimum", xMinimum);
    visitor.field("xMaximum", xMaximum);
    visitor.field("ySensitivity", ySensitivity);
    visitor.field("yMinimum", yMinimum);
    visitor.field("yMaximum", yMaximum);
    visitor.field("dir", dir);
    visitor.field("editorTestingSpeed", editorTestingSpeed);
}

void CustomTouchPad::start() {
    UpdateSensitivity();
    if (auto* body = getComponent<engine::Rigidbody>()) {
        body->setFreezeRotation(true);
    }
    originalRotation = transform().localRotation();
}

void CustomTouchPad::UpdateSensitivity() {
    float value = ProfileStore::instance().readFloat(ProfileKeys::kMouseSensitivity, 1.0f);
    if (!std::isfinite(value)) {
        // A damaged profile must not turn every later rotation into NaN.
        if (!m_warnedSensitivity) {
            engine::Log::warning("CustomTouchPad: MouseSensitivity is not a number; taking 1");
            m_warnedSensitivity = true;
        }
        value = 1.0f;
    }
    xSensitivity = value;
    ySensitivity = value;
}

// Brings the angle back by one full turn at most before clamping: with limits of -60 and 60, 370
// becomes 10, while 800 becomes 440 and then 60.
float CustomTouchPad::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) {
        angle += 360.0f;
    }
    if (angle > 360.0f) {
        angle -= 360.0f;
    }
    return std::clamp(angle, min, max);
}

void CustomTouchPad::anchorOn(int i) {
    controllerPositionNext = controllerPositionTemp = flipped(engine::Input::getTouch(i));
    // Set to 0 whatever i is: once the other finger has gone, the one left is the only touch and
    // so has number 0.
    index = 0;
}

void CustomTouchPad::update() {
    const float dt = engine::Time::deltaTime();
    const int touches = engine::Input::touchCount();
    if (touches == 0) {
        index = -1;
    }
    ySensitivity = xSensitivity;
    // Loses a twentieth per frame, whatever the frame time: a kick of 10 goes to 9.5, then 9.025.
    stunY += (0.0f - stunY) / 20.0f;
    if (!isTouch) {
        return;
    }

    // Keys to try the look without a touch screen; only the first held one counts.
    const float keyStep = dt * editorTestingSpeed;
    if (engine::Input::getKey(engine::KeyCode::I)) {
        if (yRotation < yMaximum) {
            yRotation += ySensitivity * keyStep;
        }
    } else if (engine::Input::getKey(engine::KeyCode::K)) {
        if (yRotation > yMinimum) {
            yRotation -= ySensitivity * keyStep;
        }
    } else if (engine::Input::getKey(engine::KeyCode::J)) {
        if (xRotation > xMinimum) {
            xRotation -= xSensitivity * keyStep;
        }
    } else if (engine::Input::getKey(engine::KeyCode::L)) {
        if (xRotation < xMaximum) {
            xRotation += xSensitivity * keyStep;
        }
    }

    // The left part of the screen belongs to the movement controls.
    const int width = engine::Screen::width();
    // Works out to a twelfth of the width: for 1200 pixels it is 600 - 500 = 100.
    const float leftEdge = static_cast<float>(width / 2) - static_cast<float>(width) / 2.4f;
    for (int i = 0; i < touches; ++i) {
        const engine::Touch touch = engine::Input::getTouch(i);
        if (touch.position.x < leftEdge) {
            continue;
        }
        if (touch.phase == engine::TouchPhase::Began) {
            // A new finger takes over the tracking and only sets the starting point, as there is
            // no earlier position to measure from.
            controllerPositionNext = controllerPositionTemp = flipped(touch);
            index = i;
            continue;
        }
        if (i != index) {
            continue;
        }
        controllerPositionNext = flipped(touch);
        const engine::Vector2 d = controllerPositionNext - controllerPositionTemp;
        xRotation = rotationXtemp + d.x * xSensitivity * dt;
        yRotation = yRotationTemp + dt * ySensitivity * d.y * static_cast<float>(dir);
        // The reference point trails the finger, so the view glides on after a quick drag: a
        // finger that jumps 100 pixels and stops gives 100, 70, then 49.
        controllerPositionTemp = engine::Vector2::lerp(controllerPositionTemp, controllerPositionNext, 0.3f);
        if (!ended(touch)) {
            break;
        }
        // The tracked finger lifted: carry on with the one still down, from where it is now.
        if (touches == 2 && index == 0) {
            anchorOn(1);
            return;
        }
        if (touches == 1) {
            anchorOn(0);
            return;
        }
        break;
    }
    if (touches == 1 && index != 0) {
        anchorOn(0);
    }

    // Done before the clamp, so that with the default limits of 360 the yaw starts again from 0
    // instead of sticking at the end.
    if (xRotation >= 360.0f || xRotation <= -360.0f) {
        xRotation = 0.0f;
        rotationXtemp = 0.0f;
    }
    xRotation = ClampAngle(xRotation, xMinimum, xMaximum);
    yRotation = ClampAngle(yRotation, yMinimum, yMaximum);

    if (!tempTransform) {
        tempTransform = &transform();
    } else {
        const engine::Quaternion yaw =
            engine::Quaternion::angleAxis(xRotation, engine::Vector3{0.0f, 1.0f, 0.0f});
        // The kick is added after the clamp and not stored in yRotation, so it may pass yMaximum
        // for a while: 60 with a kick of 5 shows 65.
        const engine::Quaternion pitch =
            engine::Quaternion::angleAxis(yRotation + stunY, engine::Vector3{-1.0f, 0.0f, 0.0f});
        tempTransform->setLocalRotation(originalRotation * yaw * pitch);
        const engine::Vector3 euler = tempTransform->localEulerAngles();
        if (xRotateObject) {
            xRotateObject->setLocalEulerAngles({0.0f, euler.y, 0.0f});
        }
        if (yRotateObject) {
            yRotateObject->setLocalEulerAngles({euler.x, 0.0f, 0.0f});
        }
    }
    // Saved after clamping, so a drag past a limit does not pile up and reversing it takes effect
    // at once.
    rotationXtemp = xRotation;
    yRotationTemp = yRotation;
}

} // namespace kex
