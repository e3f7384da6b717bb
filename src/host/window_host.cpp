/*
 * Plays a runtime in a desktop window. Each pass of run calls frame, which hands SDL's pending
 * events to the engine and steps the runtime; the engine's draw phase calls back into draw, so
 * drawing happens inside the step and not after it. A close event sets a flag that ends the loop.
 * By default frame swaps the buffers itself, while run holds the swap back until the screenshot is
 * taken.
 */
#include "host/window_host.hpp"

#include "host/audio_mixer.hpp"
#include "host/gl.hpp"
#include "host/inspector.hpp"
#include "host/renderer.hpp"
#include "host/sdl_input.hpp"

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/input/input_system.hpp"
#include "platform/log.hpp"
#include "platform/render/camera.hpp"
#include "platform/runtime.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace host {

namespace {

/// Runs the host's drawing in the engine's draw phase (after late update, before end-of-frame
/// sequences), so what a frame changed is what it shows.
class HostDrawPhase final : public engine::RuntimeSystem {
  public:
    void drawPhase() override {
        if (draw) {
            draw();
        }
    }
    // Captures the host by pointer, so ~WindowHost empties it; drawPhase then does nothing in a
    // runtime that outlives the window.
    std::function<void()> draw;
};

} // namespace

// Unhooks from the runtime only if it is still the current one: the pointers are compared before
// m_attached is used, since the runtime may have been destroyed first.
WindowHost::~WindowHost() {
    if (m_attached != nullptr && engine::Runtime::current() == m_attached) {
        if (auto* hook = m_attached->findSystem<HostDrawPhase>()) {
            hook->draw = nullptr;
        }
        if (auto* audio = m_attached->findSystem<engine::AudioSystem>()) {
            audio->setOutput(nullptr);
        }
    }
    // GL objects go before the context they live in.
    m_inspector.reset();
    m_renderer.reset();
    m_input.reset();
    // The device was opened on the bank in m_sounds, so it goes first; the bank follows with the
    // remaining members.
    m_audio.reset();
    m_window.reset();
}

// A failure on the way returns nullptr and destroys the half-built host; the destructor copes
// because m_attached is still null and resetting an empty pointer does nothing. The renderer comes
// after the window, whose context its GL calls need.
std::unique_ptr<WindowHost> WindowHost::open(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<WindowHost> host(new WindowHost());
    host->m_window = Window::open(settings, error);
    if (!host->m_window) {
        return nullptr;
    }
    host->m_renderer = std::make_unique<Renderer>();
    if (!host->m_renderer->init(error)) {
        return nullptr;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    host->m_inspector = std::make_unique<Inspector>(host->m_window->sdlWindow(), host->m_window->glContext());
    host->m_input = std::make_unique<SdlInput>();
    host->m_sounds = std::make_unique<SoundBank>(settings.soundFolder);
    // A missing sound device costs only a warning: m_audio stays null, and attach and frame test
    // it before use.
    if (settings.sound) {
        std::string why;
        host->m_audio = AudioDevice::open(*host->m_sounds, why);
        if (!host->m_audio) {
            engine::Log::warning("no sound: " + why);
        }
    }
    host->syncScreen();
    return host;
}

void WindowHost::attach(engine::Runtime& runtime) {
    if (m_attached == &runtime) {
        return;
    }
    m_attached = &runtime;
    runtime.system<HostDrawPhase>().draw = [this] { draw(); };
    if (m_audio) {
        runtime.system<engine::AudioSystem>().setOutput(&m_audio->mixer());
    }
}

// Passes the drawable size on only when it changed, and never a zero side, so the last usable
// resolution stays in Screen.
void WindowHost::syncScreen() {
    const int w = m_window->width();
    const int h = m_window->height();
    if (w > 0 && h > 0 && (engine::Screen::width() != w || engine::Screen::height() != h)) {
        engine::Screen::setResolution(w, h);
    }
}

void WindowHost::handleEvent(engine::Runtime& runtime, const SDL_Event& event) {
    if (m_inspector->handleEvent(event)) {
        return;
    }
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
        // SDL can report one close twice, as a window event and then as SDL_QUIT for the last
        // window; the flag lets applicationQuit run once for both.
        if (!m_closed) {
            m_closed = true;
            // The engine's quit path: behaviours hear it and the flush handlers write what they hold.
            runtime.applicationQuit();
        }
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_focused) {
            m_focused = false;
            runtime.applicationPause(true);
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !m_focused) {
            m_focused = true;
            runtime.applicationPause(false);
        } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            syncScreen();
        }
        return;
    }
    if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
        m_window->setFullscreen(!m_window->fullscreen());
        syncScreen();
        return;
    }
    // Window units and drawable pixels differ on a high-density display, say 1280x720 against
    // 2560x1440; mouse events come in the former, so the input gets both sizes.
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(m_window->sdlWindow(), &ww, &wh);
    m_input->handle(event, runtime.system<engine::InputSystem>(), ww, wh, m_window->width(),
                    m_window->height());
}

