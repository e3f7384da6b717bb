#pragma once

#include "platform/component_index.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <vector>

namespace engine {

namespace detail {
/// One address per type: the key of its list in the component index.
template <class T> inline constexpr char kComponentTypeKey = 0; // NOLINT: only its address is used

template <class T> bool isComponentOf(const Component& c) {
    return dynamic_cast<const T*>(&c) != nullptr;
}

/// The runtime's list of the components of type T, in find order within each scene.
template <class T> const std::vector<Component*>& listOf(Runtime& runtime) {
    return runtime.componentIndex().of(&kComponentTypeKey<T>, &isComponentOf<T>);
}

/// Whether a listed component counts for a find in that scene.
inline bool findable(const Component& c, const Scene* scene, bool includeInactive) {
    const GameObject& go = c.gameObject();
    return go.scene() == scene && !go.isDestroying() && !c.isDestroying() &&
           (includeInactive || go.activeInHierarchy());
}

template <class T> T* componentAs(Component* c) {
    // A plain base converts without a type check; an interface reached across needs one.
    if constexpr (requires { static_cast<T*>(c); }) {
        return static_cast<T*>(c);
    } else {
        return dynamic_cast<T*>(c);
    }
}
} // namespace detail

/// Every component of type T on objects of the loaded scenes (the active one, then the surviving
/// objects), in creation order. Objects inactive in the hierarchy are skipped unless asked for;
/// components already being destroyed are always skipped. Costs the components of type T, not the
/// scene: the runtime keeps a list per type asked for.
template <class T> [[nodiscard]] std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Runtime* runtime = Runtime::current();
    if (runtime == nullptr) {
        return out;
    }
    const std::vector<Component*>& all = detail::listOf<T>(*runtime);
    for (Scene* scene : runtime->scenes().loadedScenes()) {
        for (Component* c : all) {
            if (detail::findable(*c, scene, includeInactive)) {
                out.push_back(detail::componentAs<T>(c));
            }
        }
    }
    return out;
}

/// The first component findObjectsOfType would list, or nullptr.
template <class T> [[nodiscard]] T* findObjectOfType(bool includeInactive = false) {
    Runtime* runtime = Runtime::current();
    if (runtime == nullptr) {
        return nullptr;
    }
    const std::vector<Component*>& all = detail::listOf<T>(*runtime);
    for (Scene* scene : runtime->scenes().loadedScenes()) {
        for (Component* c : all) {
            if (detail::findable(*c, scene, includeInactive)) {
                return detail::componentAs<T>(c);
            }
        }
    }
    return nullptr;
}

} // namespace engine
