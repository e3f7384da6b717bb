/*
 * Keeps one process-wide list of component type names with their factories and builds components
 * from it by name. Lookups compare names exactly and walk the list in order, so their cost grows
 * with the number of types.
 */
#include "platform/registry.hpp"

#include "platform/component.hpp"

#include <algorithm>

namespace engine {

ComponentRegistry& ComponentRegistry::instance() {
    static ComponentRegistry registry;
    return registry;
}

ComponentRegistry::ComponentRegistry() = default;

void ComponentRegistry::add(std::string_view typeName, Factory factory) {
    for (auto& [name, f] : m_factories) {
        if (name == typeName) {
            // Adding a known name replaces its factory in place, so repeated registration leaves
            // one entry per name.
            f = std::move(factory);
            return;
        }
    }
    m_factories.emplace_back(std::string(typeName), std::move(factory));
}

bool ComponentRegistry::has(std::string_view typeName) const {
    return std::any_of(m_factories.begin(), m_factories.end(),
                       [&](const auto& e) { return e.first == typeName; });
}

Component* ComponentRegistry::create(std::string_view typeName, GameObject& go) const {
    for (const auto& [name, f] : m_factories) {
        if (name == typeName) {
            return f(go);
        }
    }
    return nullptr;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    for (const auto& e : m_factories) {
        out.push_back(e.first);
    }
    // Sorted so that the result does not depend on the order of registration.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace engine
