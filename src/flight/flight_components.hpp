#pragma once

namespace kex {
/// Adds the flight model's components to the component registry (idempotent).
void registerFlightComponents();
} // namespace kex
