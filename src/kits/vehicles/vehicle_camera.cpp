/*
 * Places the camera once a frame in lateUpdate, either on one of cameraViews or, while m_view is
 * -1, on a smoothed spot behind the target. cycleView moves m_view through the list and back to
 * -1. snap and lateUpdate share follow, which works out the wanted pose, blends towards it and
 * then shortens the arm in front of obstacles. While m_placed is false, lateUpdate asks follow for
 * a jump instead of a blend.
 */
#include "kits/vehicles/vehicle_camera.hpp"

#include "platform/game_object.hpp"
#include "platform/input/input.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace kit {

namespace {
// In the order of the ViewKind values, 0 to 4; a new kind needs its name at the matching place.
constexpr std::array<std::string_view, 5> kKindNames{"car", "bike", "tank", "helicopter", "fireEngine"};

// Climbs the parent chain from t, so root itself counts as a part; a null t gives false.
bool isPartOf(const engine::Transform* t, const engine::Transform& root) {
    for (; t != nullptr; t = t->parent()) {
        if (t == &root) {
            return true;
        }
    }
    return false;
}
} // namespace

void VehicleCamera::fields(engine::FieldVisitor& visitor) {
    visitor.enumeration("viewKind", viewKind, kKindNames);
    visitor.field("distance", distance);
    visitor.field("height", height);
    visitor.field("Angle", Angle);
    visitor.field("cameraViews", cameraViews);
    visitor.field("wallOffset", wallOffset);
}

float VehicleCamera::followRate(ViewKind kind) {
    switch (kind) {
    case ViewKind::car:
        return 8.0f;
    case ViewKind::bike:
        return 10.0f;
    case ViewKind::tank:
        return 5.0f;
    case ViewKind::helicopter:
        return 2.0f;
    case ViewKind::fireEngine:
        return 6.0f;
    }
    return 8.0f;
}

// With two views m_view runs -1, 0, 1, -1. With an empty list it goes to 0 and straight back to
// -1, so the next follow jumps into place.
void VehicleCamera::cycleView() {
    ++m_view;
    if (m_view >= static_cast<int>(cameraViews.size())) {
        m_view = -1;
        m_placed = false; // back to following: start behind the target again
    }
}

void VehicleCamera::snap() {
    follow(0.0f, true);
}

void VehicleCamera::lateUpdate() {
    if (engine::Input::getKeyDown(engine::KeyCode::C) || engine::VirtualInput::buttonDown("View")) {
        cycleView();
    }
    if (m_view >= 0) {
        if (engine::GameObject* view = cameraViews[static_cast<std::size_t>(m_view)].get()) {
            transform().setPosition(view->transform().position());
            transform().setRotation(view->transform().rotation());
            return;
        }
        // m_placed is left as it was, so a camera that has followed before glides back from its
        // present pose instead of jumping.
        m_view = -1; // that view is gone
    }
    follow(engine::Time::deltaTime(), !m_placed);
}

// Without a target both the pose and m_placed stay untouched, so the first frame that has one
// still jumps.
void VehicleCamera::follow(float dt, bool immediate) {
    engine::Transform* t = target.get();
    if (t == nullptr) {
        return;
    }
    // Only the horizontal heading counts, so pitching and rolling vehicles do not tip the view.
    engine::Vector3 heading = t->forward();
    heading.y = 0.0f;
    // A target pointing straight up or down leaves no horizontal heading to normalize; the
    // camera's own is used then, and world forward if that is vertical too.
    if (heading.sqrMagnitude() < 1e-6f) {
        heading = transform().forward();
        heading.y = 0.0f;
    }
    if (heading.sqrMagnitude() < 1e-6f) {
        heading = engine::Vector3::forward();
    }
    heading = heading.normalized();
    // Yaw is measured from +z towards +x, in degrees: heading (0, 0, 1) gives 0 and (1, 0, 0)
    // gives 90.
    const float yaw = std::atan2(heading.x, heading.z) * 57.2957795f;
    const engine::Quaternion wanted = engine::Quaternion::euler(Angle, yaw, 0.0f);
    const engine::Vector3 pivot = t->position() + engine::Vector3::up() * height;
    engine::Vector3 place = pivot - heading * distance;

    // The exponential makes the blend independent of frame rate: for a fixed goal, two steps of
    // 0.01 s close as much of the gap as one of 0.02 s. For a car at 0.02 s, k is 1 - exp(-0.16),
    // about 0.15.
    const float k = immediate ? 1.0f : 1.0f - std::exp(-followRate(viewKind) * dt);
    engine::Vector3 position = engine::Vector3::lerp(transform().position(), place, k);
    engine::Quaternion rotation = engine::Quaternion::slerp(transform().rotation(), wanted, k);
    // Rebuilt from yaw and pitch alone: smoothing never leaves a roll behind.
    const engine::Vector3 e = rotation.eulerAngles();
    rotation = engine::Quaternion::euler(e.x, e.y, 0.0f);

    // Pull in front of anything between the target and the camera (the target itself excepted).
    const engine::Vector3 back = position - pivot;
    const float reach = back.magnitude();
    // A camera sitting on the pivot has no direction to cast along, and the division below would
    // blow up.
    if (reach > 1e-3f) {
        const engine::Vector3 dir = back / reach;
        for (const engine::RaycastHit& hit : engine::Physics::raycastAll(pivot, dir, reach, obstacleLayers)) {
            if (isPartOf(hit.transform, *t) ||
                (hit.collider != nullptr && isPartOf(&hit.collider->transform(), *t))) {
                continue;
            }
            // A hit at 3 m with a wallOffset of 0.3 puts the camera 2.7 m from the pivot; one
            // nearer than the offset puts it on the pivot, never on the far side.
            position = pivot + dir * std::max(0.0f, hit.distance - wallOffset);
            break;
        }
    }
    transform().setPosition(position);
    transform().setRotation(rotation);
    m_placed = true;
}

} // namespace kit
