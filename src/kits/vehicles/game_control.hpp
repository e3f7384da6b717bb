#pragma once

#include "kits/vehicles/vehicle_inputs.hpp"

#include "platform/component.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

#include <cstdint>

namespace kit {

class AIVehicle;

/// The player's driving controls, one instance: the control mode, the driving flag (getting in sets it,
/// getting out clears it), the held climb and descend flags of the helicopter buttons, the get-in prompt
/// and the touch controls. Each frame it writes the player's vehicle's inputs from the keyboard (simple
/// mode) or from the touch pedals and steering slider (touch mode).
class GameControl : public engine::Behaviour {
    ENGINE_COMPONENT(GameControl)
  public:
    enum class ControlMode : std::int32_t { simple = 1, touch = 2 };

    static inline engine::Ref<GameControl> instance;
    /// The player sits in a vehicle.
    static inline bool driving{false};
    /// Helicopter buttons, held while pressed.
    static inline bool climb{false};
    static inline bool descend{false};

    ControlMode controlMode{ControlMode::simple};
    /// Shown while the player can get in.
    engine::NodeReference getInPrompt;
    /// The touch controls' ui (pedals, slider, view, get-in, get-out), shown in touch mode while driving.
    engine::NodeReference touchControls;
    /// The vehicle the player drives (its AIVehicle with status `Player`).
    engine::Ref<AIVehicle> vehicle;
    /// Written by the touch controls: pedals 0..1, slider -1..1, handbrake button.
    float touchThrottle{0.0f};
    float touchBrake{0.0f};
    float touchSteer{0.0f};
    bool touchHandbrake{false};

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void update() override;
    void onDestroy() override;

    /// Shows or hides the get-in prompt.
    void showGetInPrompt(bool show);
    /// Button handlers of the on-screen helicopter buttons; in simple mode the keys add to them.
    static void setClimb(bool held) { climb = s_climbButton = held; }
    static void setDescend(bool held) { descend = s_descendButton = held; }
    /// The inputs the current mode gives this frame.
    [[nodiscard]] VehicleInputs playerInputs() const;

  private:
    /// The on-screen buttons' own state, so the keys' frame-by-frame reading never cancels a held button.
    static inline bool s_climbButton{false};
    static inline bool s_descendButton{false};
};

} // namespace kit
