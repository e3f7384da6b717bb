#pragma once

#include "host/draw_stats.hpp"

#include <cstdint>
#include <deque>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace engine {
class GameObject;
class Runtime;
} // namespace engine

namespace host {

/// The debug inspector (Dear ImGui), shown and hidden with F1: the scene tree with each object's
/// active flag, tag and layer; the selected object's components with their settings as fields()
/// lists them, numbers, flags and texts editable; the log; frame time and draw calls. It knows no
/// component class: everything comes through the component's name and fields().
class Inspector {
  public:
    Inspector(SDL_Window* window, void* glContext);
    ~Inspector();
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    /// Takes an event first; true when it was the inspector's (F1, or input while it has the focus),
    /// so the game does not see it.
    bool handleEvent(const SDL_Event& event);
    [[nodiscard]] bool visible() const { return m_visible; }
    void setVisible(bool on) { m_visible = on; }
    /// Builds and draws the inspector over the frame when visible.
    void draw(engine::Runtime* runtime, const DrawStats& stats, double frameMs);

    /// Shows that object's components.
    void select(const engine::GameObject& go);
    /// Name of the selected object (empty when none).
    [[nodiscard]] const std::string& selectedName() const { return m_selectedName; }

  private:
    void sceneWindow(engine::Runtime& runtime);
    void componentsWindow(engine::Runtime& runtime);
    void logWindow();
    void frameWindow(const DrawStats& stats, double frameMs);

    bool m_visible{false};
    int m_sink{0};
    std::deque<std::string> m_log;
    std::uint64_t m_selected{0};
    std::string m_selectedName;
    double m_frameMsAverage{0.0};
};

} // namespace host
