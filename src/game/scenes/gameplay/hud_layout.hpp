#pragma once

#include "platform/fwd.hpp"
#include "platform/math.hpp"

#include <string>

/// Placing the gameplay HUD: every element hangs from an anchor point of its parent (a fraction of
/// the parent rectangle, pivot at the same fraction of its own), so a corner element stays in its
/// corner on any screen. Canvas units (1280 × 720 on the reference screen).
namespace kex::scenes::hud {

inline constexpr engine::Vector2 kTopLeft{0.0f, 1.0f};
inline constexpr engine::Vector2 kTop{0.5f, 1.0f};
inline constexpr engine::Vector2 kTopRight{1.0f, 1.0f};
inline constexpr engine::Vector2 kLeft{0.0f, 0.5f};
inline constexpr engine::Vector2 kCentre{0.5f, 0.5f};
inline constexpr engine::Vector2 kRight{1.0f, 0.5f};
inline constexpr engine::Vector2 kBottomLeft{0.0f, 0.0f};
inline constexpr engine::Vector2 kBottom{0.5f, 0.0f};
inline constexpr engine::Vector2 kBottomRight{1.0f, 0.0f};

inline constexpr engine::Color kPanelColour{0.06f, 0.08f, 0.12f, 0.86f};
inline constexpr engine::Color kChipColour{0.0f, 0.0f, 0.0f, 0.45f};
inline constexpr engine::Color kButtonColour{0.18f, 0.42f, 0.78f, 1.0f};
inline constexpr engine::Color kAlertColour{0.78f, 0.2f, 0.18f, 1.0f};
inline constexpr engine::Color kGold{1.0f, 0.84f, 0.3f, 1.0f};

/// Places go at offset from its parent's anchor point, pivot at the same point, with a size.
void anchor(engine::GameObject& go, engine::Vector2 point, engine::Vector2 offset, engine::Vector2 size);
/// Stretches go over its whole parent.
void stretch(engine::GameObject& go);
/// Gives go a tinted image.
void tint(engine::GameObject& go, engine::Color colour);
/// A text under parent hung from an anchor point.
engine::Text& text(engine::GameObject& parent, const std::string& name, const std::string& value,
                   engine::Vector2 point, engine::Vector2 offset, engine::Vector2 size, int fontSize,
                   engine::Color colour = {0.95f, 0.96f, 0.98f, 1.0f});
/// A centred screen panel: a dark rectangle with a title line at its top.
engine::GameObject& screen(engine::GameObject& go, engine::Vector2 size, const std::string& title);
/// Lays out an existing button with a caption.
void caption(engine::Button& button, engine::Vector2 point, engine::Vector2 offset, engine::Vector2 size,
             const std::string& text, engine::Color colour = kButtonColour);

} // namespace kex::scenes::hud
