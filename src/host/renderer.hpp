#pragma once

#include "host/draw_stats.hpp"
#include "host/gpu_cache.hpp"
#include "host/ui_renderer.hpp"
#include "host/world_renderer.hpp"

#include <string>

namespace host {

/// Everything the host draws in a frame: the world through each camera, then the interface.
class Renderer {
  public:
    /// Builds the shaders; false with the reason.
    bool init(std::string& error);
    /// Draws the live runtime's scenes into the bound framebuffer of width × height pixels.
    DrawStats draw(int width, int height);

    [[nodiscard]] WorldRenderer& world() { return m_world; }
    [[nodiscard]] UiRenderer& ui() { return m_ui; }
    [[nodiscard]] GpuCache& cache() { return m_cache; }

  private:
    GpuCache m_cache;
    WorldRenderer m_world;
    UiRenderer m_ui;
    int m_frames{0};
};

} // namespace host
