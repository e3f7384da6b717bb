#pragma once

#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

namespace engine {
class Transform;
}

namespace kex {

/// Looks around by dragging a finger on the right part of the screen: yaw from horizontal drags, pitch
/// from vertical ones, each within its limits, with a camera kick that decays.
class CustomTouchPad : public engine::Behaviour {
    ENGINE_COMPONENT(CustomTouchPad)
  public:
    engine::Ref<engine::Transform> xRotateObject;
    float xSensitivity{1.0f};
    float xMinimum{-360.0f};
    float xMaximum{360.0f};
    float xRotation{0.0f};
    float rotationXtemp{0.0f};
    engine::Ref<engine::Transform> yRotateObject;
    float ySensitivity{1.0f};
    float yMinimum{-60.0f};
    float yMaximum{60.0f};
    float yRotation{0.0f};
    float yRotationTemp{0.0f};
    engine::Ref<engine::Transform> tempTransform;
    /// Screen pixels with y measured from the top.
    engine::Vector2 controllerPositionTemp{};
    engine::Vector2 controllerPositionNext{};
    int dir{1};
    float editorTestingSpeed{3.0f};
    engine::Quaternion originalRotation{};
    float stunY{0.0f};
    bool isTouch{false};
    int index{-1};

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;
    void update() override;

    /// Both sensitivities from the profile's "MouseSensitivity".
    void UpdateSensitivity();
    void TouchStart(bool isTrue) { isTouch = isTrue; }
    void Stun(float val) { stunY = val; }
    [[nodiscard]] static float ClampAngle(float angle, float min, float max);

  private:
    /// Tracks touch i from here on; the next frame measures drags from this point.
    void anchorOn(int i);
    bool m_warnedSensitivity{false};
};

} // namespace kex
