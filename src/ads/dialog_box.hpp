#pragma once

#include "platform/component.hpp"
#include "platform/object.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
class Image;
class Sprite;
class Text;
} // namespace engine

namespace kex {

/// The modal dialog of every pop-up (rate-us, age, IP permission). Its identity is its object's name,
/// which the button handlers dispatch on; a button press answers once and removes the dialog.
class DialogBox : public engine::Behaviour {
    ENGINE_COMPONENT(DialogBox)
  public:
    engine::Ref<engine::Text> headingText;
    engine::Ref<engine::Text> instructionText;
    engine::Ref<engine::Text> bottomLineText;
    engine::Ref<engine::Image> displayImage;
    engine::Ref<engine::Button> positiveButton;
    engine::Ref<engine::Button> negativeButton;
    /// Remove the dialog 2 seconds after it starts.
    bool autoDestroy{false};
    bool hasBottomLine{false};

    static constexpr float kAutoDestroySeconds = 2.0f;
    /// Where the buttons go when there is no picture, or only one button.
    static constexpr float kPositiveX = -150.0f;
    static constexpr float kNegativeX = 150.0f;

    void fields(engine::FieldVisitor& visitor) override;
    void start() override;

    void SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                         std::string_view positiveButtonText, std::string_view negativeButtonText,
                         std::string_view instruction, std::shared_ptr<engine::Sprite> image,
                         std::string_view bottomLine);
    /// One button, with an instruction.
    void SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                         std::string_view positiveButtonText, std::string_view instruction,
                         std::shared_ptr<engine::Sprite> image);
    /// One button, no instruction.
    void SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                         std::string_view positiveButtonText, std::shared_ptr<engine::Sprite> image);

    void PositiveButtonCallBack();
    void NegativeButtonCallBack();

  private:
    void nameAndHeading(std::string_view popUpName, std::string_view heading,
                        const std::shared_ptr<engine::Sprite>& image);
    void oneButton(std::string_view positiveButtonText);
    void close();

    bool m_answered{false};
};

} // namespace kex
