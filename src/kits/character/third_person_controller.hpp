#pragma once

#include "kits/character/health.hpp"

#include "platform/node_reference.hpp"

namespace kit {

/// The player character's controller: its health and death, and its walk. Each frame it moves the player
/// through its CharacterMover from its ThirdPersonInput, relative to the heading of its camera (cameraRig,
/// else the scene's ThirdPersonCamera, else the player's own facing). When health reaches 0 or less the
/// character is marked dead once, "PlayerDead" is logged, the scene's character events hear of it, then
/// the death listeners, then its own death events: the input is locked and the animator trigger "Dead"
/// is set. Disabled, it stops the player and leaves the body alone (damage still kills).
class ThirdPersonController : public Health {
    ENGINE_COMPONENT(ThirdPersonController)
  public:
    float walkSpeed{2.0f}; ///< m/s at full stick
    float runSpeed{5.0f};  ///< m/s at full stick with run held
    /// The object whose heading "forward" follows (a ThirdPersonCamera's object or its pivot).
    engine::NodeReference cameraRig;

    void fields(engine::FieldVisitor& visitor) override;
    void update() override;
    void onDisable() override;

  protected:
    void died() override;

  private:
    [[nodiscard]] engine::Vector3 heading() const;
    void stop();
};

} // namespace kit
