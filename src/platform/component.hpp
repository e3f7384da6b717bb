#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {
/// The components of an object, for templates that cannot see GameObject (this header stays below it).
[[nodiscard]] const std::vector<std::unique_ptr<Component>>& componentsOf(const GameObject& go);
} // namespace detail

/// Declares a component's registry name (also its type name in log texts).
#define ENGINE_COMPONENT(Type)                                                                               \
  public:                                                                                                    \
    static constexpr std::string_view kTypeName = #Type;                                                     \
    [[nodiscard]] std::string_view typeName() const override {                                               \
        return kTypeName;                                                                                    \
    }                                                                                                        \
                                                                                                             \
  private:

/// Something attached to one game object.
class Component : public Object {
  public:
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *m_gameObject; }
    [[nodiscard]] Transform& transform() const;
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool compareTag(std::string_view tag) const;

    /// The registry name of the concrete type.
    [[nodiscard]] virtual std::string_view typeName() const { return "Component"; }
    /// Lists the component's settings, once, in declared order (loaders, prefabs, inspector, tests).
    virtual void fields(FieldVisitor& visitor);

    template <class T> [[nodiscard]] T* getComponent() const;

  protected:
    Component() = default;
    /// Called when the owning object becomes active or inactive in the hierarchy (also when it is
    /// destroyed while active). Behaviours use onEnable and onDisable instead.
    virtual void onActiveChanged(bool /*active*/) {}

  private:
    friend class GameObject;
    friend class Runtime;
    friend class ComponentIndex;
    GameObject* m_gameObject{nullptr};
    // Where the type lists behind findObjectsOfType hold this component.
    ComponentIndex* m_index{nullptr};
    std::size_t m_indexSlot{0};
    std::uint64_t m_indexLists{0};
};

/// A component with an enabled flag and the engine's entry points.
class Behaviour : public Component {
  public:
    ~Behaviour() override;

    [[nodiscard]] bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    /// Order among behaviours in each phase: lower first, then creation order.
    [[nodiscard]] virtual int executionOrder() const { return 0; }

    // Entry points, called by the runtime.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // The base versions only note that a type does not use the phase, so the runtime stops calling it.
    virtual void fixedUpdate() { m_unusedPhases |= 1u; }
    virtual void update() { m_unusedPhases |= 2u; }
    virtual void lateUpdate() { m_unusedPhases |= 4u; }
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionStay(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationQuit() {}

    /// Calls fn after delaySeconds of game time (fires even while the object is hidden; dies with
    /// this component). A name lets cancelInvoke and isInvoking pick it out.
    void invoke(std::function<void()> fn, float delaySeconds, std::string name = {});
    /// Calls fn after delaySeconds, then every repeatSeconds.
    void invokeRepeating(std::function<void()> fn, float delaySeconds, float repeatSeconds,
                         std::string name = {});
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    [[nodiscard]] bool isInvoking() const;
    [[nodiscard]] bool isInvoking(std::string_view name) const;

    /// Starts a step sequence that runs until its first wait now; returns an id for stopCoroutine,
    /// or 0 when the object is inactive (nothing is started).
    std::uint64_t startCoroutine(Coroutine coroutine);
    void stopCoroutine(std::uint64_t id);
    void stopAllCoroutines();

    /// Lifecycle state, read by the runtime and tests.
    [[nodiscard]] bool hasAwoken() const { return m_awoken; }
    [[nodiscard]] bool hasStarted() const { return m_started; }

  protected:
    Behaviour() = default;

  private:
    friend class Runtime;
    friend class GameObject;
    bool m_enabled{true};
    bool m_awoken{false};
    bool m_enableCalled{false};
    bool m_started{false};
    bool m_startQueued{false};
    bool m_listed{false};
    std::uint64_t m_serial{0};
    int m_order{0};
    unsigned char m_unusedPhases{0};
};

template <class T> T* Component::getComponent() const {
    // The same answer as GameObject::getComponent: the transform is not in the component list.
    if constexpr (std::is_same_v<T, Transform>) {
        return &transform();
    } else {
        for (const auto& c : detail::componentsOf(*m_gameObject)) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr) {
                return t;
            }
        }
        return nullptr;
    }
}

} // namespace engine
