/*
 * Implements the placement helpers shared by the gameplay HUD builders. anchor and tint do the
 * basic work, and text, screen and caption combine them, so a change to either reaches nearly
 * every HUD element.
 */
#include "game/scenes/gameplay/hud_layout.hpp"

#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace kex::scenes::hud {

void anchor(engine::GameObject& go, engine::Vector2 point, engine::Vector2 offset, engine::Vector2 size) {
    // With both anchors on one point the size delta is the element's actual size. All four values
    // are written, so an earlier placement is fully replaced.
    engine::RectTransform& rt = engine::RectTransform::of(go);
    rt.setAnchors(point, point);
    rt.setPivot(point);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(offset);
}

void stretch(engine::GameObject& go) {
    engine::RectTransform& rt = engine::RectTransform::of(go);
    rt.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rt.setPivot({0.5f, 0.5f});
    // The anchors already span the parent, and the delta is added to that span, so zero means
    // exactly the parent's size.
    rt.setSizeDelta({0.0f, 0.0f});
    rt.setAnchoredPosition({0.0f, 0.0f});
}

void tint(engine::GameObject& go, engine::Color colour) {
    // An existing image is reused, so tinting again only changes the colour.
    auto* image = go.getComponent<engine::Image>();
    if (image == nullptr) {
        image = &go.addComponent<engine::Image>();
    }
    image->setColor(colour);
}

engine::Text& text(engine::GameObject& parent, const std::string& name, const std::string& value,
                   engine::Vector2 point, engine::Vector2 offset, engine::Vector2 size, int fontSize,
                   engine::Color colour) {
    engine::Text& t = label(parent, name, value);
    anchor(t.gameObject(), point, offset, size);
    t.setFontSize(fontSize);
    t.setAlignment(engine::TextAnchor::MiddleCenter);
    // Keeps the text from catching pointer input meant for the button beneath it.
    t.setRaycastTarget(false);
    t.setColor(colour);
    return t;
}

engine::GameObject& screen(engine::GameObject& go, engine::Vector2 size, const std::string& title) {
    anchor(go, kCentre, {0.0f, 0.0f}, size);
    tint(go, kPanelColour);
    if (!title.empty()) {
        // The title is 40 units narrower than the panel, 20 on each side: 480 on a 520-wide
        // screen.
        text(go, "Title", title, kTop, {0.0f, -16.0f}, {size.x - 40.0f, 52.0f}, 34, kGold);
    }
    return go;
}

void caption(engine::Button& button, engine::Vector2 point, engine::Vector2 offset, engine::Vector2 size,
             const std::string& value, engine::Color colour) {
    anchor(button.gameObject(), point, offset, size);
    // The colour parameter paints the button's background; the caption itself is set to white
    // below.
    tint(button.gameObject(), colour);
    engine::Text& t = text(button.gameObject(), "Text", value, kCentre, {0.0f, 0.0f}, size, 22);
    t.setColor(engine::Color::white());
}

} // namespace kex::scenes::hud
