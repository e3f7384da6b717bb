#include "game/game_scenes.hpp"

#include "kits/character/melee_manager.hpp"
#include "kits/character/shooter_manager.hpp"
#include "kits/character/third_person_controller.hpp"
#include "kits/character/weapon_collector.hpp"

#include "ads/ads_manager.hpp"
#include "frontend/loot_box_screen.hpp"
#include "game/character_hooks.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_configuration.hpp"
#include "game/game_configuration_loot.hpp"
#include "game/game_play_manager.hpp"
#include "game/load_new_scene_start.hpp"
#include "game/loading.hpp"
#include "game/menu_script.hpp"
#include "game/scene_loading.hpp"
#include "game/settings.hpp"
#include "game/sound_controller.hpp"
#include "missions/fade_pim.hpp"
#include "missions/mission_point.hpp"
#include "missions/target_locator.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/prefab.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/text.hpp"
#include "platform/ui/toggle.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace kex {

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

GameObject& child(GameObject& parent, const std::string& name, bool active = true) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    go.setActive(active);
    return go;
}

engine::Text& label(GameObject& parent, const std::string& name, const std::string& text) {
    auto& t = child(parent, name).addComponent<engine::Text>();
    t.setText(text);
    return t;
}

engine::Button& button(GameObject& parent, const std::string& name) {
    GameObject& go = child(parent, name);
    go.addComponent<engine::Image>();
    return go.addComponent<engine::Button>();
}

/// A button bound in the scene to an operation of target (skipped once target is gone).
engine::Button& button(GameObject& parent, const std::string& name, engine::Object& target,
                       std::function<void()> onClick, const std::string& call) {
    engine::Button& b = button(parent, name);
    b.onClick().addPersistentListener(target, std::move(onClick), call);
    return b;
}

void addCamera() {
    GameObject::create("Main Camera").setTag("MainCamera");
}

/// The game configuration with its loot keys and the ads manager: they survive every scene change, and
/// a later copy removes itself.
void addPersistentObjects() {
    GameObject& config = GameObject::create("GameConfiguration");
    config.addComponent<GameConfiguration>();
    config.addComponent<GameConfigurationLoot>();
    GameObject::create("AdsManager").addComponent<AdsManager>();
}

void buildBoot(engine::Scene&) {
    addCamera();
    addPersistentObjects();
    GameObject& canvas = GameObject::create("LoadingCanvas");
    canvas.addComponent<engine::Canvas>();
    auto& loading = canvas.addComponent<Loading>();
    loading.setStartScene(true);
    loading.LoadingPercentage = &label(canvas, "LoadingPercentage", "0 %");
    loading.LoadingFiller = &child(canvas, "LoadingFiller").addComponent<engine::Image>();
    loading.setTitleTexts(&label(canvas, "GameName", ""), &label(canvas, "MissionName", ""), nullptr);
}

void buildMissionLoading(engine::Scene&) {
    addCamera();
    GameObject& canvas = GameObject::create("LoadingCanvas");
    canvas.addComponent<engine::Canvas>();
    auto& loading = canvas.addComponent<SceneLoading>();
    loading.nextScene = SceneNames::kGameplay;
    loading.PercentageTxt = &label(canvas, "PercentageTxt", "");
    loading.BarFiller = &child(canvas, "BarFiller").addComponent<engine::Image>();
}

