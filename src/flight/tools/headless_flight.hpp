#pragma once

#include "flight/fwd.hpp"
#include "flight/tools/timed_controls.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/result.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kex {

/// One physics step of a headless flight, as the telemetry records it.
struct FlightSample {
    double time{0};             ///< s since the flight began
    engine::Vector3 position{}; ///< the aircraft node's world position, m
    float altitude{0};    ///< height of the lowest wheel above the ground (no wheels: the lowest collider), m
    float airspeed{0};    ///< the aircraft's airspeed gauge, m/s
    float climb{0};       ///< vertical speed, m/s
    float pitch{0};       ///< nose above the horizon, degrees
    float roll{0};        ///< right wing down, degrees
    float heading{0};     ///< 0 to 360 degrees, 0 along +z, 90 along +x
    float groundSpeed{0}; ///< horizontal speed over the ground, m/s
    float revolutions{0}; ///< the first drive's speed, rpm
    float throttle{0};    ///< throttle output
    bool onGround{false}; ///< a wheel touches the ground
    bool crashed{false};
};

/// The first step touching the ground after at least HeadlessFlight::kAirborneSeconds off it.
struct FlightTouchdown {
    double time{0};       ///< s
    float sinkRate{0};    ///< downward speed on the step before the touch, m/s
    float groundSpeed{0}; ///< m/s
    float pitch{0};       ///< degrees, nose up
    float roll{0};        ///< degrees, right wing down
    bool crashed{false};  ///< the aircraft counted as crashed within a second of touching
    /// Sank faster than crash::kHardLandingSink (3 m/s): more than light-aircraft gear is built for.
    bool hard{false};
};

/// What a headless flight achieved. Lift-off is the first step with no wheel on the ground once the start-up
/// steps are over and the aircraft has stood on its wheels (an aircraft without wheels, on skids: the first
/// step its lowest collider is off the ground); distances are along the ground from the start.
struct FlightSummary {
    bool onSkids{false}; ///< the aircraft has no wheels and stands on its colliders
    std::optional<double> liftOffTime;
    float liftOffDistance{0};
    float liftOffAirspeed{0};
    std::optional<double> clearTime; ///< first step at or above clearHeight after lift-off
    float clearDistance{0};
    std::optional<float> climbAt60; ///< vertical speed at 60 s, m/s
    float maxAltitude{0};
    float maxAirspeed{0};
    std::optional<double> crashTime;
    double groundTime{0};               ///< s spent touching the ground (the start-up steps left out)
    float maxGroundSpeedTouching{0};    ///< highest ground speed while touching, m/s
    float maxPitchUp{0};                ///< degrees
    float maxPitchDown{0};              ///< degrees, as a positive number
    float maxBank{0};                   ///< largest roll either way, degrees
    std::optional<double> invertedTime; ///< first step upside down (bank past 90 degrees)
    std::vector<FlightTouchdown> touchdowns;
    bool hasGuns{false}; ///< the model carries guns (GSGunAux)
    int shots{0};        ///< rounds fired by all its guns
    int impacts{0};      ///< rounds that hit something
    int explosions{0};   ///< explosions placed
};

/// Flies one aircraft model over an endless flat ground at sea level with nobody else in the world, one
/// physics step per call: the step size, the controls written into the aircraft's channels as outside
/// values, and nothing else that varies, so two flights with the same inputs give the same bits.
class HeadlessFlight {
  public:
    /// Height of the obstacle to clear, m (50 ft).
    static constexpr float kClearHeight = 15.0f;
    /// Time off the ground after which touching it again counts as a touchdown, s.
    static constexpr double kAirborneSeconds = 1.0;

    /// Imports the model (one root node with a rigid body) and stands it on its wheels on the ground; the
    /// one-line reason when the file cannot be flown.
    [[nodiscard]] static engine::Result<std::unique_ptr<HeadlessFlight>> load(const std::string& file,
                                                                              float hz);
    ~HeadlessFlight();
    HeadlessFlight(const HeadlessFlight&) = delete;
    HeadlessFlight& operator=(const HeadlessFlight&) = delete;

    /// Adds another copy of the model standing on the ground at offset from the first (for measuring many
    /// aircraft at once); it gets the same controls and takes no part in the telemetry. The reason when the
    /// copy cannot be made.
    engine::Result<void> addCopy(const engine::Vector3& offset);
    /// Starts the flight in the air instead of on the ground: the aircraft is held still with its lowest
    /// wheel or collider altitude m above the ground, level on its heading, through its start-up steps,
    /// and then placed there by its own placing operation (GAircraft::placeAt) with speed m/s along its
    /// nose and its drives at that step's throttle (limited to 0 to 1). Call before the first step;
    /// altitude above 0, speed 0 or more.
    void startInTheAir(float altitude, float speed);
    /// Writes the controls into the channels (of every copy), feeds the pointer and the buttons to the
    /// game's input as the window would (each only when it differs from what was fed last, so input fed
    /// by a window in between stands), and runs one physics step.
    void step(const FlightControls& controls);
    /// The on-screen fire button the `fire` control holds.
    static constexpr const char* kFireButton = "Fire1";
    [[nodiscard]] const FlightSample& sample() const { return m_sample; }
    [[nodiscard]] const FlightSummary& summary() const { return m_summary; }
    [[nodiscard]] double time() const { return m_sample.time; }
    [[nodiscard]] float hz() const { return m_hz; }
    /// The aircraft (alive for the flight's lifetime: nothing else runs in its world).
    [[nodiscard]] GAircraft& aircraft() const { return *m_aircraft; }
    [[nodiscard]] engine::GameObject& root() const { return *m_root; }
    /// What the telemetry's revolutions are of: the first drive's type ("propeller", "turbofan",
    /// "rotor_basic", ...), or "drive" when the model has none.
    [[nodiscard]] const std::string& revolutionsOf() const { return m_revolutionsOf; }

  private:
    HeadlessFlight() = default;
    void measure();

    std::unique_ptr<engine::Runtime> m_runtime;
    std::string m_file;
    std::vector<engine::Ref<GAircraft>> m_copies;
    engine::Ref<engine::GameObject> m_root;
    engine::Ref<GAircraft> m_aircraft;
    std::vector<engine::Ref<engine::WheelCollider>> m_wheels;
    std::vector<engine::Ref<GSGunAux>> m_guns;
    // The pointer and buttons as last fed to the game's input.
    bool m_pointerFed{false};
    float m_pointerX{0};
    float m_pointerY{0};
    bool m_buttonHeld{false};
    bool m_fireHeld{false};
    float m_hz{50};
    long m_steps{0};
    engine::Vector3 m_start{};
    bool m_stoodOnWheels{false};
    double m_airborneSince{-1};
    float m_lastClimb{0};
    /// A start in the air still to be placed: the speed, m/s.
    std::optional<float> m_airStartSpeed;
    std::string m_revolutionsOf{"drive"};
    FlightSample m_sample;
    FlightSummary m_summary;
};

} // namespace kex
