/*
 * Builds and positions the basic UI elements that the menu builders put together. A caller makes a
 * container with panel, adds text and buttons under it, and gets back references to the live
 * components so that it can wire them into its own controllers. Geometry goes through place in
 * each of these helpers, and the longer labelledButton extends the shorter one with a click
 * listener.
 */
#include "game/scenes/menu/menu_layout.hpp"

#include "game/scenes/scene_parts.hpp"
#include "platform/game_object.hpp"
#include "platform/render/sprite.hpp"
#include "platform/render/texture.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace kex::scenes::layout {

void place(engine::GameObject& go, engine::Vector2 at, engine::Vector2 size) {
    engine::RectTransform& rt = engine::RectTransform::of(go);
    rt.setSizeDelta(size);
    rt.setAnchoredPosition(at);
}

engine::GameObject& panel(engine::GameObject& parent, const std::string& name, engine::Vector2 at,
                          engine::Vector2 size, engine::Color color, bool active) {
    engine::GameObject& go = child(parent, name, active);
    place(go, at, size);
    go.addComponent<engine::Image>().setColor(color);
    return go;
}

engine::Text& text(engine::GameObject& parent, const std::string& name, const std::string& value,
                   engine::Vector2 at, engine::Vector2 size, int fontSize) {
    engine::Text& t = label(parent, name, value);
    place(t.gameObject(), at, size);
    t.setFontSize(fontSize);
    t.setAlignment(engine::TextAnchor::MiddleCenter);
    // Leaves pointer hits to whatever lies behind, so a caption that covers its whole button does
    // not take the hit from the button's image.
    t.setRaycastTarget(false);
    t.setColor(engine::Color{0.92f, 0.94f, 0.98f, 1.0f});
    return t;
}

engine::Button& labelledButton(engine::GameObject& parent, const std::string& name,
                               const std::string& caption, engine::Vector2 at, engine::Vector2 size) {
    engine::Button& b = button(parent, name);
    place(b.gameObject(), at, size);
    // Relies on button having put an Image on the object, since the pointer is used unchecked.
    b.gameObject().getComponent<engine::Image>()->setColor(engine::Color{0.18f, 0.42f, 0.78f, 1.0f});
    engine::Text& t = text(b.gameObject(), "Text", caption, {0.0f, 0.0f}, size, 22);
    // Replaces the off-white that text gives to every label.
    t.setColor(engine::Color::white());
    return b;
}

engine::Button& labelledButton(engine::GameObject& parent, const std::string& name,
                               const std::string& caption, engine::Vector2 at, engine::Vector2 size,
                               engine::Object& target, std::function<void()> onClick,
                               const std::string& call) {
    engine::Button& b = labelledButton(parent, name, caption, at, size);
    b.onClick().addPersistentListener(target, std::move(onClick), call);
    return b;
}

std::shared_ptr<engine::Sprite> solidSprite(const std::string& name, engine::Color color) {
    const auto byte = [](float v) {
        // The cast truncates, so adding 0.5 first rounds to the nearest step: 0.25 gives 63.75,
        // then 64.25, then 64. Clamping comes first because converting a float outside the byte
        // range is undefined.
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    auto texture = std::make_shared<engine::Texture2D>(1, 1);
    texture->setPixels(1, 1, {byte(color.r), byte(color.g), byte(color.b), byte(color.a)});
    // The texture has to be named before the move below, which leaves this pointer empty.
    texture->setName(name);
    std::shared_ptr<engine::Sprite> sprite = engine::Sprite::create(std::move(texture));
    sprite->setName(name);
    return sprite;
}

// The listener holds go by reference and visible by value, so go must still exist whenever the
// button can be clicked.
void showOnClick(engine::Button& button, engine::GameObject& go, bool visible) {
    button.onClick().addPersistentListener(
        go, [&go, visible] { go.setActive(visible); }, std::string("GameObject.SetActive"));
}

} // namespace kex::scenes::layout