/// The three menu scenes share one layout for now: the gameplay button, the ad buttons, the sound
/// screen and the music switch.
void buildMenu(engine::Scene&) {
    addCamera();
    addPersistentObjects();
    GameObject& canvas = GameObject::create("MenuCanvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<MenuScript>();

    GameObject& start = child(canvas, "GamePlayButton");
    auto& loader = start.addComponent<LoadNewSceneStart>();
    start.addComponent<engine::Image>();
    start.addComponent<engine::Button>().onClick().addPersistentListener(
        loader, [&loader] { loader.GamePlay(); }, "LoadNewSceneStart.GamePlay");

    GameObject& settings = child(canvas, "SettingsScreen");
    auto& screen = settings.addComponent<Settings>();
    screen.SoundToggle = &child(settings, "SoundToggle").addComponent<engine::Toggle>();

    GameObject& music = child(canvas, "MusicSwitch");
    auto& source = music.addComponent<engine::AudioSource>();
    source.setClip(engine::AudioClip::create("MenuMusic", 90.0f));
    source.setLoop(true);
    source.setPlayOnAwake(true);
    auto& controller = music.addComponent<SoundController>();
    controller.mysource = &source;
    engine::Button& musicOn = button(
        music, "MusicOnButton", controller, [&controller] { controller.MusicOn(); },
        "SoundController.MusicOn");
    engine::Button& musicOff = button(
        music, "MusicOffButton", controller, [&controller] { controller.MusicOff(); },
        "SoundController.MusicOff");
    controller.on = &musicOn.gameObject();
    controller.off = &musicOff.gameObject();

    GameObject::create("ButtonClick")
        .addComponent<engine::AudioSource>()
        .setClip(engine::AudioClip::create("ButtonClick", 0.15f));
}

/// What each of the nine missions puts in the city.
struct MissionContent {
    int reward;
    int enemies;
    bool checkCount;
    bool vehicle;
    int checkPoints;
};

constexpr std::array<MissionContent, CustomGameManager::kMissionCount> kMissions{{
    {500, 0, true, true, 0},    // 0: checkpoint run at the wheel
    {600, 0, true, false, 0},   // 1: checkpoint run on foot
    {700, 0, true, true, 3},    // 2: vehicle run through three checkpoints
    {800, 0, false, false, 0},  // 3: passengers
    {900, 0, false, false, 0},  // 4: box delivery
    {1000, 0, false, false, 0}, // 5: agent pick-up and drop
    {1100, 5, false, false, 0}, // 6: gang kill
    {1200, 0, false, false, 0}, // 7: enemy bases
    {1500, 8, false, false, 0}, // 8: kill them all
}};

void addMissions(CustomGameManager& manager) {
    GameObject& missions = GameObject::create("Missions");
    for (int i = 0; i < CustomGameManager::kMissionCount; ++i) {
        const MissionContent& m = kMissions[static_cast<std::size_t>(i)];
        const std::string n = std::to_string(i);
        const float x = 40.0f * static_cast<float>(i);

        GameObject& root = child(missions, "Mission" + n, false);
        root.transform().setPosition({x, 0.0f, 30.0f});
        auto& point = root.addComponent<MissionPoint>();
        point.enemyCount = m.enemies;
        point.isCheckCount = m.checkCount;
        auto& trigger = root.addComponent<engine::SphereCollider>();
        trigger.setIsTrigger(true);
        trigger.setRadius(4.0f);
        child(root, "Marker");
        for (int c = 0; c < m.checkPoints; ++c) {
            GameObject& cp = child(root, "CheckPoint" + std::to_string(c), c == 0);
            cp.setTag("CheckPointVehicle");
            cp.transform().setPosition({x, 0.0f, 60.0f + 30.0f * static_cast<float>(c)});
            point.levelCheckPoints.emplace_back(&cp);
        }
        manager.MissionObjects.emplace_back(&root);
        manager.MissionStartObject.emplace_back(&child(missions, "MissionStart" + n, false));
        manager.MissionEndObject.emplace_back(&child(missions, "MissionEnd" + n, false));
        manager.MissionDisableObjects.emplace_back(nullptr);
        manager.Vehicles.emplace_back(m.vehicle ? &child(missions, "MissionVehicle" + n, false) : nullptr);
        GameObject& spawn = child(missions, "SpawnPoint" + n);
        spawn.transform().setPosition({x, 0.0f, 0.0f});
        manager.SpawnPoint.emplace_back(&spawn.transform());
        manager.MissionCash.push_back(m.reward);
    }
}

void addHud(CustomGameManager& manager) {
    GameObject& canvas = GameObject::create("GameplayCanvas");
    canvas.addComponent<engine::Canvas>();
    auto& hud = canvas.addComponent<UIGamePlayManager>();

    manager.ShowHidePanel = &child(canvas, "ShowHidePanel", false);
    GameObject& offer = child(canvas, "MissionHandlerPanel", false);
    button(
        offer, "AcceptButton", manager, [&manager] { manager.AcceptButton(); },
        "CustomGameManager.AcceptButton");
    button(
        offer, "DeclineButton", manager, [&manager] { manager.Decline(); }, "CustomGameManager.Decline");
    manager.MissionHandlerPanel = &offer;

    GameObject& pause = child(canvas, "PausePanel", false);
    button(
        pause, "ResumeButton", manager, [&manager] { manager.Resume(); }, "CustomGameManager.Resume");
    button(
        pause, "RestartButton", manager, [&manager] { manager.Restart(); }, "CustomGameManager.Restart");
    button(
        pause, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    manager.PausePanel = &pause;
    button(
        canvas, "PauseButton", manager, [&manager] { manager.Pause(); }, "CustomGameManager.Pause");

    GameObject& done = child(canvas, "CongratulationScreen", false);
    manager.MissionReward = &label(done, "MissionReward", "");
    button(
        done, "NextButton", manager, [&manager] { manager.NextMission(); }, "CustomGameManager.NextMission");
    button(
        done, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    manager.CongratulationScreen = &done;

    GameObject& failed = child(canvas, "MissionFailedPanel", false);
    hud.failDetails = &label(failed, "FailDetails", "");
    button(
        failed, "RestartButton", manager, [&manager] { manager.Restart(); }, "CustomGameManager.Restart");
    button(
        failed, "HomeButton", manager, [&manager] { manager.HOme(); }, "CustomGameManager.HOme");
    manager.MissionFailedPanel = &failed;

    GameObject& counter = child(canvas, "CheckPointCounter", false);
    manager.checkPointText = &label(counter, "CheckPointText", "");
    manager.checkCountershow = &counter;
    manager.actionBtn = &button(canvas, "ActionButton").gameObject();
    manager.actionBtn->setActive(false);
    manager.inventoryUI = &child(canvas, "Inventory", false);
    manager.setLoading(&child(canvas, "LoadingOverlay", false));
    manager.setTankControls(&child(canvas, "TankTouchPad", false), &child(canvas, "TankShootButton", false));
    manager.setMissionObjectiveText(&child(canvas, "MissionObjective", false));

    GameObject& fade = child(canvas, "Fade");
    auto& fader = fade.addComponent<FadePim>();
    GameObject& image = child(fade, "Fader");
    image.addComponent<engine::Image>().setColor({0.0f, 0.0f, 0.0f, 0.0f});
    fader.fader = &image;
    manager.fadePim = &fader;
    manager.arrestedAnim = &child(canvas, "ArrestedAnimation", false);

    GameObject& lootRoot = child(canvas, "LootBoxScreen");
    auto& loot = lootRoot.addComponent<LootBox::LootBoxScreen>();
    GameObject& screens = child(lootRoot, "Screens", false);
    GameObject& panels = child(screens, "Panels", false);
    GameObject& watch = child(panels, "WatchVideoPanel", false);
    loot.pnl_WatchVideo = &watch;
    loot.btn_WatchVideo = &button(watch, "WatchVideoButton");
    GameObject& noVideo = child(panels, "NoVideoPanel", false);
    loot.pnl_NoVideo = &noVideo;
    loot.btn_Cancel = &button(panels, "CancelButton");
    loot.btn_OpenBox = &button(lootRoot, "OpenBoxButton");
    loot.btn_OpenBox->gameObject().setActive(false);
}

void addPlayer(CustomGameManager& manager) {
    GameObject& player = GameObject::create("Player");
    player.setTag("Player");
    player.addComponent<kit::ThirdPersonController>();
    player.addComponent<kit::ShooterManager>();
    player.addComponent<kit::MeleeManager>();
    player.addComponent<kit::WeaponCollector>();
    for (const char* weapon : {"Pistol", "SMG", "Sniper"}) {
        manager.myWeapon.emplace_back(&child(player, weapon, false));
    }
    manager.Player = &player;
}

void buildGameplay(engine::Scene& scene) {
    installCharacterHooks(scene);
    addCamera();
    // The arrow starts before the controller, which aims it when it starts.
    GameObject& arrow = GameObject::create("TargetLocator");
    arrow.addComponent<TargetLocator>().Pointer = &child(arrow, "Pointer", false).transform();

    GameObject& game = GameObject::create("GameManager");
    game.addComponent<GamePlayManager>();
    auto& music = game.addComponent<engine::AudioSource>();
    music.setClip(engine::AudioClip::create("GameplayMusic", 120.0f));
    music.setLoop(true);
    music.setPlayOnAwake(true);
    auto& manager = game.addComponent<CustomGameManager>();
    manager.SoundManagerCustom = &music;
    manager.fallMoney = std::make_shared<engine::Prefab>(
        engine::Prefab{"CashPickup", [](GameObject& root) { root.setTag("Money"); }});

    for (const char* mode : {"MissionModeObjects", "AllModeObjects", "FreeModeObjects"}) {
        manager.modes.emplace_back(&GameObject::create(mode));
    }
    addPlayer(manager);
    addMissions(manager);
    addHud(manager);
}

} // namespace

void addGameScenes(engine::SceneManager& scenes) {
    scenes.clearBuild();
    scenes.addToBuild(SceneNames::kBoot, buildBoot);
    scenes.addToBuild(SceneNames::kMissionLoading, buildMissionLoading);
    scenes.addToBuild(SceneNames::kMainMenu, buildMenu);
    scenes.addToBuild(SceneNames::kMainMenuBrev, buildMenu);
    scenes.addToBuild(SceneNames::kMainMenuBlockot, buildMenu);
    scenes.addToBuild(SceneNames::kGameplay, buildGameplay);
}

} // namespace kex
