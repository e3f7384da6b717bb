/*
 * Drives a gameplay scene from the choice of mission to its end. awake reads the mode and level
 * from the profile and places the player, start shows the mission's objects, and AcceptButton sets
 * the mission going. EnemyKilled leads to completion when the count runs out, while the two
 * game-over calls lead to the failure panel. currentMissionNumber picks the entries of the
 * per-mission lists, but unlocking and moving on work from the level stored in the profile, and
 * the two can differ. The failure panel and Pause stop game time, so the ways out that a stopped
 * game can take have to start it again.
 */
#include "game/custom_game_manager.hpp"

#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/weapon_collector.hpp"

#include "ads/ads_manager.hpp"
#include "frontend/loot_box_screen.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/saturating_add.hpp"
#include "game/base/scene_names.hpp"
#include "game/game_configuration.hpp"
#include "missions/fade_pim.hpp"
#include "missions/mission_point.hpp"
#include "missions/target_locator.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <string>

namespace kex {

namespace {

/// Entry i of a per-mission setting; a missing entry is a scene error, logged, and reads as none.
template <class T> T* entry(const std::vector<engine::Ref<T>>& list, int i, const char* setting) {
    // The test for a negative index comes before the cast, which would turn -1 into a huge number.
    // A slot that exists but holds an empty reference also gives nullptr, without a log line.
    if (i < 0 || static_cast<std::size_t>(i) >= list.size()) {
        engine::Log::error(std::string("CustomGameManager: ") + setting + " has no entry " +
                           std::to_string(i));
        return nullptr;
    }
    return list[static_cast<std::size_t>(i)].get();
}

// Takes null so that callers can pass an unset setting or a missing entry straight in.
void show(engine::GameObject* go, bool visible) {
    if (go != nullptr) {
        go->setActive(visible);
    }
}

// Looked up afresh at each use; callers test for null, so the game runs without an ads manager.
AdsManager* ads() {
    return AdsManager::Instance.get();
}

} // namespace

namespace {

// For a GameObject reference overload resolution prefers this plain function to the template
// below, which goes from a component to the object it sits on.
engine::GameObject* objectOf(const engine::Ref<engine::GameObject>& ref) {
    return ref.get();
}

template <class T> engine::GameObject* objectOf(const engine::Ref<T>& ref) {
    return ref ? &ref->gameObject() : nullptr;
}

void assign(engine::Ref<engine::GameObject>& ref, engine::GameObject* target) {
    ref = target;
}

// Needs a target that is not null, which takeFound checks first. A target without a T leaves the
// setting empty.
template <class T> void assign(engine::Ref<T>& ref, engine::GameObject* target) {
    ref = target->getComponent<T>();
}

/// What code last set wins over the node, except while the node holds a path a scene file gave that is
/// not searched yet; then the found target lands in the setting.
template <class T> void mirror(engine::NodeReference& node, engine::Ref<T>& setting) {
    // With the setting empty, a node not searched yet is left alone so its path survives, while a
    // searched one is cleared to match. A setting that code has filled replaces the node's target
    // in both cases.
    engine::GameObject* current = objectOf(setting);
    if ((node.searched() || current != nullptr) && node.get() != current) {
        node.set(current);
    }
}

template <class T> void takeFound(const engine::NodeReference& node, engine::Ref<T>& setting) {
    // Comparing objects rather than components keeps a setting that already points at a component
    // on the found object; assigning again could swap it for another T there. A node that found
    // nothing does not clear the setting.
    if (engine::GameObject* target = node.get(); target != nullptr && target != objectOf(setting)) {
        assign(setting, target);
    }
}

/// Shows a reference setting to scene files and inspectors as a node reference.
template <class T>
void referenceField(engine::FieldVisitor& visitor,
                    std::map<std::string, engine::NodeReference, std::less<>>& nodes, std::string_view name,
                    engine::Ref<T>& setting) {
    // The node is kept in the map between visits, because a path that is still to be searched
    // exists nowhere else.
    auto it = nodes.find(name);
    if (it == nodes.end()) {
        it = nodes.emplace(std::string(name), engine::NodeReference{}).first;
    }
    // The order matters: the visitor must see what code last set, and what the node finds can be
    // taken only after the visitor has had its turn.
    mirror(it->second, setting);
    visitor.field(name, it->second);
    takeFound(it->second, setting);
}

/// The same for a list of objects; a list a scene file gave sets the setting's length.
void referenceListField(engine::FieldVisitor& visitor,
                        std::map<std::string, std::vector<engine::NodeReference>, std::less<>>& lists,
                        std::string_view name, std::vector<engine::Ref<engine::GameObject>>& setting) {
    auto it = lists.find(name);
    if (it == lists.end()) {
        it = lists.emplace(std::string(name), std::vector<engine::NodeReference>{}).first;
    }
    std::vector<engine::NodeReference>& nodes = it->second;
    // One entry still to be searched is enough for the scene file's length to win. With three
    // unsearched paths and an empty setting, the setting grows to three; once all are searched, a
    // setting that code extends to four makes the node list four long.
    const bool pending =
        std::any_of(nodes.begin(), nodes.end(), [](const engine::NodeReference& n) { return !n.searched(); });
    if (pending) {
        setting.resize(nodes.size());
    } else {
        nodes.resize(setting.size());
    }
    // Both lists have the same length here, which the shared index relies on.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        mirror(nodes[i], setting[i]);
    }
    visitor.field(name, nodes);
    // The visitor may have changed the number of nodes, so the lengths are matched again before
    // the targets are taken.
    setting.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        takeFound(nodes[i], setting[i]);
    }
}

} // namespace

