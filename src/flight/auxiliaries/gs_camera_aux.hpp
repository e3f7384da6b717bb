#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"

namespace kex {

/// The aircraft's chase camera, carried by the aircraft's own node: each frame it eases the camera node
/// to a point `distance` behind and `height` above the aircraft and turns it toward the aircraft. It also
/// holds the on-screen texts other flight components write (the autopilot's status line) and the touch
/// button state for the camera's "Y" control.
class GSCameraAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSCameraAux)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void lateUpdate() override;

    /// The node carrying the engine camera that follows the aircraft (the main camera when empty).
    engine::NodeReference cameraNode;
    /// A node carrying a text element for the autopilot's status line; no status line when empty.
    engine::NodeReference autopilotmeter;
    float distance{12};   ///< metres behind the aircraft
    float height{3};      ///< metres above the aircraft
    float smoothing{5};   ///< how fast the camera catches up, per second (0 snaps)
    bool yPressed{false}; ///< the on-screen camera button, written by the touch controls

    /// The status line's text element, or nullptr when none is set.
    [[nodiscard]] engine::Text* autopilotText() const;
    /// The camera position the chase aims at for an aircraft transform.
    [[nodiscard]] engine::Vector3 chasePoint() const;
};

/// The same camera under the name the game's scenes use for it.
class GSCamera : public GSCameraAux {
    ENGINE_COMPONENT(GSCamera)
};

} // namespace kex
