/*
 * Gives the wind at a point as a steady gusting part plus one fading blast. The active component
 * rewrites globalWindSpeed on each fixed update from its own gust clock, and windAt adds the blast
 * worked out from the static blow fields. Starting or enabling a component claims the active role;
 * disabling or destroying it gives the role up. blowSet replaces any earlier blast, and later
 * windAt calls wear it down by real time.
 */
#include "flight/g_wind_basic.hpp"

#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kex {

engine::Ref<GWindBasic> GWindBasic::windManager;
engine::Vector3 GWindBasic::globalWindSpeed{};
engine::Vector3 GWindBasic::blowSource{};
float GWindBasic::blowPeak = 0.0f;
float GWindBasic::blowAmmount = 0.0f;
float GWindBasic::blowDuration = 0.0f;
float GWindBasic::blowTime = 1.0f;
float GWindBasic::blowLastTime = 0.0f;
float GWindBasic::blowFrequency = 1.0f;
float GWindBasic::blowDistanceExponent = 1.5f;

namespace gwind {

float windForce(float biasSpeed, float gust1Speed, float gust1TimesPerSecond, float gust2Speed,
                float gust2TimesPerSecond, float gust_t) {
    // Each sine is moved from the range -1 to 1 into 0 to 1, so a gust adds between nothing and
    // its full excess over the bias. With bias 1 and both gusts 2, gust_t 0 gives 1 + 0.5 + 0.5 =
    // 2.
    return biasSpeed + (gust1Speed - biasSpeed) * 0.5f * (1.0f + std::sin(gust_t * gust1TimesPerSecond)) +
           (gust2Speed - biasSpeed) * 0.5f * (1.0f + std::sin(gust_t * gust2TimesPerSecond));
}

bool sampleDue(float now, float last, float step) {
    // A thousandth of a step, and a few float steps at the clock's size, are rounding, not time.
    const float tolerance =
        std::max(std::fabs(step) * 1e-3f, 4.0f * std::numeric_limits<float>::epsilon() * std::fabs(now));
    // For a step of 0.02 at clock 1000, the tolerance is about 0.00048 from the clock term, not
    // 0.00002 from the step term.
    return now - last >= step - tolerance;
}

float timeLeft(float remaining, float elapsed) {
    return std::max(0.0f, remaining - elapsed);
}

float blastAmount(float peak, float remaining, float time, float frequency) {
    if (time == 0.0f) {
        return 0.0f;
    }
    const float phase = remaining / time;
    // phase falls from 1 to 0 as the blast runs out. Peak 10 with half the time left and frequency
    // 0 gives 5; a negative cosine turns the push into a pull.
    const float amount = peak * phase * std::cos(phase * frequency);
    return std::isfinite(amount) ? amount : 0.0f;
}

engine::Vector3 blastTerm(const engine::Vector3& position, const engine::Vector3& source, float amount,
                          float distanceExponent) {
    if (amount == 0.0f) {
        return {};
    }
    const engine::Vector3 d = position - source;
    // d itself carries one power of distance, so the push changes as distance to the power 1 -
    // exponent. At 4 units with amount 8 and exponent 1.5, the denominator is 8 and the push has
    // length 4.
    const float denominator = std::pow(d.magnitude(), distanceExponent);
    if (denominator == 0.0f) {
        return {};
    }
    const engine::Vector3 push = d * (amount / denominator);
    return push.isFinite() ? push : engine::Vector3{};
}

} // namespace gwind

void GWindBasic::fields(engine::FieldVisitor& visitor) {
    visitor.field("biasSpeed", biasSpeed);
    visitor.field("gust1Speed", gust1Speed);
    visitor.field("gust1TimesPerSecond", gust1TimesPerSecond);
    visitor.field("gust2Speed", gust2Speed);
    visitor.field("gust2TimesPerSecond", gust2TimesPerSecond);
    visitor.field("gust_t", gust_t);
}

float GWindBasic::calcWindForce() const {
    return gwind::windForce(biasSpeed, gust1Speed, gust1TimesPerSecond, gust2Speed, gust2TimesPerSecond,
                            gust_t);
}

engine::Vector3 GWindBasic::windAtImplementation(const engine::Vector3& /*position*/) {
    return globalWindSpeed;
}

void GWindBasic::becomeActive() {
    windManager = this;
    // Set at once, so that windAt does not return the previous source's wind until the next fixed
    // update.
    globalWindSpeed = transform().forward() * calcWindForce();
}

void GWindBasic::releaseActive() {
    // A component that has already been replaced must not clear its successor's wind.
    if (windManager == this) {
        windManager.reset();
        globalWindSpeed = {};
    }
}

void GWindBasic::start() {
    m_started = true;
    becomeActive();
}

void GWindBasic::onEnable() {
    // The first enable comes before start, which takes over then; later ones take over at once.
    if (m_started) {
        becomeActive();
    }
}

void GWindBasic::onDisable() {
    releaseActive();
}

void GWindBasic::onDestroy() {
    releaseActive();
}

void GWindBasic::fixedUpdate() {
    gust_t += engine::Time::fixedDeltaTime();
    if (windManager == this) {
        globalWindSpeed = transform().forward() * calcWindForce();
    }
}

engine::Vector3 GWindBasic::windAt(const engine::Vector3& position) {
    const float now = engine::Time::realtimeSinceStartup();
    // Between due samples the stored strength is reused, so several points queried within one step
    // share the same blast strength.
    if (gwind::sampleDue(now, blowLastTime, engine::Time::fixedDeltaTime())) {
        if (blowDuration > 0.0f) {
            blowDuration = gwind::timeLeft(blowDuration, now - blowLastTime);
            blowAmmount = gwind::blastAmount(blowPeak, blowDuration, blowTime, blowFrequency);
        } else {
            blowAmmount = 0.0f;
        }
        blowLastTime = now;
    }
    const engine::Vector3 blast = gwind::blastTerm(position, blowSource, blowAmmount, blowDistanceExponent);
    if (GWindBasic* manager = windManager.get()) {
        return manager->windAtImplementation(position) + blast;
    }
    return blast;
}

bool GWindBasic::blowSet(const engine::Vector3& source, float amount, float duration, float frequency,
                         float distanceExponent) {
    blowSource = source;
    blowAmmount = amount;
    blowPeak = amount;
    blowDuration = duration;
    blowTime = duration;
    blowFrequency = frequency;
    blowDistanceExponent = distanceExponent;
    // The blast's clock starts now: time that passed before it began does not shorten it.
    blowLastTime = engine::Time::realtimeSinceStartup();
    return true;
}

void GWindBasic::resetStatics() {
    windManager.reset();
    globalWindSpeed = {};
    blowSource = {};
    blowPeak = 0.0f;
    blowAmmount = 0.0f;
    blowDuration = 0.0f;
    blowTime = 1.0f;
    blowLastTime = 0.0f;
    blowFrequency = 1.0f;
    blowDistanceExponent = 1.5f;
}

} // namespace kex