// The strings name the settings in scene files and are also the keys of the node maps. Each must
// stay unique, and changing a spelling, even misssionObjectiveText, would cut off the files that
// use it.
void CustomGameManager::fields(engine::FieldVisitor& visitor) {
    // The template for dropped cash and the per-mission arrays have no setting kind in scene files yet.
    referenceListField(visitor, m_settingLists, "modes", modes);
    referenceField(visitor, m_settingNodes, "Player", Player);
    referenceField(visitor, m_settingNodes, "ShowHidePanel", ShowHidePanel);
    referenceField(visitor, m_settingNodes, "MissionHandlerPanel", MissionHandlerPanel);
    referenceField(visitor, m_settingNodes, "PausePanel", PausePanel);
    referenceField(visitor, m_settingNodes, "CongratulationScreen", CongratulationScreen);
    referenceField(visitor, m_settingNodes, "MissionFailedPanel", MissionFailedPanel);
    referenceField(visitor, m_settingNodes, "MissionReward", MissionReward);
    referenceField(visitor, m_settingNodes, "actionBtn", actionBtn);
    referenceField(visitor, m_settingNodes, "arrestedAnim", arrestedAnim);
    referenceField(visitor, m_settingNodes, "fadePim", fadePim);
    referenceField(visitor, m_settingNodes, "checkPointText", checkPointText);
    referenceField(visitor, m_settingNodes, "checkCountershow", checkCountershow);
    visitor.field("isMissionStart", isMissionStart);
    referenceField(visitor, m_settingNodes, "loading", loading);
    referenceField(visitor, m_settingNodes, "SoundManagerCustom", SoundManagerCustom);
    referenceListField(visitor, m_settingLists, "myWeapon", myWeapon);
    referenceField(visitor, m_settingNodes, "inventoryUI", inventoryUI);
    referenceField(visitor, m_settingNodes, "touchPadZ", touchPadZ);
    referenceField(visitor, m_settingNodes, "tankShootBtn", tankShootBtn);
    referenceField(visitor, m_settingNodes, "misssionObjectiveText", misssionObjectiveText);
}

