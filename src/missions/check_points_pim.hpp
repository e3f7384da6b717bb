#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

/// The checkpoint run on foot, on the player: only the next checkpoint is shown, touching it collects it
/// for 10 game cash, the HUD counter reads collected/total, and the last one completes the mission. Hit
/// by a "PoliceCarPim", the player is arrested, mission or not.
class CheckPointsPim : public engine::Behaviour {
    ENGINE_COMPONENT(CheckPointsPim)
  public:
    /// Seconds from start to reading the mission point, so the scene's points have registered.
    static constexpr float kLookUpDelay = 1.0f;
    /// Seconds the collection effect stays shown.
    static constexpr float kCollectShown = 0.5f;
    /// Game cash per checkpoint.
    static constexpr int kCheckPointCash = 10;

    /// Scene setting: the collection effect.
    void setCollectStuff(engine::GameObject* effect) { collectStuff = effect; }

    [[nodiscard]] int collected() const { return i; }
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& checkPointList() const {
        return checkPoints;
    }

    void start() override;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

  private:
    void lookUpMissionPoint();

    std::vector<engine::Ref<engine::GameObject>> checkPoints;
    engine::Ref<engine::AudioSource> aud;
    std::shared_ptr<engine::AudioClip> clp;
    engine::Ref<engine::GameObject> collectStuff;
    int i{0};
    engine::Ref<engine::Text> checkPointCounter;
    std::vector<engine::Ref<engine::GameObject>> array;
    bool m_listKnown{false};
};

} // namespace kex
