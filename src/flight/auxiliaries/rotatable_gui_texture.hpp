#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/ui/rect.hpp"

#include <memory>

namespace engine {
class Texture2D;
}

namespace kex {

/// A screen texture turned by `angle` degrees about the centre of its rectangle. Its object's local
/// position places it: x and y in viewport units (0 to 1, y up), z its depth. The rectangle is kept in
/// screen pixels from the top left, as laid out; each frame it is drawn into the screen overlay.
class RotatableGUITexture : public engine::Behaviour {
    ENGINE_COMPONENT(RotatableGUITexture)
  public:
    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;
    /// Lays out `rect` and `pivot` from the screen size, the object's local position and `pixelInset`.
    void refresh();
    /// Adds this frame's drawing to the screen overlay (refreshing first when `autoRefresh` is set).
    void draw();

    float angle{0};
    std::shared_ptr<engine::Texture2D> texture;
    engine::Color color{0.5f, 0.5f, 0.5f, 0.5f}; ///< drawn doubled: 0.5 is the texture's own colour
    engine::Rect pixelInset{};
    int leftBorder{0};
    int rightBorder{0};
    int topBorder{0};
    int bottomBorder{0};
    bool autoRefresh{false};
    engine::Rect rect{};     ///< screen pixels, y down from the top
    engine::Vector2 pivot{}; ///< centre of rect, same frame
    engine::Color internalcolor{};
    float depth{0}; ///< floor of the object's local z, as last drawn
};

} // namespace kex
