#pragma once

#include "game/fwd.hpp"
#include "platform/fwd.hpp"

namespace kex::scenes {

/// What the gameplay scene's pieces build on. Pieces run in list order: the manager exists from
/// `addGameManager` on, the HUD canvas from `addHudCanvas` on.
struct GameplayBuild {
    engine::Scene& scene;
    CustomGameManager* manager{nullptr};
    engine::GameObject* canvas{nullptr};
    UIGamePlayManager* hud{nullptr};
    /// The loaded city from `addCity` on; nullptr when its file could not be read (flat ground instead).
    CityMap* city{nullptr};
    /// The controls around vehicles from `addGameUi` on.
    GameUI* ui{nullptr};
};

/// The player's camera rig (the scene's "Main Camera") from `addPlayer` on, or nullptr. Pieces take it
/// from here: a find by name could meet another loaded scene's camera.
engine::GameObject* playerCameraRig(const GameplayBuild& game);

/// One content piece or screen of the gameplay scene, each in a file of its own under `gameplay/`.
using GameplayPiece = void (*)(GameplayBuild& game);

void addTargetLocator(GameplayBuild& game);
void addGameManager(GameplayBuild& game);
void addPlayer(GameplayBuild& game);
void addCity(GameplayBuild& game);
void addMissions(GameplayBuild& game);
void addMissionRuns(GameplayBuild& game);
void addDeliveries(GameplayBuild& game);
void addEnemyBases(GameplayBuild& game);
void addHudCanvas(GameplayBuild& game);
void addMissionOfferPanel(GameplayBuild& game);
void addPausePanel(GameplayBuild& game);
void addCongratulationScreen(GameplayBuild& game);
void addMissionFailedPanel(GameplayBuild& game);
void addPlayerDieScreen(GameplayBuild& game);
void addHudControls(GameplayBuild& game);
void addHazards(GameplayBuild& game);
void addMinimap(GameplayBuild& game);
void addGameUi(GameplayBuild& game);
void addFade(GameplayBuild& game);
void addLootBoxScreen(GameplayBuild& game);
void addInventoryStore(GameplayBuild& game);
void addTraffic(GameplayBuild& game);
void addVehicleStands(GameplayBuild& game);
void addWeapons(GameplayBuild& game);
void addPeople(GameplayBuild& game);
void addEnemies(GameplayBuild& game);

} // namespace kex::scenes
