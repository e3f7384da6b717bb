#pragma once

namespace kit {
/// Adds the navigation kit's components to the component registry (idempotent).
void registerNavigationComponents();
} // namespace kit
