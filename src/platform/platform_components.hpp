#pragma once

namespace engine {
/// Adds the engine's own components to the component registry (idempotent).
void registerPlatformComponents();
} // namespace engine
