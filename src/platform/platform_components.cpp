/*
 * Registers the engine's own components by calling the service, UI and physics registration
 * functions, in that order.
 */
#include "platform/platform_components.hpp"

#include "platform/app/service_components.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/ui/ui_components.hpp"

namespace engine {

void registerPlatformComponents() {
    registerServiceComponents();
    registerUiComponents();
    registerPhysicsComponents();
}

} // namespace engine
