#pragma once

// The aircraft's debug drawing and log lines, kept apart from the force code. Every function checks the
// aircraft's own switches first, so nothing is drawn or built when they are off.

#include "flight/flight_types.hpp"
#include "platform/math.hpp"

#include <string_view>

namespace engine {
class LineRenderer;
} // namespace engine

namespace kex {

class GAircraft;

namespace aero {
struct SurfaceFlowResult;
} // namespace aero

namespace aircraft_debug {

/// Colours a surface's line by the axis its thin faces are on (stall colour when that axis is stalling);
/// thinAxis -1 leaves it.
void colourSurfaceLine(const GAircraft& a, engine::LineRenderer* line, int thinAxis,
                       const engine::Vector3& kturbulence);
/// A line from the surface along its force, scaled by the largest force seen so far.
void drawSurfaceForce(const GAircraft& a, engine::LineRenderer* line, const engine::Vector3& position,
                      const engine::Vector3& force);
/// The per-surface log line: which faces and lift terms applied, local air speed, turbulence factors and
/// the two forces. Written only when the surface's and the aircraft's debug switches are all on.
void logSurface(const GAircraft& a, std::string_view nodeName, const aero::SurfaceFlowResult& r,
                const engine::Vector3& localSpeed, const engine::Vector3& drag, const engine::Vector3& lift);

/// Colours a drive's line: blue to red for a throttle drive up to full throttle, blue to yellow beyond
/// it and for the rotors.
void colourDriveLine(const GAircraft& a, engine::LineRenderer* line, gdrive::TDriveType type, float throttle);
/// The drive's line: a point at the drive.
void drawDriveLine(const GAircraft& a, engine::LineRenderer* line, const engine::Vector3& position);
/// The component rotor's control log line.
void logRotorControl(const GAircraft& a, float throttle, float forward, float side);

} // namespace aircraft_debug
} // namespace kex
