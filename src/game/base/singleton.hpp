#pragma once

#include "platform/component.hpp"
#include "platform/find_objects.hpp"
#include "platform/log.hpp"
#include "platform/object.hpp"
#include "platform/scene.hpp"

#include <mutex>
#include <string>

namespace kex {

/// Base of a component that exists once: Instance() finds the live one in the loaded scenes, or creates
/// one on an object of its own that survives scene changes. Once the registered instance is destroyed
/// (the game is quitting) it is never created again. T derives from Singleton<T> and names itself with
/// ENGINE_COMPONENT.
template <class T> class Singleton : public engine::Behaviour {
  public:
    /// The single T, or nullptr once the registered one was destroyed (or with no running game).
    [[nodiscard]] static T* Instance() {
        const std::string typeName(T::kTypeName);
        if (applicationIsQuitting) {
            engine::Log::warning(
                "[Singleton] Instance '" + typeName +
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        // Reentrant: T's own awake may read Instance() while the outer call is still creating it.
        const std::lock_guard<std::recursive_mutex> guard(_lock);
        if (!_instance) {
            const std::vector<T*> found = engine::findObjectsOfType<T>();
            _instance = found.empty() ? nullptr : found.front();
            if (found.size() > 1) {
                engine::Log::error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                    "singleton! Reopening the scene might fix it.");
                return _instance.get();
            }
            if (found.empty()) {
                if (engine::Runtime::current() == nullptr) {
                    return nullptr;
                }
                engine::GameObject& singleton = engine::GameObject::create();
                _instance = &singleton.addComponent<T>();
                singleton.setName("(singleton) " + typeName);
                engine::dontDestroyOnLoad(singleton);
                engine::Log::info("[Singleton] An instance of " + typeName + " is needed in the scene, so '" +
                                  singleton.name() + "' was created with DontDestroyOnLoad.");
            } else {
                engine::Log::info("[Singleton] Using instance already created: " + found.front()->name());
            }
        }
        return _instance.get();
    }

    /// True once the registered instance was destroyed.
    [[nodiscard]] static bool isApplicationQuitting() { return applicationIsQuitting; }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

  protected:
    Singleton() { ++s_constructed; }
    ~Singleton() override { --s_constructed; }

    /// The registered instance going away marks the game as quitting, whether it was registered by a
    /// read of Instance() or is simply the only T there is; a duplicate copy destroyed on a scene load
    /// (the game configuration removes its own) leaves the live one reachable.
    void onDestroy() override {
        if (_instance.get() == static_cast<T*>(this)) {
            applicationIsQuitting = true;
            return;
        }
        // The dying one still counts itself; any other T, even one already on its way out, keeps the
        // flag clear.
        if (!_instance && s_constructed == 1) {
            applicationIsQuitting = true;
        }
    }

  private:
    static inline engine::Ref<T> _instance;
    static inline std::recursive_mutex _lock;
    static inline bool applicationIsQuitting{false};
    /// Ts in existence, whether or not registered.
    static inline int s_constructed{0};
};

} // namespace kex
