#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace kit {

/// An object the minimap shows as an icon. The map draws it only while isActive is set and the object is
/// shown; a marker past the map's radius sits on the map's edge when clingToEdge is set, else it is left
/// out.
class MinimapMarker : public engine::Behaviour {
    ENGINE_COMPONENT(MinimapMarker)
  public:
    bool isActive{true};
    std::shared_ptr<engine::Sprite> icon;
    engine::Color color{engine::Color::white()};
    bool clingToEdge{false};

    MinimapMarker();

    void fields(engine::FieldVisitor& visitor) override;
    void onEnable() override;
    void onDisable() override;

    /// The markers enabled on shown objects, in the order they were made: what the map draws from, kept
    /// as they come and go so the map never searches the scene each frame.
    [[nodiscard]] static std::vector<MinimapMarker*> enabledMarkers();

  private:
    static inline std::uint64_t s_made{0};
    static inline std::vector<engine::Ref<MinimapMarker>> s_enabled;
    std::uint64_t m_made{0};
};

} // namespace kit
