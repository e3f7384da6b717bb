#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/ui/event_handlers.hpp"

#include <cstdint>
#include <string>

namespace engine {
class AudioSource;
class Rigidbody;
} // namespace engine

namespace kex {

/// Spins one rotor at a speed the helicopter's engine force sets.
class HeliRotorController : public engine::Behaviour {
    ENGINE_COMPONENT(HeliRotorController)
  public:
    enum class Axis : std::int32_t { X = 0, Y = 1, Z = 2 };
    static constexpr float kMinSpeed = 50.0f;
    static constexpr float kMaxSpeed = 360.0f;

    Axis RotateAxis{Axis::Y};
    float rotateDegree{0.0f};
    engine::Vector3 OriginalRotate{};

    [[nodiscard]] float RotarSpeed() const { return _rotarSpeed; }
    /// Kept within 50..360 degrees per second, so a rotor never stops entirely.
    void setRotarSpeed(float v);

    void start() override;
    void update() override;

  private:
    float _rotarSpeed{kMinSpeed};
};

/// The helicopter's on-screen stick: publishes "Move Horizontal" and "Move Vertical" as the knob's
/// offset over its range.
class HeliInputJoystick : public engine::Behaviour,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IDragHandler {
    ENGINE_COMPONENT(HeliInputJoystick)
  public:
    int MovementRange{100};
    /// 0 both axes, 1 horizontal only, 2 vertical only.
    int axesToUse{0};
    std::string horizontalAxisName{"Move Horizontal"};
    std::string verticalAxisName{"Move Vertical"};
    bool AutoSprint{false};
    bool isGettingInputForHeli{false};

    void start() override;
    void onDisable() override;
    void onPointerDown(const engine::PointerEventData& eventData) override;
    void onDrag(const engine::PointerEventData& eventData) override;
    void onPointerUp(const engine::PointerEventData& eventData) override;
    [[nodiscard]] bool getHelliInput() const { return isGettingInputForHeli; }
    void SwitchAiming(bool) {}

  private:
    void updateAxes(const engine::Vector3& p);
    engine::Vector3 m_StartPos{};
    bool m_UseX{false};
    bool m_UseY{false};
    /// The axes this stick registered; it removes only those.
    bool m_OwnsX{false};
    bool m_OwnsY{false};
};

namespace TarnHeli {

enum class ControlMode : std::int32_t { buttons = 1, joystick = 2, tilt = 3 };
enum class ControlMovementDirection : std::int32_t { Horizontal = 1, Vertical = 2, Both = 3 };

/// The arcade helicopter: lift that fades with height, yaw and thrust from a two-axis steering value,
/// and a visible body that leans into the steering.
class HelicopterController : public engine::Behaviour {
    ENGINE_COMPONENT(HelicopterController)
  public:
    /// Axes a host with a tilt sensor sets for the tilt scheme.
    static constexpr const char* kTiltHorizontal = "Tilt Horizontal";
    static constexpr const char* kTiltVertical = "Tilt Vertical";

    ControlMode controlMode{ControlMode::buttons};
    bool activeControl{true};
    float gyroX{0}, gyroY{0}, offsety{0};
    engine::Ref<engine::AudioSource> HelicopterSound;
    engine::Ref<engine::Rigidbody> HelicopterModel;
    engine::Ref<HeliRotorController> MainRotorController;
    engine::Ref<HeliRotorController> SubRotorController;
    float TurnForce{10.0f};
    float ForwardForce{10.0f};
    float ForwardTiltForce{20.0f};
    float TurnTiltForce{30.0f};
    float EffectiveHeight{100.0f};
    float turnTiltForcePercent{1.5f};
    float turnForcePercent{1.3f};
    bool Move_up{false}, Move_Down{false}, Forward_move{false}, Backward_move{false}, Right_move{false},
        Left_move{false};
    engine::Vector2 hMove{};
    engine::Vector2 hTilt{};
    float hTurn{0.0f};
    bool IsOnGround{true};
    engine::Ref<HeliInputJoystick> JoystickController;
    float MaxY{0.0f};
    float MaxX{0.0f};

    [[nodiscard]] float EngineForce() const { return _engineForce; }
    /// Sets the rotors' speeds (×80 main, ×40 tail) and the engine sound's pitch (/40, at most 1.2).
    void setEngineForce(float v);

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    void onCollisionExit(const engine::Collision& collision) override;

    /// The per-frame input step at frame time dt.
    void inputStep(float dt);
    void LiftProcess();
    void MoveProcess(float dt);
    void TiltProcess(float dt);

    void speedup_pointerdown() { Move_up = true; }
    void speedup_pointerup() { Move_up = false; }
    void speeddown_pointerdown() { Move_Down = true; }
    void speeddown_pointerup() { Move_Down = false; }
    void Forward_move_pointerdown() { Forward_move = true; }
    void Forward_move_pointerdoUp() { Forward_move = false; }
    void Backward_move_pointerdown() { Backward_move = true; }
    void Backward_move_pointerdoUp() { Backward_move = false; }
    void Right_move_pointerdown() { Right_move = true; }
    void Right_move_pointerdoUp() { Right_move = false; }
    void Left_move_pointerdown() { Left_move = true; }
    void Left_move_pointerdoUp() { Left_move = false; }

  private:
    void joystickStep(float dt);
    void buttonsStep(float dt);
    void settle(float dt);
    float _engineForce{0.0f};
};

} // namespace TarnHeli

} // namespace kex
