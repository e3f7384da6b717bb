/*
 * Keeps the list of cameras and the list of particle systems to step. Cameras are added and
 * removed by explicit calls, while particle systems enlist themselves and are dropped in
 * lateUpdatePhase() once they have nothing left to do. An entry in either list can become empty,
 * so readers test it before use.
 */
#include "platform/render/render_system.hpp"

#include "platform/game_object.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/particle_system.hpp"

#include <algorithm>

namespace engine {

void RenderSystem::addCamera(Camera& camera) {
    // Removing first prevents duplicates and moves a camera that is added again to the end: A, B,
    // then A gives B, A.
    removeCamera(camera);
    m_cameras.emplace_back(&camera);
}

void RenderSystem::removeCamera(const Camera& camera) {
    m_cameras.erase(std::remove_if(m_cameras.begin(), m_cameras.end(),
                                   [&](const Ref<Camera>& c) { return !c || c.get() == &camera; }),
                    m_cameras.end());
}

std::vector<Camera*> RenderSystem::cameras() const {
    std::vector<Camera*> out;
    for (const Ref<Camera>& c : m_cameras) {
        if (c && c->isActiveAndEnabled()) {
            out.push_back(c.get());
        }
    }
    return out;
}

void RenderSystem::addParticleSystem(ParticleSystem& system) {
    // Systems enlist at every play() and emit(); a second entry would be simulated twice per
    // frame.
    const bool listed = std::any_of(m_particles.begin(), m_particles.end(),
                                    [&](const Ref<ParticleSystem>& p) { return p.get() == &system; });
    if (!listed) {
        m_particles.emplace_back(&system);
    }
}

std::size_t RenderSystem::liveParticleSystems() const {
    return static_cast<std::size_t>(
        std::count_if(m_particles.begin(), m_particles.end(),
                      [](const Ref<ParticleSystem>& p) { return p && p->isAlive(); }));
}

void RenderSystem::lateUpdatePhase() {
    const float dt = Time::deltaTime();
    // simulate() never enlists, so the list does not change while it runs.
    for (const Ref<ParticleSystem>& ref : m_particles) {
        // Systems on inactive objects are not stepped, so their particles keep their ages.
        if (ParticleSystem* p = ref.get(); p != nullptr && p->gameObject().activeInHierarchy()) {
            p->simulate(dt);
        }
    }
    // Dropped after the loop, so systems that finished in this frame go at once. Paused ones stay,
    // even without particles.
    m_particles.erase(
        std::remove_if(m_particles.begin(), m_particles.end(),
                       [](const Ref<ParticleSystem>& p) { return !p || (!p->isAlive() && !p->isPaused()); }),
        m_particles.end());
}

} // namespace engine
