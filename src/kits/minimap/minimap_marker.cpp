/*
 * Keeps a shared list of enabled markers, sorted by a number each one takes from a counter when
 * constructed. Markers enter the list in onEnable() and leave it in onDisable().
 */
#include "kits/minimap/minimap_marker.hpp"

#include "platform/registry.hpp"

#include <algorithm>

namespace kit {

MinimapMarker::MinimapMarker() : m_made(++s_made) {}

void MinimapMarker::onEnable() {
    // Kept in the order the markers were made, as a search of the scene would list them.
    const auto at =
        std::find_if(s_enabled.begin(), s_enabled.end(),
                     [this](const engine::Ref<MinimapMarker>& m) { return m && m->m_made > m_made; });
    // With markers 1, 2 and 4 listed, marker 3 goes in before 4; if no later one is found, it goes
    // at the end.
    s_enabled.emplace(at, this);
}

void MinimapMarker::onDisable() {
    // References whose marker is gone are swept out as well.
    std::erase_if(s_enabled, [this](const engine::Ref<MinimapMarker>& m) { return !m || m.get() == this; });
}

// The result is a separate vector, so markers coming or going do not disturb a caller's loop over
// it.
std::vector<MinimapMarker*> MinimapMarker::enabledMarkers() {
    std::vector<MinimapMarker*> out;
    out.reserve(s_enabled.size());
    for (const engine::Ref<MinimapMarker>& m : s_enabled) {
        if (MinimapMarker* marker = m.get(); marker != nullptr && marker->isActiveAndEnabled()) {
            out.push_back(marker);
        }
    }
    return out;
}

void MinimapMarker::fields(engine::FieldVisitor& visitor) {
    visitor.field("isActive", isActive);
    visitor.field("color", color);
    visitor.field("clingToEdge", clingToEdge);
}

} // namespace kit
