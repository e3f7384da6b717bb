#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <functional>
#include <memory>
#include <string>

/// Layout pieces the menu screens share: every element sits at a point from its parent's centre
/// with a size, in canvas units (1280 × 720 on the reference screen).
namespace kex::scenes::layout {

/// A panel (a tinted image) under parent, shown or not.
engine::GameObject& panel(engine::GameObject& parent, const std::string& name, engine::Vector2 at,
                          engine::Vector2 size, engine::Color color, bool active = true);
/// A label under parent.
engine::Text& text(engine::GameObject& parent, const std::string& name, const std::string& value,
                   engine::Vector2 at, engine::Vector2 size, int fontSize = 24);
/// A button with a caption under parent, its click bound in the scene to target's operation.
engine::Button& labelledButton(engine::GameObject& parent, const std::string& name,
                               const std::string& caption, engine::Vector2 at, engine::Vector2 size,
                               engine::Object& target, std::function<void()> onClick,
                               const std::string& call);
/// A button with a caption and no listener.
engine::Button& labelledButton(engine::GameObject& parent, const std::string& name,
                               const std::string& caption, engine::Vector2 at, engine::Vector2 size);
/// A one-colour sprite (locked and unlocked pictures, switch states), named for inspectors.
std::shared_ptr<engine::Sprite> solidSprite(const std::string& name, engine::Color color);
/// Places an existing element.
void place(engine::GameObject& go, engine::Vector2 at, engine::Vector2 size);
/// A scene binding that shows or hides go when the button is clicked.
void showOnClick(engine::Button& button, engine::GameObject& go, bool visible);

} // namespace kex::scenes::layout
