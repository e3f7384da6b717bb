#pragma once

#include "platform/component.hpp"
#include "platform/fwd.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kex {

class FadeInOut;

enum class UIPopupType : std::int32_t {
    OneButtonPopup = 0,
    TwoButtonPopup = 1,
    ThreeButtonPopup = 2,
    LoadingPopup = 3,
};

/// The side a pop-up slides in from.
enum class PopupInEffects : std::int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

/// A button of a pop-up: its label and what a click does.
using PopupButton = std::pair<std::string, std::function<void()>>;

/// A general pop-up with a title, a text and up to three buttons (or none, while loading): scales in
/// and out with its canvas group's alpha, over the screen fader tagged "Fader".
class UIPopup : public engine::Behaviour {
    ENGINE_COMPONENT(UIPopup)
  public:
    /// The tag of the full-screen fader the pop-up darkens the screen with.
    static constexpr const char* kFaderTag = "Fader";
    /// How far off its place a slide-in starts, in canvas units, and how long it takes.
    static constexpr float kSlideDistanceX = 900.0f;
    static constexpr float kSlideDistanceY = 600.0f;
    static constexpr float kSlideSeconds = 0.3f;

    bool visibility{true};
    bool isScaling{false};
    float targetScale{0.0f};
    float currentScale{0.0f};
    float currentVelocity{0.0f};
    float timeToScale{0.15f}; ///< seconds of game time
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> description;
    engine::Ref<engine::Text> button1Text;
    engine::Ref<engine::Text> button2Text;
    engine::Ref<engine::Text> button3Text;
    engine::Ref<engine::Button> button1;
    engine::Ref<engine::Button> button2;
    engine::Ref<engine::Button> button3;
    engine::Ref<engine::GameObject> buttons;
    engine::Ref<FadeInOut> fade;

    void fields(engine::FieldVisitor& visitor) override;
    /// Finds the parts by child name and the fader by its tag.
    void awake() override;
    void update() override;

    [[nodiscard]] bool isVisible() const { return visibility; }
    /// Scales the pop-up in (true) or out (false).
    void isVisible(bool v);
    /// Fills and shows the pop-up; one pair per button of the type, none for LoadingPopup.
    void Show(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
              const std::vector<PopupButton>& buttonparams);
    /// The same, sliding in from a side of the screen.
    void Show(PopupInEffects effect, UIPopupType type, const std::string& titleText,
              const std::string& descriptionText, const std::vector<PopupButton>& buttonparams);
    /// Scales out and lifts the fader.
    void Dismiss();
    /// Hides the buttons and drops their listeners.
    void ResetPopup();

  private:
    void fill(UIPopupType type, const std::string& titleText, const std::string& descriptionText,
              const std::vector<PopupButton>& buttonparams);

    engine::Vector2 m_home{};
    bool m_homeKnown{false};
};

} // namespace kex
