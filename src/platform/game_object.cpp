/*
 * Implements a scene object's life: creation, component attachment, activation, destruction marks
 * and lookups. Whether an object is active is derived from its own flag, its parent, its scene and
 * a pending mark, then cached and pushed down the tree, with components told of each change as it
 * passes. Attaching a component registers it first and wakes it only if the object is already
 * active; otherwise a later refresh does so. The finds rely on these cached flags instead of
 * climbing the ancestors. Creation and attachment need a current runtime, while the finds return
 * nothing without one.
 */
#include "platform/game_object.hpp"

#include "platform/component.hpp"
#include "platform/component_index.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <string>

namespace engine {

GameObject::GameObject(std::string name, Scene* scene) : m_name(std::move(name)), m_scene(scene) {
    // The transform is held outside m_components and never passes through attach, so its back
    // pointer is set here.
    m_transform = std::make_unique<Transform>();
    m_transform->m_gameObject = this;
}

GameObject::~GameObject() {
    // Components go first (they may still read the transform), the transform last.
    while (!m_components.empty()) {
        // Removing from the back destroys components in the reverse of their attach order.
        m_components.pop_back();
    }
    // The parent holds a plain pointer to this transform, which would dangle if it stayed in the
    // list.
    if (Transform* parent = m_transform->m_parent) {
        auto& siblings = parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), m_transform.get()), siblings.end());
    }
    // Children are not owned through the transform: they outlive it here and are left without a
    // parent.
    for (Transform* c : m_transform->m_children) {
        c->m_parent = nullptr;
    }
    m_transform.reset();
}

GameObject& GameObject::create(std::string name, Scene* scene) {
    Runtime* rt = Runtime::current();
    if (scene == nullptr) {
        scene = rt->scenes().creationTarget();
    }
    GameObject& go = scene->createObject(std::move(name));
    // An object starts with m_pendingActivation set, which keeps it inactive. During construction
    // it is only noted and stays pending, as it does in a scene that is not loaded yet; in a
    // loaded scene it becomes active before create returns.
    if (rt->constructing()) {
        rt->noteConstructed(go);
    } else if (scene->isLoaded()) {
        go.m_pendingActivation = false;
        go.refreshActiveInHierarchy(true);
    }
    return go;
}

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::error("A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_layer = layer;
}

// Changes only the object's own flag. Under an inactive parent the refresh finds the derived state
// unchanged, so no callback runs until the parent becomes active.
void GameObject::setActive(bool active) {
    if (m_activeSelf == active) {
        return;
    }
    m_activeSelf = active;
    refreshActiveInHierarchy(true);
}

int GameObject::childCount() const {
    return m_transform->childCount();
}

GameObject* GameObject::child(int index) const {
    Transform* t = m_transform->getChild(index);
    return t != nullptr ? &t->gameObject() : nullptr;
}

GameObject* GameObject::parentObject() const {
    Transform* p = m_transform->parent();
    return p != nullptr ? &p->gameObject() : nullptr;
}

void GameObject::wakeBehaviour(Behaviour& b) {
    if (!b.m_awoken) {
        // Set before the call, so that awake runs once even if it toggles the object and comes
        // back here.
        b.m_awoken = true;
        b.awake();
    }
    // Awake may have hidden the object again.
    if (b.m_enabled && !b.m_enableCalled && m_activeInHierarchy) {
        // Marked before onEnable runs: if that callback deactivates the object, the nested refresh
        // sees the mark and pairs it with onDisable.
        b.m_enableCalled = true;
        b.onEnable();
        Runtime::current()->queueStart(b);
    }
}

void GameObject::attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The owner must be set before the index sees the component, because sorting there reads the
    // object's scene order through it.
    c->m_gameObject = this;
    m_components.push_back(std::move(component));
    Runtime::current()->componentIndex().attached(*c);
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b != nullptr) {
        Runtime::current()->registerBehaviour(*b);
    }
    if (!m_activeInHierarchy) {
        return;
    }
    if (b != nullptr) {
        wakeBehaviour(*b);
    } else {
        c->onActiveChanged(true);
    }
}

Component* GameObject::addComponent(std::string_view typeName) {
    return ComponentRegistry::instance().create(typeName, *this);
}

