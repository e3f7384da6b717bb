/*
 * Turns a hit base into its ruin once, in a single call: sound, ruin, hiding the base, next
 * target, and for the final base a delayed completion.
 */
#include "missions/test_destroy.hpp"

#include "game/custom_game_manager.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"

namespace kex {

void TestDestroy::destroyEnemyBase() {
    if (m_destroyed) {
        return;
    }
    // Set before the other steps, so a call made while they run already returns early.
    m_destroyed = true;
    if (deathSoundClips.empty()) {
        engine::Log::warning("TestDestroy: no death sound on " + gameObject().name());
    } else if (auto* source = getComponent<engine::AudioSource>()) {
        // The pick relies on the upper bound being left out: with three clips it is 0, 1 or 2,
        // each a valid index.
        const int pick = engine::Random::range(0, static_cast<int>(deathSoundClips.size()));
        source->setClip(deathSoundClips[static_cast<std::size_t>(pick)]);
        source->play();
    }
    if (destroyBuilding) {
        destroyBuilding->setActive(true);
    }
    gameObject().setActive(false);
    if (nextTarget) {
        nextTarget->setActive(true);
    }
    if (isFinal) {
        // The base's own timer, which runs on while its object is hidden.
        invoke(
            [] {
                if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
                    manager->MissionCompletedFunction();
                }
            },
            kCompletionDelay);
    }
}

} // namespace kex
