#pragma once

#include "game/fwd.hpp"
#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/game_object.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kex {

/// The gameplay scene's controller that every mission piece reports to: it arms the objects of the
/// chosen mode, places the player at the mission's spawn point, starts an accepted mission, pays and
/// unlocks on completion, shows the failure panel, and owns pause, restart, home and next mission.
/// Every per-mission array is indexed by currentMissionNumber and must hold at least 9 entries.
class CustomGameManager : public engine::Behaviour {
    ENGINE_COMPONENT(CustomGameManager)
  public:
    /// Missions in mission mode: 0 to 8.
    static constexpr int kMissionCount = 9;
    /// Seconds from death, leaving the water or arrest to the failure panel (game time).
    static constexpr float kFailurePanelDelay = 3.0f;

    /// The registered controller; empty outside the gameplay scene.
    static inline engine::Ref<CustomGameManager> Instance;
    /// Index of the running mission; survives scene changes.
    static inline int currentMissionNumber{0};

    /// Cash pick-up dropped where an enemy dies.
    std::shared_ptr<engine::Prefab> fallMoney;
    /// [0] objects of mission mode, [1] of every mode, [2] of the modes other than 0 and 1.
    std::vector<engine::Ref<engine::GameObject>> modes;
    /// The player character (carries the shooter, melee and weapon-collect components).
    engine::Ref<engine::GameObject> Player;
    std::vector<engine::Ref<engine::GameObject>> MissionObjects;
    std::vector<engine::Ref<engine::GameObject>> MissionStartObject;
    /// May hold empty entries.
    std::vector<engine::Ref<engine::GameObject>> MissionDisableObjects;
    std::vector<engine::Ref<engine::GameObject>> MissionEndObject;
    std::vector<engine::Ref<engine::GameObject>> Vehicles;
    std::vector<engine::Ref<engine::Transform>> SpawnPoint;
    engine::Ref<engine::GameObject> ShowHidePanel;
    /// The accept/decline offer shown at a mission point.
    engine::Ref<engine::GameObject> MissionHandlerPanel;
    engine::Ref<engine::GameObject> PausePanel;
    engine::Ref<engine::GameObject> CongratulationScreen;
    engine::Ref<engine::GameObject> MissionFailedPanel;
    /// Cash reward per mission.
    std::vector<int> MissionCash;
    engine::Ref<engine::Text> MissionReward;
    engine::Ref<engine::GameObject> actionBtn;
    engine::Ref<engine::GameObject> arrestedAnim;
    engine::Ref<FadePim> fadePim;
    engine::Ref<engine::Text> checkPointText;
    engine::Ref<engine::GameObject> checkCountershow;
    /// A mission has been accepted.
    bool isMissionStart{false};
    engine::Ref<engine::AudioSource> SoundManagerCustom;
    /// The player's weapon models, indexed by weapon id.
    std::vector<engine::Ref<engine::GameObject>> myWeapon;
    engine::Ref<engine::GameObject> inventoryUI;

    /// Scene wiring of the private settings.
    void setLoading(engine::GameObject* overlay) { loading = overlay; }
    void setTankControls(engine::GameObject* touchPad, engine::GameObject* shootButton) {
        touchPadZ = touchPad;
        tankShootBtn = shootButton;
    }
    void setMissionObjectiveText(engine::GameObject* objective) { misssionObjectiveText = objective; }
    /// The mode read at creation (0 = missions).
    [[nodiscard]] int modeNumber() const { return modeNum; }
    /// The failure panel has already paused the game.
    [[nodiscard]] bool failurePanelCalled() const { return called; }

    CustomGameManager();
    ~CustomGameManager() override;
    CustomGameManager(const CustomGameManager&) = delete;
    CustomGameManager& operator=(const CustomGameManager&) = delete;
    CustomGameManager(CustomGameManager&&) = delete;
    CustomGameManager& operator=(CustomGameManager&&) = delete;

    void fields(engine::FieldVisitor& visitor) override;
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;

    /// Counts one enemy of the registered mission point down; the last one completes the mission.
    void EnemyKilled();
    /// Mission failure: at once with the drowning text when inWater, else the panel 3 seconds later.
    void GameOverFunction(bool inWater);
    /// Failure by arrest: the fade, then the panel 3 seconds later.
    void GameOverArrested();
    /// Unlocks the next level, shows the reward, pays it and tells the ads manager.
    void MissionCompletedFunction();
    /// Shows the failure panel; the first time it also pauses the game and tells the ads manager.
    void showFailurePanel();

    void AcceptButton();
    void Decline();
    void Pause();
    void Resume();
    void Restart();
    void HOme();
    void NextMission();

    /// Equips weapon model x.
    void setWeapon(int x);
    void dropWeapon();
    void inventoryOn();
    void inventoryOff();
    void shootTank() {}
    void missionObjectiveInGameplay();
    void tankTouchPad(bool status);
    /// The loot-box screen's open-box action: offers a rewarded video, or says there is none.
    void OnOpenBox();
    /// Asks for the loot-box video and grants its 200 store cash at once.
    void OnWatchVideo();

  private:
    void aimArrow(engine::GameObject* at);
    void hideArrow();

    bool called{false};
    engine::Ref<engine::GameObject> loading;
    int modeNum{0};
    engine::Ref<engine::GameObject> touchPadZ;
    engine::Ref<engine::GameObject> tankShootBtn;
    engine::Ref<engine::GameObject> misssionObjectiveText;
    int m_openBoxSubscription{0};
    int m_fadeOutSubscription{0};
    /// The paths scene files give the object settings, by setting name; resolved into the fields above.
    std::map<std::string, engine::NodeReference, std::less<>> m_settingNodes;
    std::map<std::string, std::vector<engine::NodeReference>, std::less<>> m_settingLists;
};

} // namespace kex
