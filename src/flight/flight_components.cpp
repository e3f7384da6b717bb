#include "flight/flight_components.hpp"

#include "platform/registry.hpp"

namespace kex {

void registerFlightComponents() {
    [[maybe_unused]] engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
}

} // namespace kex