CustomGameManager::CustomGameManager() {
    // The arrest fade shows the registered controller's arrest animation as it starts to clear.
    m_fadeOutSubscription = FadePim::OnFadeOutStarted.add([this] {
        // Subscribers other than the registered controller ignore the event, so a second
        // controller does not show its own animation.
        if (Instance.get() == this && arrestedAnim) {
            arrestedAnim->setActive(true);
        }
    });
}

CustomGameManager::~CustomGameManager() {
    // The handler holds a bare this, so it must be gone before the object is.
    FadePim::OnFadeOutStarted.remove(m_fadeOutSubscription);
}

void CustomGameManager::awake() {
    // The time scale is shared by the whole game, and a failure panel or a pause in the last scene
    // may have left it at 0.
    engine::Time::setTimeScale(1.0f);
    modeNum = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameMode);
    if (modeNum != 0) {
        // Outside mission mode entry 1 is shown and entry 0 hidden; entry 2 joins in unless the
        // mode is 1. Mode 2 thus shows entries 1 and 2, and no mission or spawn point is chosen.
        show(entry(modes, 2, "modes"), modeNum != 1);
        show(entry(modes, 0, "modes"), false);
        show(entry(modes, 1, "modes"), true);
    } else {
        show(entry(modes, 2, "modes"), false);
        show(entry(modes, 0, "modes"), true);
        show(entry(modes, 1, "modes"), true);
        currentMissionNumber =
            GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel);
        // A random pick changes this member and not the profile. With a stored level of 12, the
        // player may replay mission 4, while the unlock and the next level still count from 12.
        if (currentMissionNumber >= kMissionCount || currentMissionNumber < 0) {
            // Levels past the ninth replay a mission picked at random; so does a negative level, which
            // only a damaged profile can hold and which names no mission at all.
            currentMissionNumber = engine::Random::range(0, kMissionCount);
        }
        engine::Log::info(std::to_string(currentMissionNumber));
        engine::Transform* spawn = entry(SpawnPoint, currentMissionNumber, "SpawnPoint");
        // Without a spawn point the player stays where the scene put it. Only the position is set,
        // so its rotation is kept.
        if (Player && spawn != nullptr) {
            Player->transform().setPosition(spawn->position());
        }
    }
    // The first live controller keeps the place; one that wakes later still runs the setup above
    // but does not register.
    if (!Instance) {
        Instance = this;
    }
}

void CustomGameManager::start() {
    isMissionStart = false;
    ProfileStore::instance().writeFloat(ProfileKeys::kMouseSensitivity, 1.5f);
    // Lets showFailurePanel report to the ads and stop time once more.
    called = false;
    if (modeNum == 0) {
        // Relies on the number awake settled, so awake must have run before this.
        engine::GameObject* root = entry(MissionObjects, currentMissionNumber, "MissionObjects");
        show(root, true);
        aimArrow(root);
    }
    if (SoundManagerCustom) {
        // A stored 0 means muted; any other value lets the sound play.
        SoundManagerCustom->setMute(ProfileStore::instance().readInt(ProfileKeys::kPlayMusics) == 0);
    }
}

void CustomGameManager::onEnable() {
    // The handler captures this without a guard, so onDisable has to take it off the event.
    m_openBoxSubscription = LootBox::LootBoxScreen::OpenBoxButton.add([this] { OnOpenBox(); });
}

void CustomGameManager::onDisable() {
    LootBox::LootBoxScreen::OpenBoxButton.remove(m_openBoxSubscription);
    m_openBoxSubscription = 0;
}

void CustomGameManager::aimArrow(engine::GameObject* at) {
    if (TargetLocator* locator = TargetLocator::instance.get()) {
        // With no object the locator gets an empty target but still the true flag; hideArrow is
        // the call that passes false.
        locator->setTarget(at != nullptr ? &at->transform() : nullptr, true);
    }
}

void CustomGameManager::hideArrow() {
    if (TargetLocator* locator = TargetLocator::instance.get()) {
        locator->setTarget(nullptr, false);
    }
}

