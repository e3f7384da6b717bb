#pragma once

#include "platform/fwd.hpp"
#include "platform/object.hpp"
#include "platform/ui/event.hpp"
#include "platform/ui/selectable.hpp"

#include <cstdint>

namespace engine {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between a minimum and a maximum, set by code or by pressing and dragging along the
/// slider. The value is always kept within minValue..maxValue (and whole with wholeNumbers); the
/// value-changed listeners hear every change.
class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    ENGINE_COMPONENT(Slider)
  public:
    Slider() = default;

    [[nodiscard]] float minValue() const { return m_minValue; }
    void setMinValue(float v);
    [[nodiscard]] float maxValue() const { return m_maxValue; }
    void setMaxValue(float v);
    [[nodiscard]] bool wholeNumbers() const { return m_wholeNumbers; }
    void setWholeNumbers(bool v);
    [[nodiscard]] float value() const { return m_value; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    /// The value as a fraction of the range, 0..1.
    [[nodiscard]] float normalizedValue() const;
    void setNormalizedValue(float v);
    [[nodiscard]] SliderDirection direction() const { return m_direction; }
    void setDirection(SliderDirection d);
    [[nodiscard]] Event<float>& onValueChanged() { return m_onValueChanged; }

    /// The bar that grows with the value (its anchors follow it) and the knob placed at it.
    void setFillRect(RectTransform* rect);
    void setHandleRect(RectTransform* rect);
    [[nodiscard]] RectTransform* fillRect() const { return m_fillRect.get(); }
    [[nodiscard]] RectTransform* handleRect() const { return m_handleRect.get(); }

    void onPointerDown(const PointerEventData& eventData) override;
    void onDrag(const PointerEventData& eventData) override;
    void onInitializePotentialDrag(PointerEventData& eventData) override;
    void fields(FieldVisitor& visitor) override;

  private:
    void set(float v, bool notify);
    [[nodiscard]] float clampValue(float v) const;
    void updateVisuals();
    void followPointer(const PointerEventData& eventData);

    float m_minValue{0.0f};
    float m_maxValue{1.0f};
    bool m_wholeNumbers{false};
    float m_value{0.0f};
    SliderDirection m_direction{SliderDirection::LeftToRight};
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    Event<float> m_onValueChanged;
};

} // namespace engine
