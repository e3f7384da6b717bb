#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/runtime.hpp"

#include <vector>

namespace engine {

/// Keeps the enabled cameras (for Camera::main and the drawing host) and steps the particle
/// systems that are alive, after late update, on game time.
class RenderSystem final : public RuntimeSystem {
  public:
    void lateUpdatePhase() override;

    void addCamera(Camera& camera);
    void removeCamera(const Camera& camera);
    /// Enabled cameras in the order they were enabled.
    [[nodiscard]] std::vector<Camera*> cameras() const;

    void addParticleSystem(ParticleSystem& system);
    [[nodiscard]] std::size_t liveParticleSystems() const;

  private:
    std::vector<Ref<Camera>> m_cameras;
    std::vector<Ref<ParticleSystem>> m_particles;
};

} // namespace engine
