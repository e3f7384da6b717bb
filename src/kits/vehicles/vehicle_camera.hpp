#pragma once

#include "platform/component.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <vector>

namespace engine {
class Transform;
}

namespace kit {

/// The camera behind the player's vehicle, on an object with a Camera: behind and above the target's
/// horizontal heading, pitched down by Angle, never rolled, smoothed per view kind (the helicopter's the
/// loosest). C or the "View" button cycles through the view list and back to following; a ray from the
/// target keeps the camera out of walls.
class VehicleCamera : public engine::Behaviour {
    ENGINE_COMPONENT(VehicleCamera)
  public:
    enum class ViewKind : std::int32_t { car = 0, bike = 1, tank = 2, helicopter = 3, fireEngine = 4 };

    engine::Ref<engine::Transform> target;
    ViewKind viewKind{ViewKind::car};
    float distance{5.0f}; ///< m behind
    float height{1.0f};   ///< m above
    float Angle{20.0f};   ///< degrees of pitch down
    /// Alternative camera places (the vehicle's own, e.g. a bonnet view).
    std::vector<engine::NodeReference> cameraViews;
    float wallOffset{0.3f};           ///< m kept in front of a wall
    std::uint32_t obstacleLayers{1u}; ///< what pulls the camera in (the default layer)

    void fields(engine::FieldVisitor& visitor) override;
    void lateUpdate() override;

    /// Next view: follow, then each of cameraViews, then follow again.
    void cycleView();
    /// -1 while following, else the index into cameraViews.
    [[nodiscard]] int currentView() const { return m_view; }
    /// Follow sharpness of a kind, per second.
    [[nodiscard]] static float followRate(ViewKind kind);
    /// Jumps to the follow place at once (on getting in).
    void snap();

  private:
    void follow(float dt, bool immediate);
    int m_view{-1};
    bool m_placed{false};
};

} // namespace kit
