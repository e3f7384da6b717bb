#pragma once

#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"
#include "vehicles/camera_view_setting.hpp"

#include <memory>
#include <vector>

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
} // namespace engine

namespace kex {

/// What the game adds to a motorbike: the handle and seat vehicle entry uses, the follow-camera
/// settings, the AI rider who is thrown off when the player takes the bike, and whether the bike is
/// removed after use. Bikes have no door and no weapon.
class BikeComponents : public engine::Behaviour {
    ENGINE_COMPONENT(BikeComponents)
  public:
    engine::NodeReference handleTrigger;
    engine::NodeReference sitPoint;
    engine::NodeReference driver;
    std::vector<std::shared_ptr<engine::AudioClip>> deathSoundClips;
    std::vector<std::shared_ptr<engine::AudioClip>> dialogue;
    bool driving{true};
    CameraViewSetting cameraViewSetting;
    engine::Ref<engine::Animator> Anim;
    bool DestroyedAfterUSe{false};
    bool isDestroyed{false};

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void update() override;

    /// As for cars: once, counts the bike out (if the spawner counted it in) and removes it 5 s later.
    void DestroyCarAfterUse();
    /// Throws the rider off, once per rider; called on every frame of getting on.
    void getOff_Die();

  private:
    [[nodiscard]] engine::AudioSource* driverAudio() const;
    engine::Coroutine playEngineSound();
    bool m_warnedNoDeathClips{false};
};

} // namespace kex
