#include "game/game_components.hpp"

#include "flight/flight_components.hpp"
#include "platform/platform_components.hpp"
#include "platform/registry.hpp"

namespace kex {

void registerGameComponents() {
    engine::registerPlatformComponents();
    registerFlightComponents();
    [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
}

} // namespace kex
