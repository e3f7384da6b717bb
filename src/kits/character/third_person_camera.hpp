#pragma once

#include "platform/component.hpp"
#include "platform/node_reference.hpp"

#include <cstdint>
#include <string>

namespace engine {
class Camera;
class Transform;
} // namespace engine

namespace kit {

/// The camera behind the player on foot. Its object follows the target at a height; the look is the local
/// rotation of its child "Pivot" (turned by "Mouse X" / "Mouse Y", and by anything else that turns the
/// pivot, such as a look pad); the pivot's child "Camera" holds the Camera the window draws through, at the
/// distance behind, pulled in by a ray cast so that no wall stands between camera and target.
class ThirdPersonCamera : public engine::Behaviour {
    ENGINE_COMPONENT(ThirdPersonCamera)
  public:
    engine::NodeReference target;
    float distance{4.0f}; ///< m behind the pivot
    float height{1.6f};   ///< m above the target's origin
    std::string lookXAxis{"Mouse X"};
    std::string lookYAxis{"Mouse Y"};
    float lookSensitivity{3.0f}; ///< degrees per unit of the look axes
    float minPitch{-40.0f};      ///< degrees, looking up
    float maxPitch{70.0f};       ///< degrees, looking down
    float wallOffset{0.2f};      ///< m kept in front of a wall between camera and target
    int obstacleLayers{-5};      ///< layers that pull the camera in (all but "Ignore Raycast")

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void lateUpdate() override;

    [[nodiscard]] engine::Transform* pivot() const;
    [[nodiscard]] engine::Camera* camera() const;
    /// m from pivot to camera after the last pull-in.
    [[nodiscard]] float currentDistance() const { return m_current; }

  private:
    void ensureRig();
    float m_current{0};
};

} // namespace kit
