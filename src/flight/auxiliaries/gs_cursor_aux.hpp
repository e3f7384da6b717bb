#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <memory>

namespace engine {
class Texture2D;
}

namespace kex {

class RotatableGUITexture;

/// A plain screen image placed at a viewport point (x, y in 0 to 1, y up), drawn into the screen overlay.
struct ScreenImage {
    std::shared_ptr<engine::Texture2D> texture;
    engine::Vector2 size{32, 32}; ///< pixels
    engine::Color color{1, 1, 1, 1};
    engine::Vector3 position{}; ///< viewport point; z is the distance in front of the camera
    bool visible{true};
};

/// A screen cursor marking where the aircraft points (a point ahead of it) or where it flies (along its
/// velocity), drawn as a plain image and/or a rotatable texture that can turn with the aircraft's up.
class GSCursorAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSCursorAux)
  public:
    enum class TCursorMode : std::int32_t { deltaPosition = 0, deltaVelocity = 1 };
    enum class TRotationMode : std::int32_t { none = 0, pivotUp = 1, worldUp = 2 };

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void fixedUpdate() override;
    void update() override;

    /// asin(|a × b|) in degrees, negative when (a × b) · n ≤ 0.
    [[nodiscard]] static float angleBetween(const engine::Vector3& first, const engine::Vector3& second,
                                            const engine::Vector3& worldup);
    /// atan(y / x) in degrees, +180 for x < 0; ±90 for x = 0 ((0, 0) gives -90).
    [[nodiscard]] static float angle2D(float x, float y);

    TCursorMode cursorMode{TCursorMode::deltaPosition};
    bool renderBack{false};
    engine::Ref<engine::GameObject> pivotObject;
    engine::Ref<engine::Rigidbody> pivotRigidbody;
    engine::Vector3 localDeltaPosition{};
    engine::Vector3 deltaPosition{};
    bool deltaPositionYaw{true};
    float velocityDistance{1};
    float velocityMin{0.25f};
    float angleCalculatorDeltaElementUpDistance{100};
    float angleCalculatorDeltaElementForwardDistance{0};
    ScreenImage targetGUITexture;
    bool hasTargetGUITexture{false}; ///< whether the plain image is in use
    engine::Ref<RotatableGUITexture> targetRotatableGUITexture;
    TRotationMode rotationMode{TRotationMode::pivotUp};
    engine::Ref<engine::GameObject> pivot;
    engine::Vector3 worldPosition{};
    engine::Vector3 screenPoint{};
    engine::Vector3 screenPoint2{};
    engine::Vector3 screenPointD{};
    engine::Vector3 velocity{};
    engine::Quaternion yawRotation{engine::Quaternion::identity()};
    /// False while the cursor hides itself (no main camera, or no pivot object where one is needed).
    bool shown{true};
    /// The references as paths a scene or model file sets (settings "pivotObject", "pivotRigidbody" and
    /// "targetRotatableGUITexture"), taken at start where the reference is still empty: the node, the
    /// rigid body on it, the rotatable texture on it.
    engine::NodeReference pivotObjectNode;
    engine::NodeReference pivotRigidbodyNode;
    engine::NodeReference targetRotatableGUITextureNode;

  private:
    void place(engine::Vector3& point) const;
};

} // namespace kex
