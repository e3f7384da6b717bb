#include "missions/money_collect.hpp"

#include "game/game_configuration.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/collider.hpp"

namespace kex {

void MoneyCollect::onTriggerEnter(engine::Collider& other) {
    // Two of the player's colliders can enter in one step; the first takes the cash and hides it.
    if (!other.gameObject().compareTag("Player") || !gameObject().activeInHierarchy()) {
        return;
    }
    GameConfiguration::AddCash(kCash);
    if (UIGamePlayManager* hud = UIGamePlayManager::Instance.get()) {
        hud->UpdateCollectedCash(GameConfiguration::GetIntegerGameKeyValue(GameConfiguration::gameCashKey));
    }
    gameObject().setActive(false);
}

} // namespace kex
