#include "game/scenes/gameplay_scene.hpp"

#include "game/character_hooks.hpp"
#include "game/scenes/scene_builders.hpp"
#include "game/scenes/scene_parts.hpp"

namespace kex::scenes {

namespace {

/// The gameplay scene's pieces in the order they are built; a new piece adds its line here.
constexpr GameplayPiece kGameplayPieces[] = {
    // The arrow starts before the controller, which aims it when it starts.
    addTargetLocator,
    addGameManager,
    addPlayer,
    addCity,
    addMissions,
    addMissionRuns,
    addDeliveries,
    addEnemyBases,
    addHudCanvas,
    addMissionOfferPanel,
    addPausePanel,
    addCongratulationScreen,
    addMissionFailedPanel,
    addPlayerDieScreen,
    addHudControls,
    addHazards,
    addMinimap,
    addGameUi,
    addFade,
    addLootBoxScreen,
    addInventoryStore,
    addTraffic,
    addVehicleStands,
    addWeapons,
    addPeople,
    addEnemies,
};

} // namespace

void buildGameplay(engine::Scene& scene) {
    installCharacterHooks(scene);
    addCamera();
    GameplayBuild game{scene};
    for (GameplayPiece piece : kGameplayPieces) {
        piece(game);
    }
}

} // namespace kex::scenes
