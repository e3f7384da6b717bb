/*
 * Draws the markers as UI images from a pool of icons. refresh() first rebuilds m_visible from the
 * enabled markers, with toMap() giving positions and the rim test clamping or dropping them, then
 * pairs entry i with icon slot i and hides the slots left over. Icons belong to slots, not to
 * markers, so sprite, colour and position are set again on each refresh. Without a centre or a
 * positive radius the list stays empty and the existing icons are hidden.
 */
#include "kits/minimap/minimap.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/transform.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

#include <string>

namespace kit {

void Minimap::fields(engine::FieldVisitor& visitor) {
    visitor.field("worldRadius", worldRadius);
    visitor.field("sizePixels", sizePixels);
    visitor.field("iconPixels", iconPixels);
}

void Minimap::lateUpdate() {
    refresh();
}

engine::Vector2 Minimap::toMap(const engine::Vector3& world) const {
    if (!centre || worldRadius <= 0.0f) {
        return {};
    }
    const engine::Vector3 c = centre->position();
    // Half the map's size covers worldRadius: 200 pixels and 100 m give 1 pixel per metre, so a
    // marker 30 m east and 40 m north lands at (30, 40). World height plays no part.
    const float scale = 0.5f * sizePixels / worldRadius;
    return {(world.x - c.x) * scale, (world.z - c.z) * scale};
}

// An index past the end adds just one slot, so new indices must be asked for in rising order
// without gaps, as refresh() does.
engine::Image& Minimap::icon(std::size_t index) {
    if (index < m_icons.size() && m_icons[index]) {
        return *m_icons[index];
    }
    engine::GameObject& go = engine::GameObject::create("MinimapIcon" + std::to_string(index));
    engine::RectTransform::of(go);
    go.transform().setParent(&gameObject().transform(), false);
    engine::Image& image = go.addComponent<engine::Image>();
    // An icon destroyed from outside is made again in its slot.
    if (index < m_icons.size()) {
        m_icons[index] = &image;
    } else {
        m_icons.emplace_back(&image);
    }
    return image;
}

void Minimap::refresh() {
    engine::RectTransform::of(gameObject()).setSizeDelta({sizePixels, sizePixels});
    m_visible.clear();
    if (centre && worldRadius > 0.0f) {
        const float rim = 0.5f * sizePixels;
        for (MinimapMarker* marker : MinimapMarker::enabledMarkers()) {
            if (!marker->isActive) {
                continue;
            }
            Entry entry{marker, toMap(marker->transform().position()), false};
            const float distance = entry.mapPosition.magnitude();
            if (distance > rim) {
                if (!marker->clingToEdge) {
                    continue;
                }
                // Scaling both parts alike keeps the bearing: with a rim of 100, (120, 160) is 200
                // out and becomes (60, 80).
                entry.mapPosition = entry.mapPosition * (rim / distance);
                entry.onEdge = true;
            }
            m_visible.push_back(entry);
        }
    }
    for (std::size_t i = 0; i < m_visible.size(); ++i) {
        engine::Image& image = icon(i);
        const MinimapMarker& marker = *m_visible[i].marker;
        image.setSprite(marker.icon);
        image.setColor(marker.color);
        engine::RectTransform& rect = engine::RectTransform::of(image.gameObject());
        // Both anchors sit at the parent's middle because toMap() counts from the map's centre.
        rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.setSizeDelta({iconPixels, iconPixels});
        rect.setAnchoredPosition(m_visible[i].mapPosition);
        image.gameObject().setActive(true);
    }
    // Spare icons are hidden and kept for when more markers show again.
    for (std::size_t i = m_visible.size(); i < m_icons.size(); ++i) {
        if (m_icons[i]) {
            m_icons[i]->gameObject().setActive(false);
        }
    }
}

} // namespace kit
