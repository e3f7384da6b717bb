#pragma once

#include "platform/component.hpp"
#include "platform/coroutine.hpp"
#include "platform/node_reference.hpp"

#include <vector>

namespace kex {

/// A trigger beside a parked airplane: offers the drive-airplane button while the player stands in it,
/// and boards or leaves by swapping the on-foot objects for the flying ones behind the HUD's fader.
class PlayerDetect : public engine::Behaviour {
    ENGINE_COMPONENT(PlayerDetect)
  public:
    static constexpr float kSwapAfterSeconds = 1.0f;   ///< behind the fader, before the swap
    static constexpr float kRevealAfterSeconds = 2.0f; ///< after the swap, before the fader goes

    /// Switched off while flying.
    std::vector<engine::NodeReference> DeactiveObjects;
    /// Switched on while flying; the second is put back here when the player gets off.
    std::vector<engine::NodeReference> ActiveObjects;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    /// Bound to the drive-airplane button.
    void DriveAirplane();
    /// Bound to the flying airplane's get-off control.
    void GetOffAirplane();

  private:
    engine::Coroutine boarding();
    engine::Coroutine leaving();
};

} // namespace kex
