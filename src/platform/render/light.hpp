#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {

enum class LightType : std::uint8_t { Spot = 0, Directional = 1, Point = 2 };
inline constexpr std::array<std::string_view, 3> kLightTypeNames{"Spot", "Directional", "Point"};

enum class LightShadows : std::uint8_t { None = 0, Hard = 1, Soft = 2 };
inline constexpr std::array<std::string_view, 3> kLightShadowsNames{"None", "Hard", "Soft"};

/// A light for the drawing host. A directional light shines along its transform's forward.
class Light final : public Behaviour {
    ENGINE_COMPONENT(Light)
  public:
    Light() = default;
    void fields(FieldVisitor& visitor) override;

    LightType type{LightType::Point};
    Color color{Color::white()};
    float intensity{1.0f};
    /// Reach of point and spot lights in world units.
    float range{10.0f};
    /// Full cone angle of a spot light in degrees.
    float spotAngle{30.0f};
    LightShadows shadows{LightShadows::None};
};

} // namespace engine
