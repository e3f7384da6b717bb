#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace kex {

/// A source of wind: the air's velocity at a world position.
class GWindInterface {
  public:
    GWindInterface() = default;
    GWindInterface(const GWindInterface&) = delete;
    GWindInterface& operator=(const GWindInterface&) = delete;
    GWindInterface(GWindInterface&&) = delete;
    GWindInterface& operator=(GWindInterface&&) = delete;

    /// Wind velocity at a world position, world units per second.
    [[nodiscard]] virtual engine::Vector3 windAtImplementation(const engine::Vector3& position) = 0;

  protected:
    ~GWindInterface() = default;
};

/// Pure pieces of the wind, for the component and for tests.
namespace gwind {
/// The gusting wind speed: bias plus two slow sine gusts (their rates are angular rates, radians per
/// second of gust time).
[[nodiscard]] float windForce(float biasSpeed, float gust1Speed, float gust1TimesPerSecond, float gust2Speed,
                              float gust2TimesPerSecond, float gust_t);
/// A blast's current strength: peak × (remaining / time) × cos(remaining / time × frequency); 0 when the
/// blast has a zero length (the ratio would divide by zero).
[[nodiscard]] float blastAmount(float peak, float remaining, float time, float frequency);
/// A blast's push at position: away from the source, amount × d / |d|^exponent with d the offset from the
/// source. Zero at the source itself and wherever |d|^exponent is 0 (the term would divide by zero).
[[nodiscard]] engine::Vector3 blastTerm(const engine::Vector3& position, const engine::Vector3& source,
                                        float amount, float distanceExponent);
/// Whether a sample taken at most once per fixed step of real time is due: step seconds have passed
/// since the last one. Frames exactly one step apart always sample, however float rounding came out.
[[nodiscard]] bool sampleDue(float now, float last, float step);
/// Seconds left of a fading shake or blast after elapsed more seconds: never below 0, so that its last
/// sample lands on its end (amount 0) rather than past it (a push the other way).
[[nodiscard]] float timeLeft(float remaining, float elapsed);
} // namespace gwind

/// A steady gusting wind along its node's forward axis, plus the process-wide blasts (explosions).
///
/// One wind source is active at a time (`windManager`): the wind component that started last, or was
/// enabled again last. Only the active one writes `globalWindSpeed`; when it is disabled or destroyed
/// no steady wind blows until another one starts or is enabled.
class GWindBasic : public engine::Behaviour, public GWindInterface {
    ENGINE_COMPONENT(GWindBasic)
  public:
    GWindBasic() = default;
    ~GWindBasic() override = default;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void fixedUpdate() override;

    float biasSpeed{1};               ///< units per second
    float gust1Speed{2};              ///< units per second
    float gust1TimesPerSecond{0.1f};  ///< radians per second
    float gust2Speed{2};              ///< units per second
    float gust2TimesPerSecond{0.03f}; ///< radians per second
    float gust_t{0};                  ///< seconds of gusting

    /// Current wind speed of this source, units per second.
    [[nodiscard]] float calcWindForce() const;
    /// The steady wind: `globalWindSpeed`, the same everywhere.
    [[nodiscard]] engine::Vector3 windAtImplementation(const engine::Vector3& position) override;

    /// The wind at a world position: the active source's wind (none without one) plus the blast. Updates
    /// the blast's decay at most once per fixed step of real time.
    [[nodiscard]] static engine::Vector3 windAt(const engine::Vector3& position);
    /// Starts a blast from source: strength, duration (real seconds, counted from now), oscillation
    /// frequency and the exponent of its fall-off with distance. Always true.
    static bool blowSet(const engine::Vector3& source, float amount, float duration, float frequency,
                        float distanceExponent);
    /// Restores the wind statics to their start-of-game values (tests; the game never calls it).
    static void resetStatics();

    /// The active wind source (empty once it is destroyed).
    static engine::Ref<GWindBasic> windManager;
    static engine::Vector3 globalWindSpeed;
    static engine::Vector3 blowSource;
    static float blowPeak;
    static float blowAmmount;
    static float blowDuration; ///< real seconds left
    static float blowTime;     ///< real seconds the blast lasts
    static float blowLastTime; ///< real time of the last decay update
    static float blowFrequency;
    static float blowDistanceExponent;

  private:
    void becomeActive();
    void releaseActive();
    bool m_started{false};
};

} // namespace kex
