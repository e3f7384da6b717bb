#pragma once

namespace kex {
/// Adds every component of the engine, the flight model and the game to the component registry,
/// so scene and model files can name them (idempotent).
void registerGameComponents();
} // namespace kex
