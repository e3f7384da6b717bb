/*
 * Projects a world point near a pivot node, or a point along its velocity, through the main camera
 * and puts a plain image and a rotatable texture there. The node paths are resolved in start;
 * fixedUpdate then computes the viewport point, the texture's angle and the shown flag on the
 * physics step, and update draws from those stored results. Without a main camera the last
 * positions stay as they were and the cursor is hidden.
 */
#include "flight/auxiliaries/gs_cursor_aux.hpp"

#include "flight/auxiliaries/aux_math.hpp"
#include "flight/auxiliaries/rotatable_gui_texture.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/screen_overlay.hpp"
#include "platform/transform.hpp"

#include <array>
#include <string_view>

namespace kex {

namespace {
// Listed in the order of TCursorMode's values, so a name's index equals its mode's value; the
// array below does the same for TRotationMode.
constexpr std::array<std::string_view, 2> kCursorModes{"deltaPosition", "deltaVelocity"};
constexpr std::array<std::string_view, 3> kRotationModes{"none", "pivotUp", "worldUp"};
} // namespace

float GSCursorAux::angleBetween(const engine::Vector3& first, const engine::Vector3& second,
                                const engine::Vector3& worldup) {
    return aux::angleBetween(first, second, worldup);
}

float GSCursorAux::angle2D(float x, float y) {
    return aux::angle2D(x, y);
}

void GSCursorAux::fields(engine::FieldVisitor& visitor) {
    visitor.enumeration("cursorMode", cursorMode, kCursorModes);
    visitor.field("renderBack", renderBack);
    visitor.field("pivotObject", pivotObjectNode);
    visitor.field("pivotRigidbody", pivotRigidbodyNode);
    visitor.field("localDeltaPosition", localDeltaPosition);
    visitor.field("deltaPosition", deltaPosition);
    visitor.field("deltaPositionYaw", deltaPositionYaw);
    visitor.field("velocityDistance", velocityDistance);
    visitor.field("velocityMin", velocityMin);
    visitor.field("angleCalculatorDeltaElementUpDistance", angleCalculatorDeltaElementUpDistance);
    visitor.field("angleCalculatorDeltaElementForwardDistance", angleCalculatorDeltaElementForwardDistance);
    visitor.field("targetRotatableGUITexture", targetRotatableGUITextureNode);
    visitor.enumeration("rotationMode", rotationMode, kRotationModes);
}

void GSCursorAux::start() {
    // A reference already set from code wins; the path fills only an empty one.
    if (!pivotObject) {
        pivotObject = pivotObjectNode.get();
    }
    if (engine::GameObject* named = pivotRigidbodyNode.get(); named != nullptr && !pivotRigidbody) {
        pivotRigidbody = named->getComponent<engine::Rigidbody>();
    }
    if (engine::GameObject* named = targetRotatableGUITextureNode.get();
        named != nullptr && !targetRotatableGUITexture) {
        targetRotatableGUITexture = named->getComponent<RotatableGUITexture>();
    }
}

// A point behind the camera would show mirrored: off screen at (10, 10) instead, unless asked for.
void GSCursorAux::place(engine::Vector3& point) const {
    if (!renderBack && point.z < 0) {
        point.x = 10;
        point.y = 10;
    }
}

void GSCursorAux::fixedUpdate() {
    engine::GameObject* pivotNode = pivotObject.get();
    // Falls back to the cursor's own node, so pt is valid without a pivot object. pivotNode stays
    // null then, and the modes that need a real pivot test it further down.
    pivot = pivotNode != nullptr ? pivotNode : &gameObject();
    const engine::Transform& pt = pivot->transform();
    yawRotation = engine::Quaternion::euler(0, pt.eulerAngles().y, 0);
    // localDeltaPosition turns with the pivot's whole attitude, deltaPosition with its heading at
    // most: at a yaw of 90 degrees (0, 0, 10) becomes (10, 0, 0), or stays as it is when
    // deltaPositionYaw is false.
    worldPosition = pt.transformPoint(localDeltaPosition) +
                    (deltaPositionYaw ? yawRotation * deltaPosition : deltaPosition);
    const engine::Camera* cam = engine::Camera::main();
    if (cam == nullptr) {
        shown = false;
        return;
    }
    shown = true;
    if (cursorMode == TCursorMode::deltaPosition) {
        screenPoint = cam->worldToViewportPoint(worldPosition);
    } else if (pivotNode != nullptr) {
        const engine::Rigidbody* body =
            pivotRigidbody ? pivotRigidbody.get() : pivotNode->getComponent<engine::Rigidbody>();
        velocity = body != nullptr ? body->velocity() : engine::Vector3{};
        // Too slow a motion gives no steady direction, and a zero one none at all, so the nose
        // direction takes over: a speed of 0.1 is under the default 0.25 and the cursor sits
        // straight ahead.
        if (body == nullptr || velocity.magnitude() < velocityMin) {
            velocity = pt.forward();
        }
        screenPoint = cam->worldToViewportPoint(worldPosition + velocity.normalized() * velocityDistance);
    } else {
        screenPoint = cam->worldToViewportPoint(worldPosition + engine::Vector3::forward());
        shown = false;
    }
    if (hasTargetGUITexture) {
        targetGUITexture.position = screenPoint;
        place(targetGUITexture.position);
    }
    RotatableGUITexture* rotatable = targetRotatableGUITexture.get();
    if (rotatable == nullptr) {
        return;
    }
    // Works on a copy: place may overwrite x and y with 10, and the angle below still needs the
    // true screenPoint.
    engine::Vector3 at = screenPoint;
    place(at);
    engine::Transform& rt = rotatable->gameObject().transform();
    rt.setLocalPosition({at.x, at.y, rt.localPosition().z});
    if (rotationMode == TRotationMode::none) {
        return;
    }
    if (rotationMode == TRotationMode::pivotUp && pivotNode == nullptr) {
        shown = false;
        return;
    }
    const engine::Vector3 up = rotationMode == TRotationMode::pivotUp ? pt.up() : engine::Vector3::up();
    // A second point, offset along the chosen up and forward, is projected too, and the on-screen
    // direction from the first point to it gives the angle. Straight up, (0, 0.3), gives 90 - 90 =
    // 0; to the right, (0.3, 0), gives 90 - 0 = 90.
    screenPoint2 = cam->worldToViewportPoint(worldPosition + up * angleCalculatorDeltaElementUpDistance +
                                             pt.forward() * angleCalculatorDeltaElementForwardDistance);
    screenPointD = screenPoint2 - screenPoint;
    screenPointD.z = 0;
    rotatable->angle = 90 - angle2D(screenPointD.x, screenPointD.y);
}

void GSCursorAux::update() {
    RotatableGUITexture* rotatable = targetRotatableGUITexture.get();
    if (rotatable != nullptr) {
        // The texture draws itself while the cursor shows.
        rotatable->setEnabled(shown);
        rotatable->refresh();
    }
    if (shown && hasTargetGUITexture && targetGUITexture.visible) {
        const engine::Vector3 p = targetGUITexture.position;
        engine::ScreenOverlay::instance().drawImageAt({p.x, p.y}, targetGUITexture.size,
                                                      targetGUITexture.texture, targetGUITexture.color);
    }
}

} // namespace kex
