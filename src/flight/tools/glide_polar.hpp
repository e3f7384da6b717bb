#pragma once

#include "platform/result.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kex {

/// How a glide polar is measured: idle glides started level in the air, one per elevator setting.
struct GlidePolarSettings {
    float elevatorFrom{0.40f}; ///< first elevator setting (0 to 1, 0.5 neutral)
    float elevatorTo{0.80f};   ///< last setting, at or above the first
    float elevatorStep{0.025f};
    float startAltitude{1500}; ///< m above the ground, high enough that no glide reaches it
    float startSpeed{35};      ///< m/s along the nose when released
    float settleSeconds{40};   ///< s flown before measuring, for the glide to steady
    float measureSeconds{20};  ///< s over which speed and sink are averaged
    float flaps{0};            ///< 0 to 1 of the flaps' travel (0: clean)
    float hz{50};              ///< physics steps per second
    /// The stall run: the elevator moves from neutral to its stop at this rate (per second), then stays.
    float stallElevatorRate{0.01f};
    float stallSeconds{90};
};

/// One steady idle glide.
struct GlidePoint {
    float elevator{0};
    float airspeed{0};   ///< mean over the measured window, m/s
    float sinkRate{0};   ///< mean downward speed, m/s (negative: the aircraft climbs)
    float glideRatio{0}; ///< mean horizontal speed over mean sink; 0 when it does not sink
    /// Largest departure of the airspeed from its mean within the window, m/s: a glide that has not
    /// steadied (a phugoid still swinging) shows here.
    float airspeedSwing{0};
    bool crashed{false}; ///< reached the ground or crashed before the window ended
};

struct GlidePolar {
    std::vector<GlidePoint> points;
    /// Power off, clean unless settings say otherwise: the least airspeed while the elevator is brought
    /// slowly to its stop and held there, m/s.
    float stallSpeed{0};
    /// The point of the highest glide ratio, an index into points; none when nothing glided.
    std::optional<std::size_t> best;
};

/// Flies the model file headless (HeadlessFlight) once per elevator setting and once for the stall; an
/// error when the model cannot be flown.
[[nodiscard]] engine::Result<GlidePolar> measureGlidePolar(const std::string& file,
                                                           const GlidePolarSettings& settings);

} // namespace kex
