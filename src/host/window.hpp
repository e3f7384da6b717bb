#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;

namespace host {

/// How the window opens.
struct WindowSettings {
    std::string title{"Kex City"};
    int width{1280};
    int height{720};
    bool resizable{true};
    bool vsync{true};
    /// Kept out of sight (tests and screenshots on a desktop).
    bool hidden{false};
    /// Where the game's clips are found by name ("NAME.ogg" or "NAME.wav"); none plays no files.
    std::filesystem::path soundFolder;
    /// Opens the sound device (tests of drawing leave it closed).
    bool sound{true};
};

/// An SDL window with an OpenGL 3.3 core context, current on the calling thread.
class Window {
  public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Opens a window, or nullptr with the reason in error (no display, no OpenGL 3.3).
    [[nodiscard]] static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);

    /// Drawable size in pixels.
    [[nodiscard]] int width() const;
    [[nodiscard]] int height() const;
    /// Whether swapping waits for the display (otherwise the host caps the frame rate itself).
    [[nodiscard]] bool vsync() const { return m_vsync; }
    [[nodiscard]] bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool on);
    void setTitle(const std::string& title);
    void swap();

    [[nodiscard]] SDL_Window* sdlWindow() const { return m_window; }
    [[nodiscard]] void* glContext() const { return m_context; }

  private:
    Window() = default;
    SDL_Window* m_window{nullptr};
    void* m_context{nullptr};
    bool m_vsync{false};
    bool m_fullscreen{false};
};

} // namespace host
