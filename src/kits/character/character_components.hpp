#pragma once

namespace kit {
/// Adds the character package's components to the component registry (idempotent).
void registerCharacterComponents();
} // namespace kit
