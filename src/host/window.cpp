#include "host/window.hpp"

#include "host/gl.hpp"

#include <SDL.h>

namespace host {

Window::~Window() {
    if (m_context != nullptr) {
        SDL_GL_DeleteContext(m_context);
    }
    if (m_window != nullptr) {
        SDL_DestroyWindow(m_window);
    }
    // SDL's video and the GL driver stay loaded once started (see open).
}

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // SDL falls back to its invisible offscreen driver when there is no display; that is only wanted
    // when asked for by name (tests, screenshots on a server).
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    const bool named = requested != nullptr && *requested != '\0';
    const char* x11 = SDL_getenv("DISPLAY");
    const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
    if (!named && (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
        error = "no display: DISPLAY and WAYLAND_DISPLAY are unset";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    const std::string driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (!named && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no display";
        return nullptr;
    }
    // SDL unloads the GL driver with the last GL window; one load of our own keeps it for the
    // process, so the next window (every test opens its own) does not load Mesa again.
    static const bool kDriverKept = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)kDriverKept;
    std::unique_ptr<Window> w(new Window());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (settings.hidden) {
        flags |= SDL_WINDOW_HIDDEN;
    }
    w->m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   settings.width, settings.height, flags);
    if (w->m_window == nullptr) {
        error = std::string("the window could not be created (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->m_context = SDL_GL_CreateContext(w->m_window);
    if (w->m_context == nullptr) {
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the driver offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
    w->m_vsync = settings.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!settings.vsync) {
        SDL_GL_SetSwapInterval(0);
    }
    return w;
}

int Window::width() const {
    int wpx = 0;
    int hpx = 0;
    SDL_GL_GetDrawableSize(m_window, &wpx, &hpx);
    return wpx;
}

int Window::height() const {
    int wpx = 0;
    int hpx = 0;
    SDL_GL_GetDrawableSize(m_window, &wpx, &hpx);
    return hpx;
}

void Window::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        m_fullscreen = on;
    }
}

void Window::setTitle(const std::string& title) {
    SDL_SetWindowTitle(m_window, title.c_str());
}

void Window::swap() {
    SDL_GL_SwapWindow(m_window);
}

} // namespace host
