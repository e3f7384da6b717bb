#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <vector>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace kex {

class MissionPoint;
class UICallMission;
class UICompletedMission;
class UIFailedMission;
class UIPlayerDie;

/// The gameplay HUD: the cash display, the mission panels, counters and timers. Registers itself when
/// it starts, if no live HUD is registered.
class UIGamePlayManager : public engine::Behaviour {
    ENGINE_COMPONENT(UIGamePlayManager)
  public:
    static inline engine::Ref<UIGamePlayManager> Instance;

    engine::Ref<engine::GameObject> fader;
    engine::Ref<UIPlayerDie> playerDeadUI;
    engine::Ref<UICallMission> MissionReceived;
    /// The failure detail line of the failure panel, written by the gameplay controller.
    engine::Ref<engine::Text> failDetails;
    engine::Ref<UIFailedMission> MissionFailed;
    engine::Ref<UICompletedMission> MissionCompleted;
    std::vector<engine::Ref<engine::GameObject>> OnBoxDelivery;
    std::vector<engine::Ref<engine::GameObject>> OnCarRidingMissionUI;
    std::vector<engine::Ref<engine::GameObject>> OnBikeRidingMissionUI;
    std::vector<engine::Ref<engine::GameObject>> OnGangsterKillsMissionUI;
    std::vector<engine::Ref<engine::GameObject>> OnCiviliansKillsMissionUI;
    engine::Ref<engine::GameObject> ShootBtn;
    engine::Ref<engine::GameObject> CallerPanel;
    /// The police threat meter, shown while the player is wanted.
    engine::Ref<engine::GameObject> PoliceThreat;
    engine::Ref<engine::Text> CashTxt;
    engine::Ref<engine::Text> TimerTxt;
    engine::Ref<engine::Text> _carRideTimeTxt;
    engine::Ref<engine::Text> _bikeRideTimeTxt;
    engine::Ref<engine::Text> GangsterKillCountTxt;
    engine::Ref<engine::Text> CiviliansKillCountTxt;

    void start() override;

    void UpdateCollectedCash(int value);
    void SetCallerStatus(bool show);
    void SetShootBtnStatus(bool show);
    void Shooting(bool) {}
    /// Hides the civilians, gangster, bike and car panels; the box panel stays as it is.
    void ResetMissionUI();
    /// Shows the panel of the mission point's kind, hiding the others first.
    void UpdateMissionMainUI(const MissionPoint& mp);
    void UpdateCivilianKillsCount(int kills);
    void UpdateTargetKillsCount(int killTarget, int totalTarget);
    void UpdatePoliceThreatStatus(int currentThreat, int totalThreat);
    void SetTimer(float t);
    /// The car ride's time left; full alpha while enabled, half otherwise, faded over a real second.
    void SetCarTimer(float totalTime, float rideTime, bool enable);
    void SetBikeTimer(float totalTime, float rideTime, bool enable);
};

} // namespace kex