void CustomGameManager::AcceptButton() {
    const int n = currentMissionNumber;
    engine::Log::info(std::to_string(n));
    hideArrow();
    // Checked here rather than through entry, because a mission with nothing to hide is no scene
    // error and should not be logged.
    if (n >= 0 && static_cast<std::size_t>(n) < MissionDisableObjects.size()) {
        show(MissionDisableObjects[static_cast<std::size_t>(n)].get(), false);
    }
    // Fetched before any object is switched on, so the DisableSelf at the end reaches the point
    // that was current on entry, even if the instance changes in between.
    MissionPoint* point = MissionPoint::instance.get();
    const bool checkCounter = point != nullptr && point->isCheckCount;
    switch (n) {
    case 0:
    case 2:
        isMissionStart = true;
        if (checkCounter) {
            show(checkCountershow.get(), true);
        }
        // Missions 0 and 2 are the ones that bring in a vehicle besides their start object.
        show(entry(Vehicles, n, "Vehicles"), true);
        show(entry(MissionStartObject, n, "MissionStartObject"), true);
        show(MissionHandlerPanel.get(), false);
        if (n == 0) {
            engine::Log::info("here");
        } else if (engine::GameObject* root = entry(MissionObjects, 2, "MissionObjects")) {
            // The vehicle run starts at its first checkpoint.
            auto* runPoint = root->getComponentInChildren<MissionPoint>(true);
            // Without a run point or checkpoints the arrow simply stays hidden, as it does for
            // mission 0.
            if (runPoint != nullptr && !runPoint->levelCheckPoints.empty()) {
                aimArrow(runPoint->levelCheckPoints.front().get());
            }
        }
        break;
    case 1:
        isMissionStart = true;
        if (checkCounter) {
            show(checkCountershow.get(), true);
        }
        show(entry(MissionStartObject, 1, "MissionStartObject"), true);
        show(MissionHandlerPanel.get(), false);
        // This mission's start object is itself the goal, so the arrow points at it.
        aimArrow(entry(MissionStartObject, 1, "MissionStartObject"));
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
        // Missions 3 to 8 show no vehicle and no checkpoint counter here, and the arrow stays
        // hidden.
        isMissionStart = true;
        show(entry(MissionStartObject, n, "MissionStartObject"), true);
        show(MissionHandlerPanel.get(), false);
        break;
    default:
        break;
    }
    // Done for every mission number, including one that no case above handles.
    if (point != nullptr) {
        point->DisableSelf();
    }
}

void CustomGameManager::Decline() {
    // Declining from a paused game must not reach the menu at time scale 0, where its delayed calls
    // would never run.
    engine::Time::setTimeScale(1.0f);
    engine::SceneManager::LoadScene(SceneNames::kMainMenuBlockot);
}

void CustomGameManager::MissionCompletedFunction() {
    hideArrow();
    // The level as stored can be anything the profile tool wrote: the sum saturates, and a key number
    // never carries a sign.
    const int k =
        saturatingAdd(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel), 2);
    // Key numbers run one ahead of levels: finishing level 3 sets key 5, and NextMission then
    // selects level 4.
    if (k >= 0) {
        const std::string unlockKey = std::string(ProfileKeys::kLevelUnlockPrefix) + std::to_string(k);
        engine::Log::info(unlockKey);
        GameConfiguration::SetIntegerGameKeyValue(unlockKey, 1);
    } else {
        // k is negative here, so the sum did not saturate and taking 2 off gives the stored level
        // back without overflow.
        engine::Log::warning("CustomGameManager: the chosen level " + std::to_string(k - 2) +
                             " unlocks nothing");
    }
    show(CongratulationScreen.get(), true);
    int reward = 0;
    // The cash follows the mission played, not the stored level: a level 12 that replayed mission
    // 4 pays entry 4. A missing entry is logged and pays 0, and the completion still goes through.
    if (currentMissionNumber >= 0 && static_cast<std::size_t>(currentMissionNumber) < MissionCash.size()) {
        reward = MissionCash[static_cast<std::size_t>(currentMissionNumber)];
    } else {
        engine::Log::error("CustomGameManager: MissionCash has no entry " +
                           std::to_string(currentMissionNumber));
    }
    if (MissionReward) {
        MissionReward->setText("$" + std::to_string(reward));
    }
    GameConfiguration::AddCash(reward);
    if (AdsManager* manager = ads()) {
        manager->OnGameComplete();
    }
}

