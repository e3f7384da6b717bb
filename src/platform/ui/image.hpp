#pragma once

#include "platform/fwd.hpp"
#include "platform/ui/graphic.hpp"

#include <cstdint>
#include <memory>

namespace engine {

enum class ImageType : std::uint8_t { Simple, Sliced, Tiled, Filled };
/// How a Filled image shows its fill amount.
enum class FillMethod : std::uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// A sprite drawn in a rectangle, tinted by its colour. A Filled image shows only fillAmount of it
/// (progress bars, timers).
class Image final : public Graphic {
    ENGINE_COMPONENT(Image)
  public:
    Image() = default;

    [[nodiscard]] const std::shared_ptr<Sprite>& sprite() const { return m_sprite; }
    void setSprite(std::shared_ptr<Sprite> sprite) { m_sprite = std::move(sprite); }
    /// The sprite shown: the override when set, else the sprite.
    [[nodiscard]] const std::shared_ptr<Sprite>& overrideSprite() const {
        return m_overrideSprite ? m_overrideSprite : m_sprite;
    }
    /// Shows another sprite without forgetting the image's own; nullptr shows the own one again.
    void setOverrideSprite(std::shared_ptr<Sprite> sprite) { m_overrideSprite = std::move(sprite); }

    [[nodiscard]] ImageType type() const { return m_type; }
    void setType(ImageType t) { m_type = t; }
    [[nodiscard]] FillMethod fillMethod() const { return m_fillMethod; }
    void setFillMethod(FillMethod m) { m_fillMethod = m; }
    /// 0..1.
    [[nodiscard]] float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount);
    [[nodiscard]] int fillOrigin() const { return m_fillOrigin; }
    void setFillOrigin(int origin) { m_fillOrigin = origin; }
    [[nodiscard]] bool fillClockwise() const { return m_fillClockwise; }
    void setFillClockwise(bool v) { m_fillClockwise = v; }
    [[nodiscard]] bool preserveAspect() const { return m_preserveAspect; }
    void setPreserveAspect(bool v) { m_preserveAspect = v; }

    /// Sizes the rectangle to the shown sprite's pixel size (anchors drawn together so the size holds
    /// whatever the parent's); nothing without a sprite.
    void setNativeSize();

    /// Settings include the sprite by resource name ("sprite": Resources::load<Sprite>).
    void fields(FieldVisitor& visitor) override;

  private:
    std::shared_ptr<Sprite> m_sprite;
    std::shared_ptr<Sprite> m_overrideSprite;
    ImageType m_type{ImageType::Simple};
    FillMethod m_fillMethod{FillMethod::Radial360};
    float m_fillAmount{1.0f};
    int m_fillOrigin{0};
    bool m_fillClockwise{true};
    bool m_preserveAspect{false};
};

} // namespace engine
