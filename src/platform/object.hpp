#pragma once

#include "platform/fwd.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace detail {
/// Shared between an object and the weak references to it; cleared when the object dies.
struct Life {
    Object* object{nullptr};
};
} // namespace detail

/// Base of everything that lives in a scene (game objects and components).
/// Scene-bound: never copied or moved; referenced across frames only through Ref.
class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&&) = delete;
    Object& operator=(Object&&) = delete;

    /// Unique for the process, in creation order.
    [[nodiscard]] std::uint64_t instanceId() const { return m_instanceId; }
    /// True once destroy() was called on it or an owner (the object still lives until the frame ends). A
    /// game object reads true as soon as it or any ancestor is destroyed, so finds skip the whole
    /// subtree; a delayed destroy marks it when it fires.
    [[nodiscard]] bool isDestroying() const { return m_destroying; }
    [[nodiscard]] const std::shared_ptr<detail::Life>& life() const { return m_life; }

    /// Destroys a game object (with its children and components) or a component, at the end of this
    /// frame, or after delaySeconds of game time.
    static void destroy(Object* object, float delaySeconds = 0.0f);
    static void destroy(Object& object, float delaySeconds = 0.0f) { destroy(&object, delaySeconds); }
    /// Destroys now, with the same callbacks as at the end of a frame: for tools, benchmarks and
    /// fuzzers working between frames. Never call it from a callback of the object being destroyed.
    static void destroyImmediate(Object& object);

  protected:
    friend class Runtime;
    friend class GameObject;
    bool m_destroying{false};

  private:
    std::shared_ptr<detail::Life> m_life;
    std::uint64_t m_instanceId;
};

/// Weak reference to a scene object: reads as empty once the target is destroyed.
template <class T> class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {} // NOLINT(google-explicit-constructor): reads like a null pointer
    Ref(T* p) : m_ptr(p) { // NOLINT(google-explicit-constructor)
        if (p != nullptr) {
            m_life = static_cast<const Object*>(p)->life();
        }
    }
    Ref(T& p) : Ref(&p) {} // NOLINT(google-explicit-constructor)
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] T* get() const { return (m_life && m_life->object != nullptr) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    [[nodiscard]] bool alive() const { return get() != nullptr; }
    void reset() {
        m_ptr = nullptr;
        m_life.reset();
    }
    template <class U> bool operator==(const Ref<U>& o) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(o.get());
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

  private:
    T* m_ptr{nullptr};
    std::shared_ptr<detail::Life> m_life;
};

} // namespace engine
