/*
 * Feeds short made-up velocity histories to the crash measurement and checks which cause it
 * reports and at which step. Two helpers build the histories, and run plays one through measure,
 * passing the velocities before and after the step and one set of counters throughout, until a
 * cause appears. The last test reads those counters directly, as they carry a condition from one
 * step to the next.
 */
#include "flight/crash_measurements.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Vector3;
using kex::crash::Cause;
using kex::crash::Counters;
using kex::crash::Limits;
using kex::crash::Sample;

/// One step of a run: the velocity at its end and whether the aircraft touched something.
struct Step {
    Vector3 velocity;
    bool touching;
    Vector3 up{0, 1, 0};
};

/// Feeds the steps in order from startVelocity; returns the first crash and the step it came in (-1: none).
std::pair<Cause, int> run(const std::vector<Step>& steps, Vector3 startVelocity, float dt) {
    // The default limits; changing one can shift the expected causes and steps in the table.
    const Limits limits;
    Counters counters;
    Vector3 last = startVelocity;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // The nose is fixed at +z, so a change along z is along the nose and one along x is across
        // it.
        const Sample sample{steps[i].velocity, last, steps[i].up, {0, 0, 1}, dt, steps[i].touching};
        const Cause cause = kex::crash::measure(limits, sample, counters);
        if (cause != Cause::none) {
            return {cause, static_cast<int>(i)};
        }
        last = steps[i].velocity;
    }
    return {Cause::none, -1};
}

// The first step already holds start + perStep, so run needs the same start as its startVelocity.
// The acceleration is perStep / dt: 0.15 in 0.02 s is 7.5 m/s².
std::vector<Step> repeat(int n, Vector3 start, Vector3 perStep, bool touching, Vector3 up = {0, 1, 0}) {
    std::vector<Step> steps;
    Vector3 v = start;
    for (int i = 0; i < n; ++i) {
        v += perStep;
        steps.push_back({v, touching, up});
    }
    return steps;
}

/// airSteps steps sinking at sink m/s without touching, then two touching steps whose suspension slows the
/// sink only a little (no impact to speak of).
std::vector<Step> glideThenTouch(int airSteps, float sink) {
    // The air steps take indices 0 to airSteps - 1, so the first contact is at index airSteps. At
    // 0.02 s, 50 steps are 1 s in the air and 25 are half a second.
    std::vector<Step> steps = repeat(airSteps, {30, -sink, 0}, {0, 0, 0}, false);
    steps.push_back({{30, -sink + 0.1f, 0}, true});
    steps.push_back({{30, -sink + 0.2f, 0}, true});
    return steps;
}

