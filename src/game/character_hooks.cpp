#include "game/character_hooks.hpp"

#include "game/custom_game_manager.hpp"
#include "platform/character/action_trigger.hpp"
#include "platform/character/enemy_ai.hpp"
#include "platform/character/third_person_controller.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/transform.hpp"

namespace kex {

void installCharacterHooks() {
    engine::ThirdPersonController::deathHook = [](engine::ThirdPersonController&) {
        if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
            manager->GameOverFunction(false);
        }
    };
    engine::EnemyAI::deathHook = [](engine::EnemyAI& enemy) {
        CustomGameManager* manager = CustomGameManager::Instance.get();
        if (manager == nullptr) {
            return;
        }
        manager->EnemyKilled();
        if (manager->fallMoney) {
            engine::instantiate(*manager->fallMoney, enemy.transform().position(),
                                engine::Quaternion::identity());
        }
    };
    engine::ActionTrigger::actionButtonHook = [](bool show) {
        if (CustomGameManager* manager = CustomGameManager::Instance.get();
            manager != nullptr && manager->actionBtn) {
            manager->actionBtn->setActive(show);
        }
    };
}

} // namespace kex
