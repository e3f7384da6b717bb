#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <string>
#include <vector>

namespace engine {
class GameObject;
struct Ray;
} // namespace engine

namespace kit {

class Gun;
class Projectile;

/// The character's gun handling: which weapon model the right hand holds (none when empty), and firing
/// its Gun along an aiming ray (the main camera's, through the centre of the view). With a
/// ThirdPersonInput on the character, the held attack button fires the held gun each frame it is ready.
class ShooterManager : public engine::Behaviour {
    ENGINE_COMPONENT(ShooterManager)
  public:
    /// Tags the character's rounds pass over (its own hit boxes and ragdoll parts).
    std::vector<std::string> ignoreTags{"Ignore Ragdoll"};
    int hitLayers{1}; ///< layer mask the rounds and the aim may hit

    void fields(engine::FieldVisitor& visitor) override;
    void update() override;

    [[nodiscard]] engine::GameObject* rightWeapon() const { return m_rightWeapon.get(); }
    [[nodiscard]] bool hasRightWeapon() const { return m_rightWeapon.alive(); }
    void setRightWeapon(engine::GameObject* weapon) { m_rightWeapon = weapon; }
    void clearRightWeapon() { m_rightWeapon.reset(); }
    /// The Gun on the held weapon (or its children); nullptr when none is held.
    [[nodiscard]] Gun* gun() const;

    /// Fires the held gun toward what aim meets; the character's colliders are never hit. nullptr when
    /// no gun is held or it is not ready (see Gun::fire).
    Projectile* fire(const engine::Ray& aim);
    /// Fires along the main camera's ray through the centre of the view; without a camera, along the
    /// character's forward from the gun.
    Projectile* fireFromCamera();
    /// Reloads the held gun; false without one or when it cannot reload now.
    bool reload();

  private:
    engine::Ref<engine::GameObject> m_rightWeapon;
};

} // namespace kit
