/*
 * Simulates particles purely as a list of ages. play() and emit() enlist the system with the
 * render system, whose late update then calls simulate() to age particles, drop expired ones, emit
 * new ones and end a finished run. m_time is the place in the cycle and m_carry the fraction of a
 * particle still owed.
 */
#include "platform/render/particle_system.hpp"

#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/render/render_system.hpp"
#include "platform/runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleSystem::fields(FieldVisitor& visitor) {
    visitor.field("duration", m_main.duration);
    visitor.field("loop", m_main.loop);
    visitor.field("startLifetime", m_main.startLifetime);
    visitor.field("startSpeed", m_main.startSpeed);
    visitor.field("startSize", m_main.startSize);
    visitor.field("startColor", m_main.startColor);
    visitor.field("maxParticles", m_main.maxParticles);
    visitor.field("playOnAwake", m_main.playOnAwake);
    visitor.field("simulationSpeed", m_main.simulationSpeed);
    visitor.field("emissionEnabled", m_emission.enabled);
    visitor.field("rateOverTime", m_emission.rateOverTime);
}

template <class Fn> void ParticleSystem::forEach(bool withChildren, Fn fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true)) {
        fn(*p);
    }
}

void ParticleSystem::enlist() {
    if (Runtime* rt = Runtime::current()) {
        rt->system<RenderSystem>().addParticleSystem(*this);
    }
}

void ParticleSystem::onActiveChanged(bool active) {
    if (active) {
        if (m_main.playOnAwake) {
            play(false);
        }
    } else {
        stop(false, true);
    }
}

void ParticleSystem::play(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        // Only a start from Stopped resets the clock; resuming from a pause keeps both the time
        // and the owed fraction.
        if (p.m_state == State::Stopped) {
            p.m_time = 0.0;
            p.m_carry = 0.0;
        }
        p.m_state = State::Playing;
        p.enlist();
    });
}

void ParticleSystem::stop(bool withChildren, bool clear) {
    forEach(withChildren, [clear](ParticleSystem& p) {
        p.m_state = State::Stopped;
        p.m_time = 0.0;
        p.m_carry = 0.0;
        if (clear) {
            p.m_ages.clear();
        }
    });
}

void ParticleSystem::pause(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) {
        // A stopped system whose particles are still live can be paused too, which freezes their
        // ages; an empty stopped one stays stopped.
        if (p.m_state == State::Playing || !p.m_ages.empty()) {
            p.m_state = State::Paused;
        }
    });
}

void ParticleSystem::clear(bool withChildren) {
    forEach(withChildren, [](ParticleSystem& p) { p.m_ages.clear(); });
}

void ParticleSystem::emit(int count) {
    if (count > 0) {
        addParticles(count);
        // A stopped system may have left the render system's list, and its new particles would
        // then never age.
        enlist();
    }
}

bool ParticleSystem::isEmitting() const {
    return m_state == State::Playing && m_emission.enabled && (m_main.loop || m_time < m_main.duration);
}

void ParticleSystem::addParticles(double count) {
    const auto room =
        static_cast<double>(std::max(m_main.maxParticles, 0)) - static_cast<double>(m_ages.size());
    // Particles beyond the limit are discarded: with a maximum of 1000 and 990 live, a count of 25
    // adds 10. The inner max keeps the upper bound at 0 or more if maxParticles was lowered below
    // the live count, as std::clamp requires.
    const auto n = static_cast<std::size_t>(std::clamp(count, 0.0, std::max(room, 0.0)));
    m_ages.insert(m_ages.end(), n, 0.0f);
}

void ParticleSystem::simulate(float seconds) {
    // Written as !(seconds > 0) so that NaN is refused along with zero and negative steps.
    if (m_state == State::Paused || !(seconds > 0.0f) || !std::isfinite(seconds)) {
        return;
    }
    const double dt = static_cast<double>(seconds) * std::max(0.0f, m_main.simulationSpeed);
    const float lifetime = m_main.startLifetime;
    // Ageing comes before emission, so particles added in this step start at age 0.
    for (float& age : m_ages) {
        age += static_cast<float>(dt);
    }
    m_ages.erase(std::remove_if(m_ages.begin(), m_ages.end(), [lifetime](float a) { return a >= lifetime; }),
                 m_ages.end());
    // Stopped systems get this far, so their remaining particles still age and expire.
    if (m_state != State::Playing) {
        return;
    }
    double emitting = dt;
    const double duration = std::max(0.0f, m_main.duration);
    if (!m_main.loop) {
        // Only the part of the step inside the duration emits: with duration 5, time 4.75 and a
        // step of 0.5, that is 0.25 s. It has to be worked out before m_time moves.
        emitting = std::clamp(duration - m_time, 0.0, dt);
    }
    m_time += dt;
    if (m_main.loop && duration > 0.0) {
        // Wraps the time into the cycle, so 5.25 with a duration of 5 becomes 0.25. A zero
        // duration is kept out because fmod would return NaN.
        m_time = std::fmod(m_time, duration);
    }
    if (m_emission.enabled && emitting > 0.0) {
        // The fraction of a particle carries over, so a rate of 2.5 gives 5 particles in 2 s.
        const double due = std::max(0.0f, m_emission.rateOverTime) * emitting + m_carry;
        const double whole = std::floor(due);
        m_carry = due - whole;
        addParticles(whole);
    }
    // A run without loop stays Playing after its duration until the last particle has expired.
    if (!m_main.loop && m_time >= duration && m_ages.empty()) {
        m_state = State::Stopped;
        m_time = 0.0;
    }
}

} // namespace engine