TEST(CrashMeasurements, Rules) {
    struct Case {
        const char* reason;
        std::vector<Step> steps;
        Vector3 start;
        // 5 m/s lost in one step of 0.02 s is 250 m/s²; over three steps of 1/120 s it is 200
        // m/s², reported only at the third. With 0 there is nothing to divide by, so even a change
        // of 50 m/s gives no cause.
        float dt;
        Cause expected;
        // Counted from 0: the 49 of the flipped case is the fiftieth step, after 50 * 0.02 = 1 s.
        int atStep;
    };
    const Vector3 down{0, -1, 0};
    // Harder slowing is reported sooner: 0.2 per step is 10 m/s² and trips at step 47, after 0.96
    // s; 0.22 is 11 m/s² and trips at step 43, after 0.88 s. Braking at 6 m/s² for 4 s does not
    // add up to a crash.
    const Case cases[] = {
        {"hard landing: a sink of 5 m/s stopped by the ground in one step",
         {{{30, 0, 0}, true}},
         {30, -5, 0},
         0.02f,
         Cause::impact,
         0},
        {"the same stop spread over three steps of a 120 Hz step",
         repeat(3, {30, -5, 0}, {0, 5.0f / 3, 0}, true),
         {30, -5, 0},
         1.0f / 120,
         Cause::impact,
         2},
        {"firm landing: the suspension takes up 2 m/s at once",
         {{{30, 0, 0}, true}},
         {30, -2, 0},
         0.02f,
         Cause::none,
         -1},
        {"normal landing: 1.5 m/s taken up over a fifth of a second",
         repeat(10, {30, -1.5f, 0}, {-0.05f, 0.15f, 0}, true),
         {30, -1.5f, 0},
         0.02f,
         Cause::none,
         -1},
        {"a nose-first arrival at 7.5 m/s after a glide, spread by the suspension",
         glideThenTouch(50, 7.5f),
         {30, -7.5f, 0},
         0.02f,
         Cause::touchdown,
         50},
        {"a hard landing at 5 m/s is reported by the tool, not a crash",
         glideThenTouch(50, 5.0f),
         {30, -5.0f, 0},
         0.02f,
         Cause::none,
         -1},
        {"a bounce of half a second is not a new touchdown",
         glideThenTouch(25, 7.5f),
         {30, -7.5f, 0},
         0.02f,
         Cause::none,
         -1},
        {"a pull of 6 g in the air never crashes",
         repeat(50, {100, 0, 0}, {0, 1.2f, 0}, false),
         {100, 0, 0},
         0.02f,
         Cause::none,
         -1},
        {"a free fall in the air never crashes",
         repeat(100, {0, 0, 0}, {0, -0.196f, 0}, false),
         {0, 0, 0},
         0.02f,
         Cause::none,
         -1},
        {"sliding on the belly at 10 m/s² for a second",
         repeat(60, {30, 0, 0}, {-0.2f, 0, 0}, true),
         {30, 0, 0},
         0.02f,
         Cause::sustained,
         47},
        {"an afterburner take-off at 11 m/s² along the nose is no crash",
         repeat(150, {0, 0, 0}, {0, 0, 0.22f}, true),
         {0, 0, 0},
         0.02f,
         Cause::none,
         -1},
        {"... but the same slowing down is",
         repeat(150, {0, 0, 40}, {0, 0, -0.22f}, true),
         {0, 0, 40},
         0.02f,
         Cause::sustained,
         43},
        {"braking hard on the runway at 6 m/s² is no crash",
         repeat(200, {40, 0, 0}, {-0.12f, 0, 0}, true),
         {40, 0, 0},
         0.02f,
         Cause::none,
         -1},
        {"on its back and still for a second",
         repeat(60, {0.1f, 0, 0}, {0, 0, 0}, true, down),
         {0.1f, 0, 0},
         0.02f,
         Cause::flipped,
         49},
        {"on its back but falling",
         repeat(60, {0, 0, 0}, {0, -0.196f, 0}, false, down),
         {0, 0, 0},
         0.02f,
         Cause::none,
         -1},
        {"inverted flight is no crash",
         repeat(100, {80, 0, 0}, {0, 0, 0}, false, down),
         {80, 0, 0},
         0.02f,
         Cause::none,
         -1},
        {"no step length, no measurement", {{{30, 0, 0}, true}}, {30, -50, 0}, 0.0f, Cause::none, -1},
    };
    for (const Case& c : cases) {
        const auto [cause, at] = run(c.steps, c.start, c.dt);
        EXPECT_EQ(cause, c.expected) << c.reason;
        EXPECT_EQ(at, c.atStep) << c.reason;
    }
}

TEST(CrashMeasurements, CountersRestartWhenAStepFallsShort) {
    const Limits limits;
    Counters counters;
    // Three steps of 30 m/s² sliding, one calm step, three more: never a continuous second.
    Vector3 last{30, 0, 0};
    // 150 of the 200 steps slide, 3 s in total, but in pieces of 0.06 s.
    for (int i = 0; i < 200; ++i) {
        const bool calm = i % 4 == 3;
        const Vector3 v = calm ? last : last + Vector3{-0.6f, 0, 0};
        EXPECT_EQ(kex::crash::measure(limits, {v, last, {0, 1, 0}, {0, 0, 1}, 0.02f, true}, counters),
                  Cause::none);
        if (calm) {
            EXPECT_EQ(counters.sustained, 0.0f);
            EXPECT_EQ(counters.impact, 0.0f);
        }
        last = v;
        if (last.x < 1) {
            // Restarts the slide before the speed passes zero, where the same change would mean
            // gathering speed backwards. The next v is built from last, so this jump is not seen
            // as an acceleration.
            last.x = 30;
        }
    }
    // Contact lost: counters restart even at a high acceleration.
    counters.sustained = 0.9f;
    // Both counters start above zero and the change below is 10 m/s in 0.02 s, or 500 m/s², so
    // only the lost contact can bring them to 0.
    counters.impact = 0.09f;
    EXPECT_EQ(
        kex::crash::measure(limits, {{0, 0, 0}, {0, -10, 0}, {0, 1, 0}, {0, 0, 1}, 0.02f, false}, counters),
        Cause::none);
    EXPECT_EQ(counters.sustained, 0.0f);
    EXPECT_EQ(counters.impact, 0.0f);
}

} // namespace
