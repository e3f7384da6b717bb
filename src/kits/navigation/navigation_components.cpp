/*
 * Adds the settings, agent and obstacle types to the shared component registry; a further
 * navigation component needs its own add() here.
 */
#include "kits/navigation/navigation_components.hpp"

#include "kits/navigation/nav_mesh_agent.hpp"
#include "kits/navigation/nav_mesh_obstacle.hpp"
#include "kits/navigation/nav_mesh_settings.hpp"

#include "platform/registry.hpp"

namespace kit {

void registerNavigationComponents() {
    engine::ComponentRegistry& registry = engine::ComponentRegistry::instance();
    registry.add<NavMeshSettings>();
    registry.add<NavMeshAgent>();
    registry.add<NavMeshObstacle>();
}

} // namespace kit