// Recomputes the cached state and, on a change, carries it down the subtree. With notify false the
// flags change but no component is told. If the state is unchanged the descendants are not
// visited, since theirs depends on this object only through that flag.
void GameObject::refreshActiveInHierarchy(bool notify) {
    const GameObject* parent = parentObject();
    const bool parentActive = parent == nullptr || parent->m_activeInHierarchy;
    const bool sceneLoaded = m_scene == nullptr || m_scene->isLoaded();
    const bool now = m_activeSelf && parentActive && !m_pendingActivation && sceneLoaded;
    if (now == m_activeInHierarchy) {
        return;
    }
    m_activeInHierarchy = now;
    Runtime* rt = Runtime::current();
    if (notify) {
        // Callbacks may add or remove components: walk by index and re-check each time.
        for (std::size_t i = 0; i < m_components.size(); ++i) {
            // A callback switched the object back. The nested refresh has already told the
            // components and children about the newer state, so going on would report a stale one.
            if (m_activeInHierarchy != now) {
                return;
            }
            Component* c = m_components[i].get();
            if (c->isDestroying()) {
                continue;
            }
            auto* b = dynamic_cast<Behaviour*>(c);
            if (b == nullptr) {
                c->onActiveChanged(now);
                continue;
            }
            if (now) {
                wakeBehaviour(*b);
            } else if (b->m_enableCalled) {
                // Only behaviours that received onEnable get onDisable, and clearing the mark
                // first lets a later activation enable them again.
                b->m_enableCalled = false;
                rt->stopCoroutines(*b);
                b->onDisable();
            }
        }
    }
    // Copied because callbacks further down may reparent objects and change the list during the
    // walk. Each child reads its parent's current flag, not a value passed down.
    const std::vector<Transform*> children = m_transform->m_children;
    for (Transform* c : children) {
        c->gameObject().refreshActiveInHierarchy(notify);
    }
}

void GameObject::refreshDestroying() {
    const GameObject* parent = parentObject();
    // The mark can also be cleared: a child moved out from under a dying parent becomes findable
    // again, unless destroy was requested on it directly.
    const bool now = m_destroyRequested || (parent != nullptr && parent->m_destroying);
    if (now == m_destroying) {
        return;
    }
    m_destroying = now;
    for (Transform* c : m_transform->m_children) {
        c->gameObject().refreshDestroying();
    }
}

namespace {

// For "b/c" the object must be named c and its parent b; b may itself have a parent, so the object
// at a/b/c matches too. "/b/c" matches only when b is a root.
bool matchesPath(const GameObject& go, std::string_view path) {
    // "a/b/c": c's name is the last part and its ancestors match the rest, bottom up.
    const GameObject* current = &go;
    while (true) {
        const std::size_t slash = path.rfind('/');
        const std::string_view part = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (current == nullptr || current->name() != part) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        path = path.substr(0, slash);
        if (path.empty()) {
            // A leading "/" asks for a root.
            return current->parentObject() == nullptr;
        }
        current = current->parentObject();
    }
}

} // namespace

GameObject* GameObject::find(std::string_view name) {
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        return nullptr;
    }
    for (Scene* s : rt->scenes().loadedScenes()) {
        for (GameObject* go : s->objects()) {
            // The cached flags are tested before the path, so names are compared only for objects
            // that could be returned.
            if (go->m_activeInHierarchy && !go->isDestroying() && matchesPath(*go, name)) {
                return go;
            }
        }
    }
    return nullptr;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        return nullptr;
    }
    for (Scene* s : rt->scenes().loadedScenes()) {
        for (GameObject* go : s->objects()) {
            if (go->m_activeInHierarchy && !go->isDestroying() && go->m_tag == tag) {
                return go;
            }
        }
    }
    return nullptr;
}

// Results follow the order of the loaded scenes, then each scene's own object order; the list is
// empty when nothing matches.
std::vector<GameObject*> GameObject::findGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    Runtime* rt = Runtime::current();
    if (rt == nullptr) {
        return out;
    }
    for (Scene* s : rt->scenes().loadedScenes()) {
        for (GameObject* go : s->objects()) {
            if (go->m_activeInHierarchy && !go->isDestroying() && go->m_tag == tag) {
                out.push_back(go);
            }
        }
    }
    return out;
}

} // namespace engine
