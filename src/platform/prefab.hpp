#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

namespace engine {

/// A template that builds a fresh object tree: the builder fills the new root (name, components,
/// children). Awake and enable run once the whole tree exists.
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};

/// Builds a prefab at a world pose, optionally under a parent.
GameObject* instantiate(const Prefab& prefab, const Vector3& position = {},
                        const Quaternion& rotation = Quaternion::identity(), Transform* parent = nullptr);
/// Builds a prefab as a child keeping the prefab's own local pose.
GameObject* instantiate(const Prefab& prefab, Transform& parent);

/// Named assets (prefabs, clips, materials...) loaded by name, as game code asks for them.
class Resources {
  public:
    template <class T> static void add(const std::string& name, std::shared_ptr<T> asset) {
        addRaw(name, std::type_index(typeid(T)), std::move(asset));
    }
    /// The asset of that name and type, or nullptr.
    template <class T> [[nodiscard]] static std::shared_ptr<T> load(const std::string& name) {
        return std::static_pointer_cast<T>(loadRaw(name, std::type_index(typeid(T))));
    }
    static void remove(const std::string& name);
    static void clear();

  private:
    static void addRaw(const std::string& name, std::type_index type, std::shared_ptr<void> asset);
    static std::shared_ptr<void> loadRaw(const std::string& name, std::type_index type);
};

} // namespace engine
