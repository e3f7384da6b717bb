/*
 * Fills the component registry at start-up, which is what lets a scene or model file name a
 * component type and have it built. Control runs straight through one function: the platform,
 * character, navigation, vehicle and flight groups register themselves first, then the game's own
 * types are added one by one, with the frontend and ads groups called partway down. The template
 * argument is the only link between a class and the registry here, so this list has to be kept in
 * step with the classes by hand. The city map's layer naming closes the sequence.
 */
#include "game/game_components.hpp"

#include "kits/character/character_components.hpp"
#include "kits/minimap/minimap.hpp"
#include "kits/minimap/minimap_marker.hpp"
#include "kits/navigation/navigation_components.hpp"
#include "kits/vehicles/vehicle_components.hpp"

#include "ads/ads_components.hpp"
#include "ads/ads_manager.hpp"
#include "ai/ai_character_control.hpp"
#include "ai/ai_controller.hpp"
#include "ai/fightwith_player.hpp"
#include "ai/free_roaming_ai.hpp"
#include "ai/spawner.hpp"
#include "ai/test_ai.hpp"
#include "flight/flight_components.hpp"
#include "frontend/frontend_components.hpp"
#include "frontend/loot_box_screen.hpp"
#include "frontend/loot_box_video_binding.hpp"
#include "game/city_map.hpp"
#include "game/city_marker.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_configuration.hpp"
#include "game/game_configuration_loot.hpp"
#include "game/game_play_manager.hpp"
#include "game/initializing_main_scene.hpp"
#include "game/life_size.hpp"
#include "game/load_new_scene_start.hpp"
#include "game/loading.hpp"
#include "game/menu_script.hpp"
#include "game/scene_loading.hpp"
#include "game/settings.hpp"
#include "game/sound_controller.hpp"
#include "missions/agent_pick.hpp"
#include "missions/bike_pick_drop.hpp"
#include "missions/box_delivery.hpp"
#include "missions/carrier_trigger.hpp"
#include "missions/check_points_pim.hpp"
#include "missions/check_points_vehicle.hpp"
#include "missions/destroyables.hpp"
#include "missions/fade_pim.hpp"
#include "missions/hazards.hpp"
#include "missions/instantiate_test.hpp"
#include "missions/mission_point.hpp"
#include "missions/money_collect.hpp"
#include "missions/passenger_scripts.hpp"
#include "missions/pick_agent.hpp"
#include "missions/pickup_box.hpp"
#include "missions/police_fine.hpp"
#include "missions/target_locator.hpp"
#include "missions/test_destroy.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "missions/ui_mission_screens.hpp"
#include "platform/platform_components.hpp"
#include "platform/registry.hpp"
#include "vehicles/ai_contoller.hpp"
#include "vehicles/bike_components.hpp"
#include "vehicles/cam_rotation.hpp"
#include "vehicles/car_components.hpp"
#include "vehicles/custom_touch_pad.hpp"
#include "vehicles/drive_vehicle.hpp"
#include "vehicles/follow_target_camera.hpp"
#include "vehicles/game_ui.hpp"
#include "vehicles/helicopter_controller.hpp"
#include "vehicles/helicopter_joystick.hpp"
#include "vehicles/input_airplane.hpp"
#include "vehicles/player_detect.hpp"
#include "vehicles/steer_reset.hpp"
#include "vehicles/vehicle_assets.hpp"

namespace kex {

// Must run before the first scene or model file that names one of these types is loaded. A new
// game component needs two edits here, its include and its add line; leaving out the second still
// compiles, and the gap shows only when a file asks for the type. Nothing is returned to the
// caller.
void registerGameComponents() {
    engine::registerPlatformComponents();
    kit::registerCharacterComponents();
    kit::registerNavigationComponents();
    kit::registerVehicleComponents();
    registerFlightComponents();
    // Held by reference so that the adds below land in the shared registry and not in a copy of
    // it.
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    registry.add<GameConfiguration>();
    registry.add<Spawner>();
    registry.add<FightwithPlayer>();
    registry.add<AICharacterControl>();
    registry.add<FreeRoamingAI>();
    // A different class from AIContoller further down; the spellings are close, but both entries
    // are needed.
    registry.add<AiController>();
    registry.add<RagdollPush>();
    registry.add<TestAi>();
    registry.add<LifeSize>();
    // Its awake looks for a GameConfiguration on its own object, so a scene object carrying the
    // pair needs both types registered.
    registry.add<GameConfigurationLoot>();
    registry.add<SoundController>();
    registry.add<Settings>();
    // Keeps a reference to a FadePim, which is added further down, so a gameplay scene that wires
    // the two together relies on both entries.
    registry.add<CustomGameManager>();
    // The class has no behaviour, but a scene object that names it still needs the type to be
    // known.
    registry.add<GamePlayManager>();
    registry.add<Loading>();
    registry.add<SceneLoading>();
    registry.add<initializingMainScene>();
    registry.add<LoadNewSceneStart>();
    registry.add<MenuScript>();
    registry.add<MissionPoint>();
    registry.add<CheckPointsPim>();
    registry.add<CheckPointsVehicle>();
    registry.add<FallGameOver>();
    registry.add<waterDamage>();
    registry.add<ApplyDamage>();
    registry.add<InstantiateTest>();
    registry.add<PoliceFine>();
    registry.add<MissionStartScript>();
    registry.add<MissionEndScript>();
    registry.add<BoxDelivery>();
    registry.add<PickupBox>();
    registry.add<PickAgent>();
    registry.add<AgentPick>();
    registry.add<BikePickDrop>();
    registry.add<MoneyCollect>();
    registry.add<CarrierTrigger>();
    registry.add<TestDestroy>();
    registry.add<GetMissionPim>();
    registry.add<Destroyables>();
    // The minimap kit's two types are added singly here, unlike the character, navigation and
    // vehicle kits, which go through a group function of their own.
    registry.add<kit::MinimapMarker>();
    registry.add<kit::Minimap>();
    registry.add<TargetLocator>();
    registry.add<FadePim>();
    registry.add<UIGamePlayManager>();
    registry.add<UICallMission>();
    registry.add<UICompletedMission>();
    registry.add<UIFailedMission>();
    registry.add<UIPlayerDie>();
    registry.add<UIPauseGame>();
    registry.add<UICallerMission>();
    registry.add<PlayingText>();
    registry.add<playingTextUpdated>();
    registry.add<ShowObjective>();
    registry.add<LootBox::LootBoxScreen>();
    registry.add<LootBox::LootBoxVideoBinding>();
    registerFrontendComponents();
    registerAdsComponents();
    registry.add<CityMarker>();
    registry.add<CityMap>();
    registry.add<AIContoller>();
    registry.add<CarComponents>();
    registry.add<BikeComponents>();
    registry.add<DriveVehicle>();
    registry.add<GameUI>();
    registry.add<PlayerDetect>();
    registry.add<VehicleAssets>();
    registry.add<steerReset>();
    registry.add<TarnHeli::HelicopterController>();
    registry.add<HeliRotorController>();
    registry.add<HeliInputJoystick>();
    registry.add<FollowTargetCamera>();
    registry.add<VehicleSettings>();
    registry.add<TarnHeli::HelicopterJoystick>();
    registry.add<CustomTouchPad>();
    registry.add<CamRotation>();
    registry.add<InputAirplane>();
    registry.add<CarSelection>();
    // A static call and not a registration. It runs again whenever this function does, so it must
    // stay harmless to repeat for the whole function to remain idempotent.
    CityMap::nameLayers();
}

} // namespace kex
