#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <memory>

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

    void fields(engine::FieldVisitor& visitor) override;
};

} // namespace kit
