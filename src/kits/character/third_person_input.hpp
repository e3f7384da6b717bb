#pragma once

#include "platform/component.hpp"

#include <string>

namespace kit {

/// The player's on-foot input, read once a frame before the controller: "Horizontal" and "Vertical"
/// (keys, host axes or an on-screen stick's virtual axes of those names), run, jump, crouch, and the
/// action, attack and aim buttons. A button with an empty name is read from its key (crouch C, action E).
/// Disabled or locked, everything reads as released and zero.
class ThirdPersonInput : public engine::Behaviour {
    ENGINE_COMPONENT(ThirdPersonInput)
  public:
    std::string horizontalAxis{"Horizontal"};
    std::string verticalAxis{"Vertical"};
    std::string runButton{"Fire3"};
    std::string jumpButton{"Jump"};
    std::string crouchButton;
    std::string actionButton;
    std::string attackButton{"Fire1"};
    std::string aimButton{"Fire2"};
    /// Locks the input while the component stays enabled (cut-scenes, seats, menus).
    bool inputLocked{false};

    void fields(engine::FieldVisitor& visitor) override;
    /// Reads before the controller in the same frame.
    [[nodiscard]] int executionOrder() const override { return -50; }
    void update() override;
    void onDisable() override;

    [[nodiscard]] float horizontal() const { return m_horizontal; } ///< -1..1
    [[nodiscard]] float vertical() const { return m_vertical; }     ///< -1..1
    [[nodiscard]] bool run() const { return m_run; }
    [[nodiscard]] bool jump() const { return m_jump; } ///< went down this frame
    [[nodiscard]] bool crouch() const { return m_crouch; }
    [[nodiscard]] bool action() const { return m_action; } ///< went down this frame
    [[nodiscard]] bool attack() const { return m_attack; }
    [[nodiscard]] bool aim() const { return m_aim; }
    /// Enabled and not locked.
    [[nodiscard]] bool live() const { return isActiveAndEnabled() && !inputLocked; }

  private:
    void clear();
    float m_horizontal{0};
    float m_vertical{0};
    bool m_run{false};
    bool m_jump{false};
    bool m_crouch{false};
    bool m_action{false};
    bool m_attack{false};
    bool m_aim{false};
};

} // namespace kit
