/*
 * Measures a glide polar by flying the model once per elevator setting and then once more for the
 * stall. Each run loads a fresh HeadlessFlight, so nothing carries over from the one before, and
 * it is destroyed before the next is loaded. A load that fails ends the whole measurement with its
 * error, while a crash only marks its own point.
 */
#include "flight/tools/glide_polar.hpp"

#include "flight/tools/headless_flight.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace kex {

namespace {

/// The idle glide: no throttle, the flaps as set, the gear down, everything else at rest.
FlightControls glideControls(const GlidePolarSettings& s, float elevator) {
    FlightControls c;
    c.throttle = 0.0f;
    c.flaps = s.flaps;
    c.elevator = elevator;
    return c;
}

engine::Result<std::unique_ptr<HeadlessFlight>> release(const std::string& file,
                                                        const GlidePolarSettings& s) {
    engine::Result<std::unique_ptr<HeadlessFlight>> flight = HeadlessFlight::load(file, s.hz);
    if (flight) {
        (*flight)->startInTheAir(s.startAltitude, s.startSpeed);
    }
    return flight;
}

/// Steps until the flight has lasted seconds; false when it crashed or touched the ground first.
bool flyFor(HeadlessFlight& flight, double seconds, const FlightControls& c,
            const std::function<void(const FlightSample&)>& each = {}) {
    // Counted from the flight's present time, so a second call carries on where the first stopped.
    // The small margin below keeps rounding from adding a step.
    const double until = flight.time() + seconds;
    while (flight.time() < until - 1e-9) {
        flight.step(c);
        const FlightSample& s = flight.sample();
        // The sample that ends the flight is not handed to each, so it stays out of the averages.
        if (s.crashed || s.onGround) {
            return false;
        }
        if (each) {
            each(s);
        }
    }
    return true;
}

} // namespace

engine::Result<GlidePolar> measureGlidePolar(const std::string& file, const GlidePolarSettings& s) {
    // Written as !(x > 0) so that a NaN step or rate is refused as well.
    if (!(s.elevatorStep > 0.0f) || s.elevatorTo < s.elevatorFrom || !(s.hz > 0.0f)) {
        return engine::fail("the elevator sweep needs a step above 0 and an end at or after its start");
    }
    GlidePolar polar;
    // The margin saves the last setting when the division lands just under a whole number: (0.80 -
    // 0.40) / 0.025 is 16, which gives 17 settings.
    const int settings =
        static_cast<int>(std::floor((s.elevatorTo - s.elevatorFrom) / s.elevatorStep + 1e-4f)) + 1;
    for (int i = 0; i < settings; ++i) {
        // Computed from the index, so rounding errors do not add up along the sweep.
        const float elevator = s.elevatorFrom + static_cast<float>(i) * s.elevatorStep;
        auto flight = release(file, s);
        if (!flight) {
            return engine::fail(flight.error());
        }
        HeadlessFlight& f = *flight.value();
        const FlightControls c = glideControls(s, elevator);
        GlidePoint p;
        p.elevator = elevator;
        std::vector<FlightSample> window;
        // When the settling fails, the measuring is skipped and the point keeps its zeros.
        p.crashed =
            !flyFor(f, s.settleSeconds, c) ||
            !flyFor(f, s.measureSeconds, c, [&](const FlightSample& sample) { window.push_back(sample); });
        if (!window.empty()) {
            double airspeed = 0;
            double sink = 0;
            double horizontal = 0;
            for (const FlightSample& w : window) {
                airspeed += w.airspeed;
                // climb is positive upward, sink positive downward.
                sink -= w.climb;
                horizontal += w.groundSpeed;
            }
            const auto n = static_cast<double>(window.size());
            p.airspeed = static_cast<float>(airspeed / n);
            p.sinkRate = static_cast<float>(sink / n);
            // The ratio of the mean speeds equals distance over height lost: 20 m/s forward at 2
            // m/s down gives 10. Level or climbing flight gives 0, which keeps it out of the
            // choice of the best.
            p.glideRatio = p.sinkRate > 0.0f ? static_cast<float>(horizontal / n) / p.sinkRate : 0.0f;
            for (const FlightSample& w : window) {
                p.airspeedSwing = std::max(p.airspeedSwing, std::fabs(w.airspeed - p.airspeed));
            }
        }
        polar.points.push_back(p);
    }
    for (std::size_t i = 0; i < polar.points.size(); ++i) {
        const GlidePoint& p = polar.points[i];
        // The strict comparison keeps the first of equal ratios.
        if (!p.crashed && p.glideRatio > 0.0f &&
            (!polar.best || p.glideRatio > polar.points[*polar.best].glideRatio)) {
            polar.best = i;
        }
    }

    // The stall: the elevator eased back from neutral to its stop, slowly enough that the aircraft
    // follows it; the least airspeed after the release is the stall speed.
    auto flight = release(file, s);
    if (!flight) {
        return engine::fail(flight.error());
    }
    HeadlessFlight& f = *flight.value();
    const double released = 3.0; // the start-up steps and the release itself
    float least = std::numeric_limits<float>::infinity();
    const double until = s.stallSeconds;
    while (f.time() < until - 1e-9) {
        const double t = f.time();
        // At 0.01 per second the elevator goes from 0.5 to 1.0 in 50 s and is held there for the
        // remaining 40 of the default 90 s.
        const float elevator = std::min(1.0f, 0.5f + s.stallElevatorRate * static_cast<float>(t));
        f.step(glideControls(s, elevator));
        const FlightSample& sample = f.sample();
        if (sample.crashed || sample.onGround) {
            break;
        }
        if (sample.time > released) {
            least = std::min(least, sample.airspeed);
        }
    }
    // Still infinite when the run ended before the release was over; that is reported as 0.
    polar.stallSpeed = std::isfinite(least) ? least : 0.0f;
    return polar;
}

} // namespace kex
