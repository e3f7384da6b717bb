#include "game/custom_game_manager.hpp"
#include "game/game_play_manager.hpp"
#include "game/scenes/gameplay_scene.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"

namespace kex::scenes {

/// The game manager with the gameplay music and the mode roots; the dropped cash comes with the
/// deliveries.
void addGameManager(GameplayBuild& game) {
    engine::GameObject& root = engine::GameObject::create("GameManager");
    root.addComponent<GamePlayManager>();
    auto& music = root.addComponent<engine::AudioSource>();
    music.setClip(engine::AudioClip::create("GameplayMusic", 120.0f));
    music.setLoop(true);
    music.setPlayOnAwake(true);
    auto& manager = root.addComponent<CustomGameManager>();
    manager.SoundManagerCustom = &music;

    for (const char* mode : {"MissionModeObjects", "AllModeObjects", "FreeModeObjects"}) {
        manager.modes.emplace_back(&engine::GameObject::create(mode));
    }
    game.manager = &manager;
}

} // namespace kex::scenes
