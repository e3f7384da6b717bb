/*
 * Passes ten component types, one by one, to the single ComponentRegistry instance.
 */
#include "platform/app/service_components.hpp"

#include "platform/animation/animator.hpp"
#include "platform/audio/audio_listener.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/particle_system.hpp"
#include "platform/render/skinned_mesh_renderer.hpp"

namespace engine {

// The list is written out by hand: a further component type needs its header included above and
// its own add line here before this call registers it. Nothing is stored in this function; the
// registry holds the result.
void registerServiceComponents() {
    ComponentRegistry& registry = ComponentRegistry::instance();
    registry.add<Animator>();
    registry.add<AudioSource>();
    registry.add<AudioListener>();
    registry.add<MeshFilter>();
    registry.add<MeshRenderer>();
    registry.add<SkinnedMeshRenderer>();
    registry.add<LineRenderer>();
    registry.add<ParticleSystem>();
    registry.add<Camera>();
    registry.add<Light>();
}

} // namespace engine
