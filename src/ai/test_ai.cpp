#include "ai/test_ai.hpp"

#include "kits/navigation/nav_mesh_agent.hpp"

#include "platform/game_object.hpp"
#include "platform/transform.hpp"

namespace kex {

void TestAi::onEnable() {
    if (engine::GameObject* found = engine::GameObject::findWithTag("Player")) {
        player = found;
    }
}

void TestAi::start() {
    agent = getComponent<kit::NavMeshAgent>();
}

void TestAi::update() {
    // Without an agent or a player there is no one to chase.
    if (agent != nullptr && agent->enabled() && player) {
        agent->setDestination(player->transform().position());
    }
}

} // namespace kex
