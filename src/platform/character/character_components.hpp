#pragma once

namespace engine {
/// Adds the character package's components to the component registry (idempotent).
void registerCharacterComponents();
} // namespace engine
