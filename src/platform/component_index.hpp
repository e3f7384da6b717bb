#pragma once

#include "platform/fwd.hpp"

#include <cstdint>
#include <vector>

namespace engine {

/// Per-type lists of components behind findObjectsOfType. A type's list is built by one pass over every
/// attached component the first time it is asked for, then kept current as components are attached and
/// destroyed, so a find costs the components of that type rather than the whole scene. Lists hold
/// components of every scene, inactive and dying ones too: finds filter them.
class ComponentIndex {
  public:
    /// Whether a component is of the listed type.
    using Matches = bool (*)(const Component&);

    ComponentIndex() = default;
    ~ComponentIndex();
    ComponentIndex(const ComponentIndex&) = delete;
    ComponentIndex& operator=(const ComponentIndex&) = delete;

    /// The components matching, ordered by their object's place in its scene, then by their place on
    /// the object. key names the type (one address per type); matches must be the same for a key.
    [[nodiscard]] const std::vector<Component*>& of(const void* key, Matches matches);

    /// A component was attached to an object.
    void attached(Component& c);
    /// A component is being destroyed (its own destructor).
    void destroyed(Component& c);
    /// An object changed its place in the scenes' order (it moved to another scene).
    void reordered();

  private:
    struct List {
        const void* key;
        Matches matches;
        std::vector<Component*> items;
        bool sorted{true};
    };
    void add(List& list, std::size_t index, Component& c);
    void compactAll();

    std::vector<List> m_lists;
    // Every attached live component in attach order, holes where one died (for building a new list).
    std::vector<Component*> m_all;
    std::size_t m_holes{0};
};

} // namespace engine
