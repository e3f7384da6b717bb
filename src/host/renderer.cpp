#include "host/renderer.hpp"

namespace host {

bool Renderer::init(std::string& error) {
    return m_world.init(error) && m_ui.init(error);
}

DrawStats Renderer::draw(int width, int height) {
    DrawStats stats;
    m_world.draw(width, height, m_cache, stats);
    m_ui.draw(width, height, m_world.canvases(), m_cache, stats);
    m_ui.drawOverlay(width, height, m_cache, stats);
    // Dropping GPU copies of meshes and textures the engine let go of now and then is enough.
    if (++m_frames % 120 == 0) {
        m_cache.collect();
    }
    return stats;
}

} // namespace host
