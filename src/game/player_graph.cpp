/*
 * Loads the player's animation graph from its JSON file on the first request and shares that one
 * copy through Resources afterwards, so the lookup and the registration must use the same name.
 */
#include "game/player_graph.hpp"

#include "platform/animation/animator_controller.hpp"
#include "platform/animation/animator_controller_file.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"

#ifndef KEX_CONTENT_DIR
#define KEX_CONTENT_DIR "content"
#endif

namespace kex {

std::string playerGraphPath() {
    return std::string(KEX_CONTENT_DIR) + "/characters/player.animator.json";
}

std::shared_ptr<const engine::AnimatorController> playerGraph() {
    const std::string name(kPlayerGraph);
    if (auto loaded = engine::Resources::load<engine::AnimatorController>(name)) {
        return loaded;
    }
    // A failed read adds nothing to Resources, so the next call tries the file again.
    engine::Result<engine::AnimatorController> read = engine::loadAnimatorController(playerGraphPath());
    if (!read) {
        engine::Log::error(read.error());
        return nullptr;
    }
    auto graph = std::make_shared<engine::AnimatorController>(std::move(read.value()));
    engine::Resources::add<engine::AnimatorController>(name, graph);
    return graph;
}

} // namespace kex
