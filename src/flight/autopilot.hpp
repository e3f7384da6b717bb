#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/node_reference.hpp"
#include "platform/object.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kex {

class GAircraft;

/// Flies, or only watches, the aircraft on its own node. Each physics step it either mirrors the four main
/// channels into the named values "cailerons", "celevator", "crudder" and "cthrottle", or levels the
/// aircraft, holds its height and heading, steers it toward a target or from the pointer, depending on
/// `type`. It applies no forces: it writes channel fields and named values, and a status line into the
/// aircraft camera's autopilot text.
///
/// Order: the controller runs before the aircraft's own step (a lower executionOrder()), so its writes
/// enter that step's input processing and the pivots show them in the same step. The aircraft's input
/// step recomputes each output from its source unless that source is `user`; a scene whose mode writes
/// outputs directly sets those channels to `user`. `bypass` therefore mirrors the previous step's outputs.
class GAircraftController : public engine::Behaviour {
    ENGINE_COMPONENT(GAircraftController)
  public:
    /// Stored as the 32-bit integer it was given; any value outside 1 to 9 flies as `bypass`.
    enum class TAircraftControllerType : std::int32_t {
        bypass = 0,
        helicopter_autolevel = 1,
        airplane_autolevel = 2,
        airplane_goto = 3,
        airplaned_goto = 4,
        airplane2_goto = 5,
        airplaned = 6,
        airplane_fast_autolevel = 7,
        basic_touch_control = 8,
        airplanep_goto = 9,
    };
    static constexpr std::array<std::string_view, 10> kTypeNames{
        "bypass",        "helicopter_autolevel",    "airplane_autolevel",
        "airplane_goto", "airplaned_goto",          "airplane2_goto",
        "airplaned",     "airplane_fast_autolevel", "basic_touch_control",
        "airplanep_goto"};
    /// The type named by a mode name or its number ("3", "airplane_goto"); false for anything else.
    static bool parseType(std::string_view text, TAircraftControllerType& type);

    /// The pointer as the pointer modes read it: pixels, x right, y up, and the screen size.
    struct Pointer {
        engine::Vector2 position{};
        engine::Vector2 screen{1280, 720};
        bool button{false};
    };

    void fields(engine::FieldVisitor& visitor) override;
    [[nodiscard]] int executionOrder() const override { return -100; }
    void start() override;
    void fixedUpdate() override;

    /// One controller step with the given pointer (the physics step passes the engine's pointer).
    void step(const Pointer& pointer);

    engine::Ref<GAircraft> aircraft;
    TAircraftControllerType type{TAircraftControllerType::bypass};
    engine::NodeReference target;
    std::string targetNodeName{"Write here the Target Node Name"};
    float pitchLimit{25};
    float pitchMultiplier{2};
    float yawLimit{55};
    float yawMultiplier{1.5f};
    float rollLimit{45};
    float auto_ailerons{0};
    float auto_ailerons_filtered{0};
    float auto_ailerons_filter_coeficient{0.01f};
    float auto_elevator{0};
    float auto_elevator_filtered{0};
    float auto_elevator_filter_coeficient{0.01f};
    float auto_rudder{0};
    float auto_rudder_filtered{0};
    float auto_rudder_filter_coeficient{0.01f};
    float auto_rudder_target{0};
    float auto_throttle{0};
    float auto_throttle_filtered{0};
    float auto_throttle_filter_coeficient{0.01f};
    float auto_throttle_target{0};

    // ---- What the last step computed (for the status line, tools and tests).
    float lastBearing{0};
    float lastElevation{0};
    engine::Vector3 lastAttitude{}; ///< the mode's working angles, (0, 0, 0) when it computed none
    /// The last status line composed (empty while there is no text element to show it).
    [[nodiscard]] const std::string& statusText() const { return m_status; }

    /// The status line for given values, numbers written the same way under every locale.
    [[nodiscard]] static std::string composeStatus(float bearing, float elevation,
                                                   const engine::Vector3& attitude, float ailerons,
                                                   float elevator, float rudderTarget);

  private:
    void targetGeometry(const engine::Vector3& d);
    void headingHold(float yaw, float keep);
    void heightHold(float y);
    void throttleCommand(float y);
    void filterAll();
    void goTo();
    void pointerSteer(float x, float y, bool fast);
    void writeStatus();

    bool m_warned{false};
    std::string m_status;
};

} // namespace kex
