/*
 * Fills in a pop-up and turns its answer into an action. A SetPopUpDetails() overload names the
 * object and arranges its parts, start() connects the buttons, and the first press acts and then
 * destroys the dialog. The object's name decides what a press does, so renaming a dialog after it
 * is filled changes its behaviour; a name without a branch simply closes.
 */
#include "ads/dialog_box.hpp"

#include "ads/ads_manager.hpp"
#include "game/base/profile_keys.hpp"
#include "game/base/profile_store.hpp"
#include "platform/app/open_url.hpp"
#include "platform/application.hpp"
#include "platform/game_object.hpp"
#include "platform/registry.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"

namespace kex {

namespace {

void moveX(engine::Component* c, float x) {
    if (c == nullptr) {
        return;
    }
    engine::RectTransform& rt = engine::RectTransform::of(c->gameObject());
    rt.setAnchoredPosition({x, rt.anchoredPosition().y});
}

void hide(engine::Component* c) {
    if (c != nullptr) {
        c->gameObject().setActive(false);
    }
}

void setText(engine::Text* text, std::string_view value) {
    if (text != nullptr) {
        text->setText(std::string(value));
    }
}

void setLabel(engine::Button* button, std::string_view value) {
    if (button != nullptr) {
        setText(button->gameObject().getComponentInChildren<engine::Text>(true), value);
    }
}

} // namespace

void DialogBox::fields(engine::FieldVisitor& visitor) {
    visitor.field("autoDestroy", autoDestroy);
    visitor.field("hasBottomLine", hasBottomLine);
}

void DialogBox::start() {
    if (positiveButton) {
        positiveButton->onClick().addListener([this] { PositiveButtonCallBack(); });
    }
    if (negativeButton) {
        negativeButton->onClick().addListener([this] { NegativeButtonCallBack(); });
    }
    if (autoDestroy) {
        engine::Object::destroy(gameObject(), kAutoDestroySeconds);
    }
}

// With a picture the template's layout is kept; without one the picture is hidden and the texts
// move to x = 0. A later call does not put hidden or moved parts back, so fill each dialog once.
void DialogBox::nameAndHeading(std::string_view popUpName, std::string_view heading,
                               const std::shared_ptr<engine::Sprite>& image) {
    gameObject().setName(std::string(popUpName));
    setText(headingText.get(), heading);
    if (image) {
        if (displayImage) {
            displayImage->setOverrideSprite(image);
            displayImage->setNativeSize();
        }
        return;
    }
    hide(displayImage.get());
    moveX(instructionText.get(), 0.0f);
    moveX(headingText.get(), 0.0f);
    moveX(positiveButton.get(), kPositiveX);
    moveX(negativeButton.get(), kNegativeX);
}

// Must run after nameAndHeading(), which without a picture puts the positive button at kPositiveX;
// the move to 0 here has to come last.
void DialogBox::oneButton(std::string_view positiveButtonText) {
    hide(negativeButton.get());
    moveX(positiveButton.get(), 0.0f);
    setLabel(positiveButton.get(), positiveButtonText);
}

void DialogBox::SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                                std::string_view positiveButtonText, std::string_view negativeButtonText,
                                std::string_view instruction, std::shared_ptr<engine::Sprite> image,
                                std::string_view bottomLine) {
    nameAndHeading(popUpName, heading, image);
    setText(instructionText.get(), instruction);
    // When hasBottomLine is off, the bottomLine argument is ignored and its object is hidden.
    if (hasBottomLine) {
        setText(bottomLineText.get(), bottomLine);
    } else {
        hide(bottomLineText.get());
    }
    setLabel(positiveButton.get(), positiveButtonText);
    setLabel(negativeButton.get(), negativeButtonText);
}

void DialogBox::SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                                std::string_view positiveButtonText, std::string_view instruction,
                                std::shared_ptr<engine::Sprite> image) {
    nameAndHeading(popUpName, heading, image);
    setText(instructionText.get(), instruction);
    oneButton(positiveButtonText);
}

void DialogBox::SetPopUpDetails(std::string_view popUpName, std::string_view heading,
                                std::string_view positiveButtonText, std::shared_ptr<engine::Sprite> image) {
    nameAndHeading(popUpName, heading, image);
    hide(instructionText.get());
    oneButton(positiveButtonText);
}

void DialogBox::PositiveButtonCallBack() {
    if (m_answered) {
        return;
    }
    // Set before acting and shared by both buttons, so a second press on either one does nothing
    // while the dialog is going away.
    m_answered = true;
    const std::string& name = gameObject().name();
    AdsManager* ads = AdsManager::Instance.get();
    if (name == "RateUsPopUp") {
        const std::string base =
            ads != nullptr ? ads->storeAppDetailsUrl : std::string(AdsManager::kDefaultStoreAppDetailsUrl);
        // The identifier is appended as it is, so a configured address has to end where the value
        // belongs, as the default does with "id=".
        engine::Application::openURL(base + engine::Application::identifier());
        ProfileStore::instance().writeString(ProfileKeys::kRateUsClicked, "true");
    } else if (name == "AgePopUp" && ads != nullptr) {
        ads->SetConsent(false);
    } else if (name == "Consent" && ads != nullptr) {
        ads->SetConsent(true);
    }
    close();
}

// "RateUsPopUp" has no branch here: declining writes nothing to the profile, so kRateUsClicked is
// left as it was.
void DialogBox::NegativeButtonCallBack() {
    if (m_answered) {
        return;
    }
    m_answered = true;
    const std::string& name = gameObject().name();
    AdsManager* ads = AdsManager::Instance.get();
    if (name == "AgePopUp" && ads != nullptr) {
        ads->ShowConsentPopUp();
    } else if (name == "Consent" && ads != nullptr) {
        ads->SetConsent(false);
    }
    close();
}

void DialogBox::close() {
    engine::Object::destroy(gameObject());
}

} // namespace kex
