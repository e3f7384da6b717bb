/*
 * Maps a tween's linear progress to a shaped one with closed formulas, without state. Input is
 * first forced into 0..1, then one switch picks the curve; the InOut shapes join two halves at
 * 0.5. The name table runs parallel to the enum, so both must change together.
 */
#include "platform/tween/easing.hpp"

#include "platform/math.hpp"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kBack = 1.70158f; // overshoot of the back shapes (about 10 %)
// About 2.595; each half of the InOut shape is drawn at half height, so it needs a larger constant
// to overshoot visibly.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElastic = 2.0f * math::kPi / 3.0f; // one swing every 0.3 of the tween
// One swing every 0.225 of the tween, as the InOut formulas use 20 * t.
constexpr float kElasticInOut = 2.0f * math::kPi / 4.5f;

float outBounce(float t) {
    // Four parabolic bounces, each a quarter of the height of the one before.
    constexpr float n = 7.5625f;
    // n is d squared, so the first arc reaches exactly 1 at t = 1/d, about 0.364. Each later arc
    // is centred on its own lowest point and returns to 1 at both ends.
    constexpr float d = 2.75f;
    if (t < 1.0f / d) {
        return n * t * t;
    }
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The position of a name is the numeric value of its enumerator; inserting a shape in one list
// alone shifts the names after it.
constexpr std::array<std::string_view, 22> kNames{
    "Linear",       "InQuad",   "OutQuad",   "InOutQuad",  "InCubic",   "OutCubic",
    "InOutCubic",   "InSine",   "OutSine",   "InOutSine",  "InExpo",    "OutExpo",
    "InOutExpo",    "InBack",   "OutBack",   "InOutBack",  "InElastic", "OutElastic",
    "InOutElastic", "InBounce", "OutBounce", "InOutBounce"};

} // namespace

float ease(Ease shape, float t) {
    // NaN and both infinities count as the start, so even positive infinity gives 0, not 1.
    t = std::isfinite(t) ? Mathf::clamp01(t) : 0.0f;
    switch (shape) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        // Both halves give 0.5 at the middle; t = 0.75 gives 1 - 0.25 / 2 = 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InSine:
        return 1.0f - std::cos(t * math::kPi / 2.0f);
    case Ease::OutSine:
        return std::sin(t * math::kPi / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(math::kPi * t) - 1.0f) / 2.0f;
    case Ease::InExpo:
        // The power is still about 0.001 at t = 0, so the end is returned exactly; OutExpo does
        // the same at 1.
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t == 0.0f || t == 1.0f) {
            return t;
        }
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                        : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack:
        // Dips to about -0.1 near t = 0.42 before rising to 1.
        return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
        const float u = t - 1.0f;
        return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
        if (t < 0.5f) {
            const float u = 2.0f * t;
            return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
        }
        const float u = 2.0f * t - 2.0f;
        return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
        // The sine leaves about 0.0005 at the far end, so both ends are returned exactly.
        if (t == 0.0f || t == 1.0f) {
            return t;
        }
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * kElastic);
    case Ease::OutElastic:
        if (t == 0.0f || t == 1.0f) {
            return t;
        }
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * kElastic) + 1.0f;
    case Ease::InOutElastic:
        if (t == 0.0f || t == 1.0f) {
            return t;
        }
        if (t < 0.5f) {
            return -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut)) /
                   2.0f;
        }
        return std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * kElasticInOut) / 2.0f +
               1.0f;
    case Ease::InBounce:
        // The bounce played backwards and upside down; InOutBounce squeezes this and the plain one
        // into half the time and height each.
        return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                        : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that is no enumerator, which then acts as Linear.
    return t;
}

std::span<const std::string_view> easeNames() {
    return kNames;
}

} // namespace engine