void CustomGameManager::EnemyKilled() {
    MissionPoint* point = MissionPoint::instance.get();
    if (point == nullptr) {
        return;
    }
    --point->enemyCount;
    engine::Log::info("enemy lf= " + std::to_string(point->enemyCount));
    // Tests for exactly 0, so the mission completes on the kill that empties the count. From 3,
    // the third kill completes it, and a fourth leaves -1 without paying the reward again.
    if (point->enemyCount == 0) {
        MissionCompletedFunction();
    }
}

void CustomGameManager::GameOverFunction(bool inWater) {
    hideArrow();
    // Drowning shows the panel at once, with its own text when the HUD is there; other deaths wait
    // for the delay. Delayed calls stand still at time scale 0, so a pause in between holds the
    // panel back until the game resumes.
    if (inWater) {
        if (UIGamePlayManager* hud = UIGamePlayManager::Instance.get(); hud != nullptr && hud->failDetails) {
            hud->failDetails->setText("Swim with the fishes...");
        }
        showFailurePanel();
    } else {
        invoke([this] { showFailurePanel(); }, kFailurePanelDelay, "showFailurePanel");
    }
}

void CustomGameManager::GameOverArrested() {
    // The fade runs while the panel waits. When it starts to clear, the handler added in the
    // constructor shows the arrest animation.
    if (fadePim) {
        fadePim->fadeIn();
    }
    invoke([this] { showFailurePanel(); }, kFailurePanelDelay, "showFailurePanel");
}

void CustomGameManager::showFailurePanel() {
    show(MissionFailedPanel.get(), true);
    // A second failure may show the panel again, but the ads call and the time stop below happen
    // once per start.
    if (called) {
        return;
    }
    called = true;
    if (AdsManager* manager = ads()) {
        manager->OnGameFail();
    }
    // Comes after the delay has run out; set any earlier, it would keep the delayed call from
    // arriving.
    engine::Time::setTimeScale(0.0f);
}

void CustomGameManager::Pause() {
    engine::Log::info("pause");
    engine::Time::setTimeScale(0.0f);
    if (AdsManager* manager = ads()) {
        manager->OnGamePause();
    }
    show(PausePanel.get(), true);
}

void CustomGameManager::Resume() {
    // Goes back to normal speed, not to whatever scale was in force before the pause.
    engine::Time::setTimeScale(1.0f);
    show(PausePanel.get(), false);
}

void CustomGameManager::Restart() {
    // Reached from the failure panel or the pause panel with time stopped, so the clock has to run
    // again before the scene changes.
    engine::Time::setTimeScale(1.0f);
    if (AdsManager* manager = ads()) {
        manager->OnReplayButton();
    }
    // Switched on before the load is requested, so the loading view is up when the scene change
    // begins.
    show(loading.get(), true);
    engine::SceneManager::LoadScene(SceneNames::kGameplayOnRestart);
}

void CustomGameManager::HOme() {
    // Time restarts first for the same reason as in Restart; the target here is a menu scene
    // instead.
    engine::Time::setTimeScale(1.0f);
    if (AdsManager* manager = ads()) {
        manager->OnHomeButton();
    }
    show(loading.get(), true);
    engine::SceneManager::LoadScene(SceneNames::kMainMenuBrev);
}

void CustomGameManager::NextMission() {
    if (AdsManager* manager = ads()) {
        manager->OnNextButton();
    }
    // The next mission is the level the completion just unlocked; from the ninth on, creation's rule
    // for levels past the last picks one at random. A negative level (a damaged profile) unlocked
    // nothing and stays as it is.
    const int level = GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel);
    // Level 8 becomes 9, which awake turns into a random mission. The stored level keeps climbing
    // after that and stops at the largest int.
    if (level >= 0) {
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameSelectedlevel,
                                                  saturatingAdd(level, 1));
    }
    engine::SceneManager::LoadScene(SceneNames::kNextMissionIndex);
}