// With no runtime to tell, a close only sets the flag. Unlike in handleEvent, the inspector is
// asked last, after close, window events and F11.
bool WindowHost::pumpEvents(const std::function<void(const SDL_Event&)>& each) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            m_closed = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            syncScreen();
        } else if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) {
            m_window->setFullscreen(!m_window->fullscreen());
            syncScreen();
        } else if (!m_inspector->handleEvent(event) && each) {
            each(event);
        }
    }
    return !m_closed;
}

bool WindowHost::frame(engine::Runtime& runtime, float seconds) {
    attach(runtime);
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handleEvent(runtime, event);
    }
    // A close found among the events ends here, before the step: nothing is drawn or swapped for
    // this call.
    if (m_closed) {
        return false;
    }
    syncScreen();
    m_stats = {};
    runtime.step(seconds);
    m_input->applyCursor(runtime.system<engine::InputSystem>(), m_window->sdlWindow());
    if (m_audio) {
        // The ears: the scene's listener, else the main camera; the next frame's voices are heard there.
        const engine::Transform* ears = nullptr;
        if (auto* listener = engine::findObjectOfType<engine::AudioListener>()) {
            ears = &listener->transform();
        } else if (auto* camera = engine::Camera::main()) {
            ears = &camera->transform();
        }
        if (ears != nullptr) {
            m_audio->mixer().setListener(ears->position(), ears->right());
        }
    }
    if (swapAfterFrame) {
        m_window->swap();
    }
    return !m_closed && !runtime.quitRequested();
}

void WindowHost::draw() {
    syncScreen();
    const int w = m_window->width();
    const int h = m_window->height();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    m_stats = m_renderer->draw(w, h);
    engine::Runtime* runtime = engine::Runtime::current();
    const double frameMs =
        runtime != nullptr ? static_cast<double>(runtime->time().unscaledDeltaTime) * 1000.0 : 0.0;
    m_inspector->draw(runtime, m_stats, frameMs);
}

// Must run before the swap, after which the back buffer's content is undefined.
FrameImage WindowHost::capture() const {
    return readFrame(m_window->width(), m_window->height());
}

RunResult WindowHost::run(engine::Runtime& runtime, const RunOptions& options) {
    RunResult result;
    const double start = runtime.time().time;
    const double hostStart = runtime.time().unscaledTime;
    const bool saveShot = !options.screenshotPath.empty();
    auto last = std::chrono::steady_clock::now();
    const bool keepSwap = swapAfterFrame;
    swapAfterFrame = false;
    for (;;) {
        float dt = 0.0f;
        const auto now = std::chrono::steady_clock::now();
        if (options.fixedFrameSeconds) {
            dt = *options.fixedFrameSeconds;
        } else {
            // The runtime caps long frames itself (maximumDeltaTime); a stalled window still moves on.
            dt = std::chrono::duration<float>(now - last).count();
            // Bounds the measured step: a first pass of nearly 0 s becomes 0.0001 s, a stall of 3
            // s becomes 0.25 s.
            dt = std::clamp(dt, 1e-4f, 0.25f);
        }
        last = now;
        const bool alive = frame(runtime, dt);
        ++result.frames;
        if (options.afterFrame) {
            options.afterFrame(runtime);
        }
        bool done = !alive;
        if (options.seconds) {
            // For a limit of 10 s, the stop on host time comes after more than 10 * 4 + 60 = 100
            // s.
            const auto limit = static_cast<double>(*options.seconds);
            // A paused game (time scale 0) never reaches the end on game time; host time ends it.
            done = done || runtime.time().time - start >= limit ||
                   runtime.time().unscaledTime - hostStart > limit * 4.0 + 60.0;
        }
        // The picture is taken before the swap below; after a close there may be no newly drawn
        // frame, so none is written.
        if (done && saveShot && !m_closed) {
            result.screenshotWritten = writePng(capture(), options.screenshotPath, result.error);
        }
        if (!m_closed) {
            m_window->swap();
        }
        if (done) {
            break;
        }
        // Without vsync the cap paces frames; with it, a display that does not block on swap still
        // gets no more than a few hundred frames a second.
        const float cap = m_window->vsync() ? 4.0f * options.frameCap : options.frameCap;
        // A frameCap of 60 gives a budget of 16.7 ms, or 4.2 ms with vsync (240 frames a second).
        // Time is counted from the top of the pass, so stepping, drawing and swapping use it up
        // first; a cap of 0 or less never sleeps.
        if (!options.fixedFrameSeconds && cap > 0.0f) {
            const auto budget = std::chrono::duration<double>(1.0 / static_cast<double>(cap));
            const auto spent = std::chrono::steady_clock::now() - now;
            if (spent < budget) {
                std::this_thread::sleep_for(budget - spent);
            }
        }
    }
    swapAfterFrame = keepSwap;
    result.windowClosed = m_closed;
    runtime.applicationQuit();
    return result;
}

} // namespace host
