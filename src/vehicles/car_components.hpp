#pragma once

#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"
#include "vehicles/camera_view_setting.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
struct Prefab;
} // namespace engine

namespace kex {

/// What the game adds to an enterable car: the door handle, door and seat that vehicle entry uses, the
/// follow-camera settings, the AI driver who is thrown out when the player takes the car, whether the
/// car is removed after use, and for tanks a missile launcher with a recoiling turret.
class CarComponents : public engine::Behaviour {
    ENGINE_COMPONENT(CarComponents)
  public:
    enum class vehicleType : std::int32_t { Tank = 0, FireBrigade = 1 };

    engine::NodeReference handleTrigger;
    engine::NodeReference door;
    engine::NodeReference sitPoint;
    engine::NodeReference driver;
    std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
    std::vector<std::shared_ptr<engine::AudioClip>> dialogue;
    CameraViewSetting cameraViewSetting;
    bool driving{true};
    engine::Ref<engine::Animator> Anim;
    bool DestroyedAfterUSe{false};
    bool isWeaponaryVehicle{false};
    vehicleType myVehicle{vehicleType::Tank};
    std::shared_ptr<engine::Prefab> Missile;
    engine::NodeReference MissileFirePoint;
    float fireRate{1.5f};    ///< s between shots while fire is held
    float counterFire{0.0f}; ///< s towards the next shot
    bool canShoot{false};
    bool isDestroyed{false};
    int aimTargetLayer{1}; ///< layer mask a missile can hit
    std::vector<std::string> ignoreTags;
    engine::NodeReference turretTank;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;
    void update() override;

    /// Seats the driver again (bindable to a scene event; nothing in the game calls it).
    void ResetAICar();
    [[nodiscard]] bool haveWeapon() const { return isWeaponaryVehicle; }
    /// Bound to the tank fire button: pressed true, released false.
    void Shoot(bool s) { canShoot = s; }
    /// After the player leaves: once, if the car is to go, counts it out of traffic (only if the
    /// spawner counted it in) and removes it 5 s later.
    void DestroyCarAfterUse();
    /// Throws the AI driver out; called on every frame of getting in.
    void getOff_Die();
    /// A police driver gets out to aim (bindable; nothing in the game calls it).
    void getOff_Aim();
    /// Fires one missile from the fire point.
    void LaunchMissile();

    /// Missiles fired so far.
    [[nodiscard]] int shotsFired() const { return m_shots; }

  private:
    [[nodiscard]] engine::AudioSource* driverAudio() const;
    [[nodiscard]] std::shared_ptr<engine::AudioClip> randomDeathClip();
    void doomDriver();
    engine::Coroutine playEngineSound();
    engine::Coroutine ShootBullet(engine::Ref<engine::GameObject> missile, engine::Vector3 direction);

    bool m_driverDoomed{false};
    bool m_warnedNoDeathClips{false};
    bool m_warnedNoLauncher{false};
    int m_shots{0};
};

} // namespace kex
