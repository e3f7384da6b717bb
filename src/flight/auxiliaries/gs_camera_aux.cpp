/*
 * Moves a camera to a chase point behind and above this object, then turns it to look at the
 * object. It works in lateUpdate, after the frame's ordinary updates, so it follows the position
 * they left.
 */
#include "flight/auxiliaries/gs_camera_aux.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/text.hpp"

#include <cmath>

namespace kex {

void GSCameraAux::fields(engine::FieldVisitor& visitor) {
    visitor.field("cameraNode", cameraNode);
    visitor.field("autopilotmeter", autopilotmeter);
    visitor.field("distance", distance);
    visitor.field("height", height);
    visitor.field("smoothing", smoothing);
    visitor.field("yPressed", yPressed);
}

void GSCameraAux::start() {
    cameraNode.resolve(*this, "cameraNode");
    autopilotmeter.resolve(*this, "autopilotmeter");
}

engine::Text* GSCameraAux::autopilotText() const {
    engine::GameObject* node = autopilotmeter.get();
    return node == nullptr ? nullptr : node->getComponent<engine::Text>();
}

engine::Vector3 GSCameraAux::chasePoint() const {
    const engine::Transform& t = gameObject().transform();
    engine::Vector3 back = t.forward();
    // Flattened so that pitching the nose doesn't swing the camera up or down.
    back.y = 0;
    // Straight up or down the heading is undefined: keep behind along the world's back axis.
    back = back.magnitude() > 1e-4f ? back.normalized() : engine::Vector3::forward();
    return t.position() - back * distance + engine::Vector3::up() * height;
}

void GSCameraAux::lateUpdate() {
    engine::GameObject* node = cameraNode.get();
    if (node == nullptr) {
        engine::Camera* main = engine::Camera::main();
        node = main == nullptr ? nullptr : &main->gameObject();
    }
    // If the camera were this very object, following it would move the object itself.
    if (node == nullptr || node == &gameObject()) {
        return;
    }
    engine::Transform& cam = node->transform();
    const engine::Vector3 aim = chasePoint();
    const float dt = engine::Time::deltaTime();
    // The exponential makes the follow speed independent of frame rate: smoothing 5 and a 0.02 s
    // frame close about 9.5 percent of the gap. A smoothing of 0 or less jumps straight to the
    // point.
    const float k = smoothing <= 0 ? 1.0f : 1.0f - std::exp(-smoothing * dt);
    cam.setPosition(engine::Vector3::lerp(cam.position(), aim, k));
    // Aimed after the move, because the direction depends on the new position.
    cam.lookAt(gameObject().transform().position(), engine::Vector3::up());
}

} // namespace kex
