#include "game/character_hooks.hpp"

#include "kits/character/character_events.hpp"
#include "kits/character/enemy_ai.hpp"
#include "kits/character/projectile.hpp"
#include "kits/character/third_person_controller.hpp"

#include "ai/ai_character_control.hpp"
#include "game/custom_game_manager.hpp"
#include "missions/test_destroy.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/collider.hpp"
#include "platform/prefab.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <memory>

namespace kex {

namespace {

/// The gameplay controller's reactions; each finds the controller when the event happens, so a scene
/// without one plays on.
class GameCharacterEvents final : public kit::CharacterEvents {
  public:
    void playerDied(kit::ThirdPersonController& /*player*/) override {
        if (CustomGameManager* manager = CustomGameManager::Instance.get()) {
            manager->GameOverFunction(false);
        }
    }

    void enemyDied(kit::EnemyAI& enemy) override {
        CustomGameManager* manager = CustomGameManager::Instance.get();
        if (manager == nullptr) {
            return;
        }
        manager->EnemyKilled();
        if (manager->fallMoney) {
            engine::instantiate(*manager->fallMoney, enemy.transform().position(),
                                engine::Quaternion::identity());
        }
    }

    /// A round on a civilian hurts it; a round on a destroyable enemy base brings it down.
    void projectileHit(kit::Projectile& projectile, engine::Collider& collider) override {
        if (collider.compareTag("Human")) {
            if (auto* civilian = collider.gameObject().getComponent<AICharacterControl>()) {
                engine::Log::info("Hello");
                const engine::Transform& t = projectile.transform();
                const engine::Vector3 dir = t.position() + t.forward() - projectile.previousPosition();
                // The civilian takes whole points: the round's damage truncated toward zero.
                civilian->OnBulletEffect(static_cast<int>(projectile.damage()), dir);
            }
            return;
        }
        if (!collider.compareTag("EnemyBase")) {
            return;
        }
        if (auto* base = collider.gameObject().getComponent<TestDestroy>()) {
            engine::Log::info("Hello");
            base->destroyEnemyBase();
        }
    }

    void actionButtonShown(bool show) override {
        if (CustomGameManager* manager = CustomGameManager::Instance.get();
            manager != nullptr && manager->actionBtn) {
            manager->actionBtn->setActive(show);
        }
    }
};

} // namespace

void installCharacterHooks(engine::Scene& scene) {
    scene.extension<kit::CharacterEventHub>().setEvents(std::make_shared<GameCharacterEvents>());
}

} // namespace kex
