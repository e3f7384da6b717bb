/*
 * Sets an image's fill and size and exchanges its settings with a FieldVisitor. Values that need
 * checking are read into locals, offered to the visitor and then applied, so loaded data meets the
 * same limits as calls from code.
 */
#include "platform/ui/image.hpp"

#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/rect_transform.hpp"

#include <array>
#include <cmath>

namespace engine {

void Image::setFillAmount(float amount) {
    // NaN or infinity leaves the old amount in place.
    if (std::isfinite(amount)) {
        m_fillAmount = Mathf::clamp01(amount);
    }
}

void Image::setNativeSize() {
    const std::shared_ptr<Sprite>& s = overrideSprite();
    if (!s) {
        return;
    }
    RectTransform& rt = rectTransform();
    // With both anchors at one point the size delta is the size itself, so a 64 by 32 sprite gives
    // {64, 32}.
    rt.setAnchorMax(rt.anchorMin());
    rt.setSizeDelta({s->rect().z, s->rect().w});
}

void Image::fields(FieldVisitor& visitor) {
    static constexpr std::array<std::string_view, 4> kTypes{"Simple", "Sliced", "Tiled", "Filled"};
    static constexpr std::array<std::string_view, 5> kMethods{"Horizontal", "Vertical", "Radial90",
                                                              "Radial180", "Radial360"};
    Graphic::fields(visitor);
    std::string spriteName = m_sprite ? m_sprite->name() : std::string{};
    const std::string before = spriteName;
    visitor.field("sprite", spriteName);
    // Loads only if the visitor changed the name. An empty name clears the sprite; an unknown one
    // also leaves none, with a warning.
    if (spriteName != before) {
        m_sprite = spriteName.empty() ? nullptr : Resources::load<Sprite>(spriteName);
        if (!spriteName.empty() && !m_sprite) {
            Log::warning("Image: no sprite named " + spriteName);
        }
    }
    visitor.enumeration("type", m_type, kTypes);
    visitor.field("preserveAspect", m_preserveAspect);
    visitor.enumeration("fillMethod", m_fillMethod, kMethods);
    float amount = m_fillAmount;
    visitor.field("fillAmount", amount);
    setFillAmount(amount);
    visitor.field("fillClockwise", m_fillClockwise);
    visitor.field("fillOrigin", m_fillOrigin);
}

} // namespace engine
