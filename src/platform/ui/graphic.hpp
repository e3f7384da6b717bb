#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"

namespace engine {

/// Something drawn in a canvas (text, image): a colour, a rectangle, and whether the pointer can hit
/// it. Hit testing takes every active, enabled graphic that is a raycast target under an enabled
/// canvas.
class Graphic : public Behaviour {
  public:
    ~Graphic() override = default;

    [[nodiscard]] Color color() const { return m_color; }
    void setColor(const Color& color) { m_color = color; }
    /// The colour's alpha alone.
    void setAlpha(float alpha) { m_color.a = alpha; }
    [[nodiscard]] bool raycastTarget() const { return m_raycastTarget; }
    void setRaycastTarget(bool v) { m_raycastTarget = v; }

    /// Its rect transform (added when missing).
    [[nodiscard]] RectTransform& rectTransform() const;
    /// The nearest canvas above it (itself included), or nullptr.
    [[nodiscard]] Canvas* canvas() const;
    /// Under a canvas, with every canvas above it enabled.
    [[nodiscard]] bool isOnEnabledCanvas() const;

    /// Fades the drawn alpha (apart from the colour) to alpha over duration seconds of game time,
    /// or of real time when ignoreTimeScale.
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The cross-fade's alpha now (1 when never faded).
    [[nodiscard]] float crossFadeAlphaValue() const;
    /// Alpha as drawn: colour × cross-fade × canvas groups above it.
    [[nodiscard]] float drawnAlpha() const;

    /// Whether a screen point falls on it: inside its rectangle and every clipping mask above it.
    [[nodiscard]] virtual bool raycast(Vector2 screenPoint, const Camera* camera) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fields(FieldVisitor& visitor) override;

  protected:
    Graphic() = default;
    explicit Graphic(Color color) : m_color(color) {}

  private:
    struct Fade {
        float from{1.0f};
        float to{1.0f};
        double start{0.0};
        float duration{0.0f};
        bool unscaled{false};
    };

    Color m_color{Color::white()};
    bool m_raycastTarget{true};
    Fade m_fade;
};

} // namespace engine
