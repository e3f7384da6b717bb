#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <string>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace kex {

namespace TarnHeli {
class HelicopterController;
}

/// The helicopter's follow camera: it trails the craft and shows the on-screen controls of the chosen
/// scheme.
class FollowTargetCamera : public engine::Behaviour {
    ENGINE_COMPONENT(FollowTargetCamera)
  public:
    static inline engine::Ref<FollowTargetCamera> instance;

    engine::Ref<engine::GameObject> forward;
    engine::Ref<engine::GameObject> backward;
    engine::Ref<engine::GameObject> leftBtn;
    engine::Ref<engine::GameObject> rightBtn;
    engine::Ref<engine::GameObject> joystick;
    engine::Ref<engine::Transform> Target;
    float PositionFolowForce{5.0f};
    float RotationFolowForce{5.0f};
    engine::Ref<TarnHeli::HelicopterController> helicontrol;

    void start() override;
    void onEnable() override;
    void fixedUpdate() override;
    /// Applies the stored scheme to the helicopter and its on-screen controls.
    void SetButtonsPosition();

    void speedup_pointerdown();
    void speedup_pointerup();
    void speeddown_pointerdown();
    void speeddown_pointerup();
    void Forward_move_pointerdown();
    void Forward_move_pointerdoUp();
    void Backward_move_pointerdown();
    void Backward_move_pointerdoUp();
    void Right_move_pointerdown();
    void Right_move_pointerdoUp();
    void Left_move_pointerdown();
    void Left_move_pointerdoUp();
};

/// The scheme chooser panel.
class VehicleSettings : public engine::Behaviour {
    ENGINE_COMPONENT(VehicleSettings)
  public:
    engine::Ref<FollowTargetCamera> vehicleCamera;
    engine::Ref<TarnHeli::HelicopterController> helicontrol;
    engine::Ref<engine::GameObject> Switchcontrol;

    void start() override;
    /// Opens the chooser and pauses the game.
    void Switch_Control();
    /// Stores "tilt", "buttons" or, for anything else, "joystick"; resumes and closes the panel.
    void ControlSelection(const std::string& val);
};

} // namespace kex
