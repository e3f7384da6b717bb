#pragma once

#include "platform/component.hpp"
#include "platform/layers.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <string>

namespace kex {

/// The shadow's strength, 0 to 1, for a hit distance d along the sunlight: rising from min to mid, falling
/// from mid to max, 0 outside. With proCompat it is limited by the fade-in with the camera distance c: 0
/// below camMin, rising over `transition` metres, 1 beyond. A ramp of zero length (min equal to mid, mid
/// equal to max, or a zero transition) would divide by zero: its terms are 0 instead.
[[nodiscard]] float shadowStrength(float d, float min, float mid, float max, bool proCompat = false,
                                   float c = 0, float camMin = 0, float transition = 0);

/// A blob shadow cast along the sunlight: the "Shadow" node under a "ShadowContainer", placed where a
/// ray from the aircraft along the "Sunlight" node's forward direction meets the ground, fading with
/// distance through its material's "_Alfa".
class GSShadowAux : public engine::Behaviour {
    ENGINE_COMPONENT(GSShadowAux)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void fixedUpdate() override;

    engine::Ref<engine::GameObject> shadowcontainer;
    engine::Ref<engine::GameObject> shadow;
    engine::Ref<engine::GameObject> sunlight;
    std::uint32_t searchShadowProjectsOverLayerMask{~(engine::LayerMask::bit(2) | engine::LayerMask::bit(4))};
    std::string searchShadowLightDirectionObjectName{"Sunlight"};
    std::string searchShadowContainerObjectName{"ShadowContainer"};
    std::string searchShadowChildObjectName{"Shadow"};
    float searchShadowAlpha{0.2f};
    float searchShadowSize{10};
    float searchShadowSizeY{0.33f};
    float searchShadowDistanceMin{25};
    float searchShadowDistanceMid{125};
    float searchShadowDistanceMax{1025};
    bool searchShadowProCompat{false};
    float searchShadowDistanceMinFromCamera{130};
    float searchShadowDistanceMinFromCameraTransition{15};
    engine::Vector3 shadow_scale{};
};

} // namespace kex
