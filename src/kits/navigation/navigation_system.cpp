/*
 * Advances the navigation mesh of each loaded scene that has one by the frame's game time.
 */
#include "kits/navigation/navigation_system.hpp"

#include "kits/navigation/nav_mesh.hpp"

#include "platform/scene.hpp"

namespace kit {

void NavigationSystem::beforeLateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Written as a negation so that a NaN step is turned away as well.
    if (!(dt > 0.0f)) {
        return;
    }
    engine::Runtime* runtime = engine::Runtime::current();
    if (runtime == nullptr) {
        return;
    }
    for (engine::Scene* scene : runtime->scenes().loadedScenes()) {
        if (NavMesh* mesh = scene != nullptr ? scene->findExtension<NavMesh>() : nullptr) {
            mesh->update(dt);
        }
    }
}

} // namespace kit
