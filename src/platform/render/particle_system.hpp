#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"

#include <cstdint>
#include <vector>

namespace engine {

/// Emits short-lived particles. Headless only their number and ages are simulated (on game time,
/// after late update); the drawing host draws them.
class ParticleSystem final : public Component {
    ENGINE_COMPONENT(ParticleSystem)
  public:
    /// Settings of every particle and of the whole run.
    struct MainModule {
        float duration{5.0f}; ///< seconds of one emission cycle
        bool loop{true};
        float startLifetime{5.0f}; ///< seconds each particle lives
        float startSpeed{5.0f};
        float startSize{1.0f};
        Color startColor{Color::white()};
        int maxParticles{1000};
        bool playOnAwake{true};
        float simulationSpeed{1.0f};
    };
    /// How fast particles appear.
    struct EmissionModule {
        bool enabled{true};
        float rateOverTime{10.0f}; ///< particles per second; below 0 counts as 0
    };

    ParticleSystem() = default;
    void fields(FieldVisitor& visitor) override;

    [[nodiscard]] MainModule& main() { return m_main; }
    [[nodiscard]] const MainModule& main() const { return m_main; }
    [[nodiscard]] EmissionModule& emission() { return m_emission; }
    [[nodiscard]] const EmissionModule& emission() const { return m_emission; }

    /// Starts (or resumes) emitting; with children, particle systems below this object too.
    void play(bool withChildren = true);
    /// Stops emitting; live particles fade out unless clear is set.
    void stop(bool withChildren = true, bool clear = false);
    void pause(bool withChildren = true);
    /// Removes every live particle.
    void clear(bool withChildren = true);
    /// Emits count particles now (also while stopped).
    void emit(int count);

    [[nodiscard]] bool isPlaying() const { return m_state == State::Playing; }
    [[nodiscard]] bool isPaused() const { return m_state == State::Paused; }
    [[nodiscard]] bool isStopped() const { return m_state == State::Stopped; }
    /// Playing and still inside its emission time.
    [[nodiscard]] bool isEmitting() const;
    /// Playing, or particles still live.
    [[nodiscard]] bool isAlive() const { return isPlaying() || !m_ages.empty(); }
    [[nodiscard]] int particleCount() const { return static_cast<int>(m_ages.size()); }
    /// Seconds into the current cycle.
    [[nodiscard]] float time() const { return static_cast<float>(m_time); }

    /// Moves the simulation on by seconds of game time (the render system calls this each frame).
    void simulate(float seconds);

  protected:
    void onActiveChanged(bool active) override;

  private:
    enum class State : std::uint8_t { Stopped, Playing, Paused };
    template <class Fn> void forEach(bool withChildren, Fn fn);
    void enlist();
    void addParticles(double count);

    MainModule m_main;
    EmissionModule m_emission;
    std::vector<float> m_ages;
    double m_time{0.0};
    double m_carry{0.0};
    State m_state{State::Stopped};
};

} // namespace engine
