#pragma once

#include "platform/component.hpp"
#include "platform/ui/rect.hpp"

#include <cstdint>

namespace engine {

/// How a canvas is drawn. Only screen-space overlay so far: drawn over the scene in screen pixels.
enum class RenderMode : std::uint8_t { ScreenSpaceOverlay };

/// The root of a tree of interface elements. A canvas at the top of its tree covers the screen
/// (Screen::width() × Screen::height() pixels, its units scaled by scaleFactor); one below another
/// canvas is laid out like any element and may sort itself apart (overrideSorting).
/// Canvases with a higher sorting order are drawn over, and hit before, lower ones.
class Canvas final : public Behaviour {
    ENGINE_COMPONENT(Canvas)
  public:
    Canvas() = default;

    [[nodiscard]] int sortingOrder() const { return m_sortingOrder; }
    void setSortingOrder(int order) { m_sortingOrder = order; }
    [[nodiscard]] bool overrideSorting() const { return m_overrideSorting; }
    void setOverrideSorting(bool v) { m_overrideSorting = v; }
    /// Screen pixels per canvas unit (> 0).
    [[nodiscard]] float scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float factor);
    [[nodiscard]] RenderMode renderMode() const { return m_renderMode; }

    [[nodiscard]] bool isRootCanvas() const;
    /// The canvas at the top of this one's tree (itself when it is one).
    [[nodiscard]] Canvas& rootCanvas();
    /// The order this canvas sorts by: its own at the top of a tree or when overriding, otherwise the
    /// order of the canvas above it.
    [[nodiscard]] int effectiveSortingOrder() const;
    /// The screen rectangle it covers, in pixels.
    [[nodiscard]] Rect pixelRect() const;

    /// Fits a top canvas to the screen (size, place, scale); does nothing when nothing changed.
    void applyScreen();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fields(FieldVisitor& visitor) override;

  private:
    [[nodiscard]] Canvas* parentCanvas() const;

    int m_sortingOrder{0};
    bool m_overrideSorting{false};
    float m_scaleFactor{1.0f};
    RenderMode m_renderMode{RenderMode::ScreenSpaceOverlay};
    int m_appliedWidth{-1};
    int m_appliedHeight{-1};
    float m_appliedScale{0.0f};
    bool m_applying{false};
};

} // namespace engine
