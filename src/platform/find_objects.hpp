#pragma once

#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <vector>

namespace engine {

/// Every component of type T on objects of the loaded scenes (the active one, then the surviving
/// objects), in creation order. Objects inactive in the hierarchy are skipped unless asked for;
/// components already being destroyed are always skipped.
template <class T> [[nodiscard]] std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Runtime* runtime = Runtime::current();
    if (runtime == nullptr) {
        return out;
    }
    for (Scene* scene : runtime->scenes().loadedScenes()) {
        for (GameObject* go : scene->objects()) {
            if (go->isDestroying() || (!includeInactive && !go->activeInHierarchy())) {
                continue;
            }
            for (T* c : go->getComponents<T>()) {
                if (!c->isDestroying()) {
                    out.push_back(c);
                }
            }
        }
    }
    return out;
}

/// The first component findObjectsOfType would list, or nullptr.
template <class T> [[nodiscard]] T* findObjectOfType(bool includeInactive = false) {
    const std::vector<T*> all = findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace engine
