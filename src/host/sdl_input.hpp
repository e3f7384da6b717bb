#pragma once

#include "platform/input/key_code.hpp"
#include "platform/math.hpp"

#include <SDL.h>

#include <vector>

namespace engine {
class InputSystem;
}

namespace host {

/// The engine's key for an SDL key, or KeyCode::None.
[[nodiscard]] engine::KeyCode keyCodeFor(SDL_Keycode key);

/// Feeds SDL's keyboard, mouse, touch and game-controller events into the engine's input system,
/// in screen pixels with y up from the bottom.
class SdlInput {
  public:
    SdlInput() = default;
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Takes one event; windowWidth/Height are the window's size in SDL's units and pixelWidth/Height
    /// the drawable's (they differ on high-density displays).
    void handle(const SDL_Event& event, engine::InputSystem& input, int windowWidth, int windowHeight,
                int pixelWidth, int pixelHeight);
    /// Applies the game's cursor lock and visibility.
    void applyCursor(const engine::InputSystem& input, SDL_Window* window);

    /// The left mouse button also acts as finger 0, so on-screen sticks and buttons that read touches
    /// work with a mouse.
    bool mouseAsTouch{true};
    /// Left stick and right stick magnitudes below this read as 0.
    float stickDeadZone{0.15f};

  private:
    void openControllers();
    engine::Vector2 toScreen(int x, int y, int ww, int wh, int pw, int ph) const;

    std::vector<SDL_GameController*> m_controllers;
    bool m_mouseFinger{false};
    int m_cursorState{-1}; ///< lock mode and visibility last applied
};

} // namespace host
