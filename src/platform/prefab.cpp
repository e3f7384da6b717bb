/*
 * Builds object trees from prefab builders and keeps one process-wide table of shared assets,
 * keyed by name. Both instantiate overloads hold a ConstructionScope while the builder runs and
 * the root is parented, so the new objects wake only with the tree complete and in place.
 */
#include "platform/prefab.hpp"

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <map>
#include <utility>

namespace engine {

namespace {

/// Builds the prefab's tree inside a construction scope held by the caller.
GameObject* buildPrefab(const Prefab& prefab) {
    if (!prefab.build) {
        Log::error("The prefab '" + prefab.name + "' you want to instantiate is empty.");
        return nullptr;
    }
    GameObject& root = GameObject::create(prefab.name + "(Clone)");
    prefab.build(root);
    return &root;
}

} // namespace

GameObject* instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    ConstructionScope scope;
    GameObject* root = buildPrefab(prefab);
    if (root == nullptr) {
        return nullptr;
    }
    if (parent != nullptr) {
        root->transform().setParent(parent, false);
    }
    // The pose is world space, so it is set after parenting; set earlier, the parent's own
    // transform would then shift the root.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    return root;
}

GameObject* instantiate(const Prefab& prefab, Transform& parent) {
    ConstructionScope scope;
    GameObject* root = buildPrefab(prefab);
    if (root != nullptr) {
        root->transform().setParent(&parent, false);
    }
    return root;
}

namespace {
struct Entry {
    std::type_index type;
    std::shared_ptr<void> asset;
};
std::map<std::string, Entry, std::less<>>& store() {
    static std::map<std::string, Entry, std::less<>> s;
    return s;
}
} // namespace

void Resources::addRaw(const std::string& name, std::type_index type, std::shared_ptr<void> asset) {
    // A name already present gets the new asset and type; whoever loaded the old asset keeps it
    // alive through their own shared_ptr.
    store().insert_or_assign(name, Entry{type, std::move(asset)});
}

std::shared_ptr<void> Resources::loadRaw(const std::string& name, std::type_index type) {
    auto it = store().find(name);
    // load casts the void pointer back to T unchecked, so the stored type must match exactly; an
    // asset added as a base type is not found under a derived one.
    if (it == store().end() || it->second.type != type) {
        return nullptr;
    }
    return it->second.asset;
}

void Resources::remove(const std::string& name) {
    store().erase(name);
}
void Resources::clear() {
    store().clear();
}

} // namespace engine
