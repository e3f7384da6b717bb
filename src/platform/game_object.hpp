#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/transform.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// A scene object: name, tag, layer, active flag, one transform and an ordered list of components.
class GameObject : public Object {
  public:
    /// Creates an active object in the active scene (or in scene when given).
    static GameObject& create(std::string name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    [[nodiscard]] const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    [[nodiscard]] const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }
    [[nodiscard]] bool compareTag(std::string_view tag) const { return m_tag == tag; }
    /// 0 to 31.
    [[nodiscard]] int layer() const { return m_layer; }
    void setLayer(int layer);

    [[nodiscard]] bool activeSelf() const { return m_activeSelf; }
    [[nodiscard]] bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    [[nodiscard]] Transform& transform() const { return *m_transform; }
    [[nodiscard]] Scene* scene() const { return m_scene; }
    /// Rises with each object a scene takes in (created there or moved there): the scene's order.
    [[nodiscard]] std::uint64_t sceneOrder() const { return m_sceneOrder; }

    template <class T, class... Args> T& addComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    /// Adds a component by registry name; nullptr for an unknown name.
    Component* addComponent(std::string_view typeName);

    template <class T> [[nodiscard]] T* getComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return m_transform.get();
        }
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> [[nodiscard]] std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr) {
                out.push_back(t);
            }
        }
        return out;
    }
    /// First T on this object or its descendants, depth first; inactive ones only when asked.
    template <class T> [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    /// First T on this object or its ancestors.
    template <class T> [[nodiscard]] T* getComponentInParent() const;

    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    [[nodiscard]] int childCount() const;
    [[nodiscard]] GameObject* child(int index) const;
    [[nodiscard]] GameObject* parentObject() const;

    /// First active object with that name (a "/"-separated path finds a child under a root).
    [[nodiscard]] static GameObject* find(std::string_view name);
    [[nodiscard]] static GameObject* findWithTag(std::string_view tag);
    [[nodiscard]] static std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);

  private:
    friend class Runtime;
    friend class Scene;
    friend class SceneManager;
    friend class Transform;
    GameObject(std::string name, Scene* scene);
    void attach(std::unique_ptr<Component> component);
    void wakeBehaviour(Behaviour& b);
    void refreshActiveInHierarchy(bool notify);
    /// Being destroyed: destroy() was called on this object or on an ancestor. Kept on every object of
    /// the subtree so finds skip it with one read; re-derived when the object changes parent.
    void refreshDestroying();

    std::string m_name;
    std::string m_tag{"Untagged"};
    int m_layer{0};
    bool m_activeSelf{true};
    bool m_activeInHierarchy{false};
    bool m_pendingActivation{true};
    bool m_destroyRequested{false}; ///< destroy() was called on this object itself
    Scene* m_scene{nullptr};
    std::uint64_t m_sceneOrder{0};
    std::unique_ptr<Transform> m_transform;
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace engine

template <class T> T* engine::GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) {
        return nullptr;
    }
    if (T* t = getComponent<T>()) {
        return t;
    }
    for (int i = 0, n = childCount(); i < n; ++i) {
        if (T* t = child(i)->getComponentInChildren<T>(includeInactive)) {
            return t;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> engine::GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !m_activeInHierarchy) {
        return out;
    }
    for (T* t : getComponents<T>()) {
        out.push_back(t);
    }
    for (int i = 0, n = childCount(); i < n; ++i) {
        for (T* t : child(i)->getComponentsInChildren<T>(includeInactive)) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T> T* engine::GameObject::getComponentInParent() const {
    for (const GameObject* g = this; g != nullptr; g = g->parentObject()) {
        if (T* c = g->getComponent<T>()) {
            return c;
        }
    }
    return nullptr;
}
