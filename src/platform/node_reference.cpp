/*
 * Turns the paths held in component settings into weak references to game objects.
 * resolveNodeReferences() shows the fields of each component to a visitor, which passes the node
 * references on to resolve(). That calls find() once for a path and keeps the outcome, found or
 * not, until setPath() clears it.
 */
#include "platform/node_reference.hpp"

#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/registry.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <vector>

namespace engine {

namespace {

/// Visits a component's settings and resolves the node references among them.
class ReferenceResolver final : public FieldVisitorBase {
  public:
    explicit ReferenceResolver(const Component& component) : m_component(component) {}

    using FieldVisitorBase::field;
    void field(std::string_view name, NodeReference& value) override { value.resolve(m_component, name); }
    void field(std::string_view name, std::vector<NodeReference>& value) override {
        for (NodeReference& r : value) {
            r.resolve(m_component, name);
        }
    }

  private:
    const Component& m_component;
};

// Looks at direct children only; among siblings with the same name the first one wins.
const Transform* childNamed(const Transform& parent, std::string_view name) {
    for (const Transform* c : parent.children()) {
        if (c->gameObject().name() == name) {
            return c;
        }
    }
    return nullptr;
}

} // namespace

void NodeReference::setPath(std::string path) {
    m_path = std::move(path);
    m_target.reset();
    m_searched = false;
}

// The empty path and the searched mark keep a later resolve() from replacing the target, even a
// null one.
void NodeReference::set(GameObject* target) {
    m_path.clear();
    m_target = target;
    m_searched = true;
}

bool NodeReference::resolve(const Component& component, std::string_view settingName) {
    // Also covers a target destroyed since the search: the result is then false and no new search
    // starts.
    if (m_searched || m_path.empty()) {
        return m_target.alive();
    }
    // Marked before the outcome is known, so a path that finds nothing is not searched, or warned
    // about, at every resolution.
    m_searched = true;
    m_target = find(component.gameObject(), m_path);
    if (!m_target.alive()) {
        Log::warning("Node reference \"" + m_path + "\" (setting \"" + std::string(settingName) + "\" of " +
                     std::string(component.typeName()) + " on \"" + component.gameObject().name() +
                     "\") finds nothing");
        return false;
    }
    return true;
}

GameObject* NodeReference::find(const GameObject& from, std::string_view path) {
    const Transform* current = &from.transform();
    if (!path.empty() && path.front() == '/') {
        // From the scene's roots: the first part names a root object.
        path.remove_prefix(1);
        // For "/Car/Seat" the root name is "Car" and "Seat" is left for the loop below. For "/Car"
        // there is no further slash, so substr takes the whole rest and the loop has nothing to
        // do.
        const std::size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        current = nullptr;
        if (Scene* scene = from.scene()) {
            for (GameObject* root : scene->rootObjects()) {
                if (root->name() == rootName) {
                    current = &root->transform();
                    break;
                }
            }
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // Takes one part per turn: "../Door/Seat" goes to the parent, then its child Door, then Seat.
    // A step that finds nothing leaves current null, which ends the walk; an empty path returns
    // the starting object.
    while (current != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // A "." or empty part matches neither branch and stays in place, so "Door//Seat" means the
        // same as "Door/Seat".
        if (part == "..") {
            current = current->parent();
        } else if (part != "." && !part.empty()) {
            current = childNamed(*current, part);
        }
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current != nullptr ? &current->gameObject() : nullptr;
}

void resolveNodeReferences(std::span<GameObject* const> objects) {
    // Objects are held by weak handles: a component's settings visit may not destroy anything, but the
    // list may name an object destroyed while it was being built.
    std::vector<Ref<GameObject>> refs(objects.begin(), objects.end());
    for (const Ref<GameObject>& r : refs) {
        GameObject* go = r.get();
        if (go == nullptr) {
            continue;
        }
        // Copied first, so that no visit runs while the object's own component list is being
        // iterated.
        std::vector<Component*> components;
        for (const auto& c : go->components()) {
            components.push_back(c.get());
        }
        for (Component* c : components) {
            ReferenceResolver resolver(*c);
            c->fields(resolver);
        }
    }
}

} // namespace engine
