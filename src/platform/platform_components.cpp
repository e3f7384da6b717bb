#include "platform/platform_components.hpp"

#include "platform/registry.hpp"

namespace engine {

void registerPlatformComponents() {
    [[maybe_unused]] ComponentRegistry& registry = ComponentRegistry::instance();
}

} // namespace engine