void CustomGameManager::setWeapon(int x) {
    // Checked before anything changes, so a bad number leaves the present weapon in the player's
    // hand.
    if (x < 0 || static_cast<std::size_t>(x) >= myWeapon.size()) {
        engine::Log::error("CustomGameManager: no weapon model " + std::to_string(x));
        return;
    }
    // All models are hidden first, which leaves at most the chosen one visible without knowing
    // which was in use.
    for (const auto& weapon : myWeapon) {
        show(weapon.get(), false);
    }
    auto* shooter = Player ? Player->getComponent<kit::ShooterManager>() : nullptr;
    auto* melee = Player ? Player->getComponent<kit::MeleeManager>() : nullptr;
    // The shooter lets go of its old weapon before the new model appears and is handed over.
    // Either manager may be absent from the player, and then its part is skipped.
    if (shooter != nullptr) {
        shooter->clearRightWeapon();
    }
    engine::GameObject* chosen = myWeapon[static_cast<std::size_t>(x)].get();
    show(chosen, true);
    if (shooter != nullptr) {
        shooter->setRightWeapon(chosen);
    }
    if (melee != nullptr) {
        melee->setRightWeapon(chosen);
    }
}

void CustomGameManager::dropWeapon() {
    // Hides the models in the hand, then leaves the drop itself to the player's collector, if
    // there is one.
    for (const auto& weapon : myWeapon) {
        show(weapon.get(), false);
    }
    if (auto* collector = Player ? Player->getComponent<kit::WeaponCollector>() : nullptr) {
        collector->dropWeapon();
    }
}

void CustomGameManager::inventoryOn() {
    show(inventoryUI.get(), true);
}

void CustomGameManager::inventoryOff() {
    show(inventoryUI.get(), false);
}

void CustomGameManager::missionObjectiveInGameplay() {
    show(misssionObjectiveText.get(), true);
}

void CustomGameManager::tankTouchPad(bool status) {
    // The pad and the shoot button belong together and are switched as a pair.
    show(touchPadZ.get(), status);
    show(tankShootBtn.get(), status);
}

void CustomGameManager::OnOpenBox() {
    AdsManager* manager = ads();
    if (manager == nullptr) {
        return;
    }
    auto* screen = engine::findObjectOfType<LootBox::LootBoxScreen>();
    // Without a video ready the screen shows its notice instead of an offer. With one, it gets a
    // callback that leads to OnWatchVideo once the player agrees.
    if (!manager->HasRewardedVideo()) {
        if (screen != nullptr) {
            screen->InitNoVideoPanel(true);
        }
    } else if (screen != nullptr) {
        // The screen's button may outlive this controller: reach it only while it lives.
        screen->InitWatchVideoPanel(true, [self = engine::Ref<CustomGameManager>(this)] {
            if (self) {
                self->OnWatchVideo();
            }
        });
    }
}

void CustomGameManager::OnWatchVideo() {
    AdsManager* manager = ads();
    // Asked again because time passes between the offer and the button press, and the video may be
    // gone by then.
    if (manager == nullptr || !manager->HasRewardedVideo()) {
        return;
    }
    // The grant below has its own 200, so a change to the amount here does not change what is
    // paid. A fresh profile ends up with 600 + 200 = 800.
    manager->ShowRewardedVideo(RewardType::Cash, 200);
    // Granted when the video is asked for, not when it ends; store cash, without a change event.
    // Read through the accessor that gives a fresh profile its 600 first, so the grant adds to them.
    ProfileStore::instance().writeInt(ProfileKeys::kTotalCash,
                                      saturatingAdd(EventHandlers::getTotalCash(), 200));
}

} // namespace kex
