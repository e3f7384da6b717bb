#pragma once

#include "host/draw_stats.hpp"
#include "host/screenshot.hpp"
#include "host/window.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace engine {
class Runtime;
}

namespace host {

class Renderer;
class SdlInput;
class SoundBank;
class AudioDevice;
class Inspector;

/// How WindowHost::run plays.
struct RunOptions {
    /// Game time to run; none plays until the window closes or the game quits.
    std::optional<float> seconds;
    /// Frame time handed to the runtime when fixed (screenshots); otherwise the real frame time.
    std::optional<float> fixedFrameSeconds;
    /// Where to write the last frame as a PNG, if anywhere.
    std::string screenshotPath;
    /// Frame cap when the display gives no vsync, frames per second.
    float frameCap{60.0f};
    /// Called after every frame with the runtime (game-side checks, a HUD's numbers).
    std::function<void(engine::Runtime&)> afterFrame;
};

/// What a run ended with.
struct RunResult {
    bool windowClosed{false};
    bool screenshotWritten{false};
    std::string error; ///< empty when all went well
    std::uint64_t frames{0};
};

/// The desktop host: a window that draws the live runtime's scenes every frame and feeds it the
/// person's input, sound and window events through the engine's own paths.
class WindowHost {
  public:
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    /// Opens the window and the drawing; nullptr with the reason (no display, no OpenGL 3.3).
    [[nodiscard]] static std::unique_ptr<WindowHost> open(const WindowSettings& settings, std::string& error);

    /// Runs frames of runtime until it quits, the window closes or options.seconds of game time pass.
    /// Window close and the end of the run both quit through Runtime::applicationQuit.
    RunResult run(engine::Runtime& runtime, const RunOptions& options);

    /// One frame: window events into the engine, runtime.step(seconds), drawing, swap. False once the
    /// window was asked to close (the quit path has then run).
    bool frame(engine::Runtime& runtime, float seconds);
    /// Takes the window's pending events without a runtime to feed (a tool that reads keys itself):
    /// close, focus, resize and F11 are handled here, every other event goes to each. False once the
    /// window was asked to close.
    bool pumpEvents(const std::function<void(const SDL_Event&)>& each);
    /// Handles one window event as the frame loop would (tests push theirs through here).
    void handleEvent(engine::Runtime& runtime, const SDL_Event& event);
    /// Draws the runtime's scenes into the back buffer now.
    void draw();
    /// The back buffer as drawn by the last draw().
    [[nodiscard]] FrameImage capture() const;

    [[nodiscard]] Window& window() { return *m_window; }
    [[nodiscard]] Renderer& renderer() { return *m_renderer; }
    /// The sound device, or nullptr when none opened.
    [[nodiscard]] AudioDevice* audio() { return m_audio.get(); }
    /// The F1 inspector.
    [[nodiscard]] Inspector& inspector() { return *m_inspector; }
    [[nodiscard]] const DrawStats& lastStats() const { return m_stats; }
    [[nodiscard]] bool closeRequested() const { return m_closed; }
    /// Whether frame() swaps (false keeps the back buffer readable after the frame).
    bool swapAfterFrame{true};

  private:
    WindowHost() = default;
    void attach(engine::Runtime& runtime);
    void syncScreen();

    std::unique_ptr<Window> m_window;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<SdlInput> m_input;
    std::unique_ptr<SoundBank> m_sounds;
    std::unique_ptr<AudioDevice> m_audio;
    std::unique_ptr<Inspector> m_inspector;
    engine::Runtime* m_attached{nullptr};
    DrawStats m_stats;
    bool m_closed{false};
    bool m_focused{true};
};

} // namespace host
