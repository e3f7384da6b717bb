/*
 * Judges one physics step at a time: velocities and contact go in, and counters owned by the
 * caller carry the memory between steps. When dt is positive, all four counters advance before a
 * cause is chosen, so an early verdict leaves none behind. A touchdown is tested first, then
 * impact, sustained and flipped.
 */
#include "flight/crash_measurements.hpp"

namespace kex::crash {

std::string_view causeName(Cause cause) {
    switch (cause) {
    case Cause::impact:
        return "impact";
    case Cause::sustained:
        return "sustained";
    case Cause::flipped:
        return "flipped";
    case Cause::touchdown:
        return "touchdown";
    default:
        return "none";
    }
}

Cause measure(const Limits& limits, const Sample& sample, Counters& counters) {
    // Written as a negation so that a NaN dt is refused too; the counters keep their values.
    if (!(sample.dt > 0.0f)) {
        return Cause::none;
    }
    const engine::Vector3 delta = sample.velocity - sample.lastVelocity;
    const float push = engine::Vector3::dot(delta, sample.forward);
    const float change = (push > 0.0f ? delta - sample.forward * push : delta).magnitude();
    const float a = change / sample.dt;

    const auto dose = [&](float& counter, float threshold) {
        // At 50 m/s² against a threshold of 40, a 0.02 s step adds 0.025, so four such steps in a
        // row reach a hold time of 0.1. A threshold of 0 or less turns the rule off.
        if (sample.touching && threshold > 0.0f && a > threshold) {
            counter += sample.dt * a / threshold;
        } else {
            counter = 0.0f;
        }
    };
    dose(counters.impact, limits.impactThreshold);
    dose(counters.sustained, limits.sustainedThreshold);

    const bool flipped =
        sample.up.y < 0.0f && sample.velocity.magnitude() < 1.0f && change < limits.flippedThreshold;
    counters.flipped = flipped ? counters.flipped + sample.dt : 0.0f;

    // Has to read the airborne time before the next line clears it on contact.
    const bool arriving = sample.touching && counters.airborne >= kTouchdownAirborneTime * (1.0f - 1e-5f);
    counters.airborne = sample.touching ? 0.0f : counters.airborne + sample.dt;
    if (arriving && -sample.lastVelocity.y > limits.touchdownSink) {
        return Cause::touchdown;
    }

    // Held long enough, allowing for the rounding of a sum of many steps.
    const auto reached = [](float counter, float holdTime) {
        // The test against 0 keeps a hold time of 0 from reporting a crash in every step.
        return counter > 0.0f && counter >= holdTime * (1.0f - 1e-5f);
    };
    if (reached(counters.impact, limits.impactHoldTime)) {
        return Cause::impact;
    }
    if (reached(counters.sustained, limits.sustainedHoldTime)) {
        return Cause::sustained;
    }
    if (reached(counters.flipped, limits.sustainedHoldTime)) {
        return Cause::flipped;
    }
    return Cause::none;
}

} // namespace kex::crash
