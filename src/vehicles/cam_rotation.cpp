/*
 * Moves its object round a centre once a frame: first a swing about the axis, then an ease towards
 * the set radius. The centre's position is read afresh each frame, so the orbit follows a centre
 * that moves, and without a centre the object stays put.
 */
#include "vehicles/cam_rotation.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

namespace kex {

namespace {

/// The point on the sphere of radius r round c nearest p; straight above c when p is at c.
engine::Vector3 onSphere(const engine::Vector3& p, const engine::Vector3& c, float r) {
    const engine::Vector3 away = p - c;
    const engine::Vector3 unit =
        away.magnitude() > 1e-6f ? away.normalized() : engine::Vector3{0.0f, 1.0f, 0.0f};
    return c + unit * r;
}

} // namespace

void CamRotation::fields(engine::FieldVisitor& visitor) {
    visitor.field("axis", axis);
    visitor.field("radius", radius);
    visitor.field("radiusSpeed", radiusSpeed);
    visitor.field("rotationSpeed", rotationSpeed);
}

void CamRotation::start() {
    if (!center) {
        return;
    }
    cube = &center->gameObject();
    transform().setPosition(onSphere(transform().position(), center->position(), radius));
}

void CamRotation::update() {
    if (!center) {
        return;
    }
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 c = center->position();
    transform().rotateAround(c, axis, rotationSpeed * dt);
    // Taken after the swing, so the ease only changes the distance: with radius 2 and radiusSpeed
    // 0.5, an object 3 m out is back after 2 s.
    desiredPosition = onSphere(transform().position(), c, radius);
    transform().setPosition(
        engine::Vector3::moveTowards(transform().position(), desiredPosition, radiusSpeed * dt));
}

} // namespace kex
