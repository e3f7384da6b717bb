#pragma once

namespace engine {
/// Adds the presentation and service components (animator, audio, renderers, line renderer,
/// particle system, camera, light) to the component registry (idempotent).
void registerServiceComponents();
} // namespace engine
