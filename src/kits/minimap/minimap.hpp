#pragma once

#include "kits/minimap/minimap_marker.hpp"

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <vector>

namespace kit {

/// A round map, north up (world +Z is up on the map, +X right), centred on a transform. Each frame it
/// places one Image per visible marker (flag set, object shown) as a child of its own RectTransform, at
/// the marker's map position in pixels from the map's centre. A marker past the world radius sits on
/// the rim when it clings to the edge, else it is left out.
class Minimap : public engine::Behaviour {
    ENGINE_COMPONENT(Minimap)
  public:
    /// Runs after the game's movement, so the icons show this frame's positions.
    static constexpr int kExecutionOrder = 100;

    struct Entry {
        engine::Ref<MinimapMarker> marker;
        engine::Vector2 mapPosition{}; ///< pixels from the map's centre, y up
        bool onEdge{false};            ///< clamped to the rim
    };

    /// What the map is centred on (usually the player).
    engine::Ref<engine::Transform> centre;
    /// Metres from the centre to the map's rim.
    float worldRadius{100.0f};
    /// Diameter of the map in pixels.
    float sizePixels{200.0f};
    /// Side of each icon in pixels.
    float iconPixels{16.0f};

    [[nodiscard]] int executionOrder() const override { return kExecutionOrder; }
    void fields(engine::FieldVisitor& visitor) override;
    void lateUpdate() override;

    /// Places the icons now (lateUpdate does it each frame).
    void refresh();
    /// The markers shown at the last refresh, in the scene's order of creation.
    [[nodiscard]] const std::vector<Entry>& visibleMarkers() const { return m_visible; }
    /// Where a world position falls on the map, pixels from its centre, before any clamping.
    [[nodiscard]] engine::Vector2 toMap(const engine::Vector3& world) const;

  private:
    engine::Image& icon(std::size_t index);

    std::vector<Entry> m_visible;
    std::vector<engine::Ref<engine::Image>> m_icons;
};

} // namespace kit
