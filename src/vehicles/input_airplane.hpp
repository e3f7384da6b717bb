#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

namespace kex {

class GAircraft;
class GSCameraAux;

/// The airplane's on-screen buttons: each press and release sets one of the aircraft's key flags.
class InputAirplane : public engine::Behaviour {
    ENGINE_COMPONENT(InputAirplane)
  public:
    engine::Ref<GAircraft> gair;

    void start() override;
    /// 1 W, 2 A, 3 S (also the camera auxiliary's Y), 4 D, 5 start; other keys do nothing.
    void InputButtonPressed(int key) { set(key, true); }
    void InputButtonreleased(int key) { set(key, false); }

  private:
    void set(int key, bool pressed);
};

} // namespace kex
