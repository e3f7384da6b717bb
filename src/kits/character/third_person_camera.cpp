/*
 * Keeps a camera behind a followed object with a two-level rig: this object takes the target's
 * position, its child "Pivot" carries the look, and the "Camera" below that slides along its local
 * z. awake() adds the parts of the rig that are absent. lateUpdate() sets position, then look,
 * then distance, because the ray cast starts from the pivot's world pose, which the first two
 * steps settle. The look is stored in the pivot's rotation itself and read back from there each
 * frame.
 */
#include "kits/character/third_person_camera.hpp"

#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/physics.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

using engine::Vector3;

// Brings an angle into -180..180 so that it can be compared with pitch limits below zero: 350
// becomes -10, -200 becomes 160.
float signedDegrees(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return d;
}

// An empty name or a non-finite reading counts as no movement. A NaN let through would end up in
// the pivot's rotation, which the next frame reads back.
float lookAxis(const std::string& name) {
    const float v = name.empty() ? 0.0f : engine::Input::getAxis(name);
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

void ThirdPersonCamera::fields(engine::FieldVisitor& visitor) {
    visitor.field("target", target);
    visitor.field("distance", distance);
    visitor.field("height", height);
    visitor.field("lookXAxis", lookXAxis);
    visitor.field("lookYAxis", lookYAxis);
    visitor.field("lookSensitivity", lookSensitivity);
    visitor.field("minPitch", minPitch);
    visitor.field("maxPitch", maxPitch);
    visitor.field("wallOffset", wallOffset);
    visitor.field("obstacleLayers", obstacleLayers);
}

engine::Transform* ThirdPersonCamera::pivot() const {
    return transform().find("Pivot");
}

engine::Camera* ThirdPersonCamera::camera() const {
    engine::Transform* cam = transform().find("Pivot/Camera");
    return cam != nullptr ? cam->gameObject().getComponent<engine::Camera>() : nullptr;
}

void ThirdPersonCamera::ensureRig() {
    engine::Transform* p = pivot();
    if (p == nullptr) {
        engine::GameObject& go = engine::GameObject::create("Pivot");
        go.transform().setParent(&transform(), false);
        p = &go.transform();
    }
    if (p->find("Camera") == nullptr) {
        engine::GameObject& go = engine::GameObject::create("Camera");
        go.transform().setParent(p, false);
        go.transform().setLocalPosition({0, 0, -distance});
        go.addComponent<engine::Camera>();
    }
}

void ThirdPersonCamera::awake() {
    ensureRig();
}

void ThirdPersonCamera::lateUpdate() {
    engine::GameObject* followed = target.get();
    engine::Transform* p = pivot();
    engine::Transform* cam = transform().find("Pivot/Camera");
    if (followed == nullptr || p == nullptr || cam == nullptr) {
        return;
    }
    transform().setPosition(followed->transform().position() + Vector3{0, height, 0});
    // With the rig's rotation reset each frame, the pivot's local angles are also its world
    // angles, whatever the rig is parented to.
    transform().setRotation(engine::Quaternion::identity());

    // The pivot's own rotation is the look, so whatever else turns it is kept and added to.
    const Vector3 euler = p->localEulerAngles();
    const float yaw = euler.y + lookAxis(lookXAxis) * lookSensitivity;
    // An x of 350 is read as -10, and a look of 2 at sensitivity 3 takes it to -16, inside
    // -40..70. Without signedDegrees the same step would give 344 and be clamped to 70, throwing
    // the view downward.
    const float pitch =
        std::clamp(signedDegrees(euler.x) - lookAxis(lookYAxis) * lookSensitivity, minPitch, maxPitch);
    p->setLocalRotation(engine::Quaternion::euler(pitch, yaw, 0.0f));

    const float want = std::isfinite(distance) ? std::max(0.0f, distance) : 0.0f;
    float d = want;
    const Vector3 from = p->position();
    const Vector3 back = p->rotation() * Vector3{0, 0, -1};
    if (want > 0.0f) {
        const auto hit =
            engine::Physics::raycast(from, back, want, static_cast<std::uint32_t>(obstacleLayers),
                                     engine::QueryTriggerInteraction::Ignore);
        // With distance 4, a wall hit at 2.5 m and an offset of 0.2, the camera goes to 2.3 m. A
        // wall nearer than the offset puts it on the pivot, not in front of it.
        if (hit && hit->transform != &followed->transform()) {
            d = std::max(0.0f, hit->distance - std::max(0.0f, wallOffset));
        }
    }
    m_current = d;
    cam->setLocalPosition({0, 0, -d});
    cam->setLocalRotation(engine::Quaternion::identity());
}

} // namespace kit
