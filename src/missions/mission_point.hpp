#pragma once

#include "missions/level.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <memory>
#include <vector>

namespace engine {
class GameObject;
}

namespace kex {

class UIGamePlayManager;

/// Where a mission is offered in the city, and the record of that mission's settings which the mission
/// pieces read. The first point enabled while no live point is registered becomes instance. A "Player"
/// entering its trigger is shown the offer, and the point's minimap marker goes dark for good.
class MissionPoint : public engine::Behaviour {
    ENGINE_COMPONENT(MissionPoint)
  public:
    /// The registered mission point; empty when none lives.
    static inline engine::Ref<MissionPoint> instance;

    /// Enemies left to kill; counted down by CustomGameManager::EnemyKilled.
    int enemyCount{0};
    float totalGameTime{0.0f};
    /// Level variant: 2 and 3 select the vehicle checkpoint runs, 4 the bike pick-and-drop.
    int levelNo{0};
    engine::Ref<engine::GameObject> levelParking;
    /// Checkpoints in order.
    std::vector<engine::Ref<engine::GameObject>> levelCheckPoints;
    /// Final point of a vehicle checkpoint run.
    engine::Ref<engine::GameObject> VehicleFinalPoint;
    engine::Ref<engine::GameObject> pickForBike;
    engine::Ref<engine::GameObject> dropForBike;
    engine::Ref<engine::GameObject> pickedObj;
    /// Copied by the checkpoint runs, never played.
    engine::Ref<engine::AudioSource> audMission;
    std::shared_ptr<engine::AudioClip> clipMission;
    /// Show the checkpoint counter when the mission is accepted.
    bool isCheckCount{false};
    /// Chooses the HUD's mission panel.
    GameDreln::LevelType typeOfLevel{GameDreln::LevelType::Ultimate_Killing};

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    /// Hides the visible marker (the first child) and switches the sphere trigger off, so the point cannot
    /// offer its mission again.
    void DisableSelf();

  private:
    engine::Ref<UIGamePlayManager> uiGamePlayManager;
};

} // namespace kex
