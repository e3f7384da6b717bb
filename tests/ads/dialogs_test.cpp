/*
 * Tests the dialogs that the ads manager puts up, with no game scene: a manager, a scripted
 * network, a dialog template and a bare canvas are enough. A test opens a dialog through the
 * manager, finds it by name among the canvas's children and, where an answer matters, calls the
 * button's handler directly. It then checks the layout, the stored profile, the opened addresses
 * or the log. A closed dialog may remain a child until the next frame, so tests step before they
 * expect its object to be gone.
 */
#include "ads/ads_manager.hpp"
#include "ads/ads_templates.hpp"
#include "ads/dialog_box.hpp"
#include "game/base/profile_store.hpp"
#include "platform/app/open_url.hpp"
#include "platform/application.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "support/scripted_mediation.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

// The button must have a Text beneath it, which holds its caption.
std::string label(engine::Button& b) {
    return b.gameObject().getComponentInChildren<engine::Text>(true)->text();
}
// Reads the anchored position, the terms in which offsets such as kPositiveX are given.
float x(engine::Component& c) {
    return engine::RectTransform::of(c.gameObject()).anchoredPosition().x;
}
float y(engine::Component& c) {
    return engine::RectTransform::of(c.gameObject()).anchoredPosition().y;
}

class DialogTest : public ::testing::Test {
  protected:
    // Opened addresses are kept outside the runtime and would carry over from one test to the
    // next, so they are cleared along with the profile. The canvas is set by hand because no scene
    // supplies one; without it a dialog goes to the root with a warning.
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        engine::Application::clearOpenedURLs();
        manager = &GameObject::create("AdsManager").addComponent<AdsManager>();
        manager->setMediation(network);
        manager->DialogBox = makeDialogBoxTemplate();
        canvas = &GameObject::create("Canvas");
        manager->SetCanvas(canvas);
        runtime.step(0.02f);
    }

    // Returns null when no live dialog has that name. One that is being destroyed can still be a
    // child and is skipped, so a closed dialog is not mistaken for a newly opened one of the same
    // name.
    DialogBox* dialog(const std::string& name) {
        for (int i = 0; i < canvas->transform().childCount(); ++i) {
            GameObject& go = *canvas->child(i);
            if (go.name() == name && !go.isDestroying()) {
                return go.getComponent<DialogBox>();
            }
        }
        return nullptr;
    }

    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
    AdsManager* manager{nullptr};
    GameObject* canvas{nullptr};
};

TEST_F(DialogTest, ShowPopUpPicksItsFormFromWhatItIsGiven) {
    struct Case {
        const char* negative;
        const char* instruction;
        bool negativeShown;
        bool instructionShown;
        float positiveX;
    };
    // The second button needs both its caption and a body text: with "No" and an empty instruction
    // it stays hidden. When it shows, the positive button moves aside to kPositiveX; when it does
    // not, the positive button is centred at x 0.
    const Case cases[] = {
        {"No", "Body", true, true, DialogBox::kPositiveX},
        {"", "Body", false, true, 0.0f},
        {"No", "", false, false, 0.0f},
        {"", "", false, false, 0.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Earlier dialogs stay on the canvas, so each row uses a name of its own, PopUp0 to
        // PopUp3, and dialog() finds the right one.
        const std::string name = "PopUp" + std::to_string(n++);
        SCOPED_TRACE(name);
        manager->ShowPopUp(name, "Heading", "Ok", c.negative, c.instruction, nullptr);
        DialogBox* box = dialog(name);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->headingText->text(), "Heading");
        EXPECT_EQ(label(*box->positiveButton), "Ok");
        EXPECT_EQ(box->negativeButton->gameObject().activeSelf(), c.negativeShown);
        EXPECT_EQ(box->instructionText->gameObject().activeSelf(), c.instructionShown);
        if (c.instructionShown) {
            EXPECT_EQ(box->instructionText->text(), c.instruction);
        }
        if (c.negativeShown) {
            EXPECT_EQ(label(*box->negativeButton), c.negative);
            EXPECT_EQ(x(*box->negativeButton), DialogBox::kNegativeX);
            EXPECT_FALSE(box->bottomLineText->gameObject().activeSelf());
        }
        EXPECT_FALSE(box->displayImage->gameObject().activeSelf()) << "no picture";
        EXPECT_EQ(x(*box->positiveButton), c.positiveX);
        EXPECT_EQ(y(*box->positiveButton), -130.0f) << "y is kept";
        EXPECT_EQ(x(*box->headingText), 0.0f);
        EXPECT_EQ(y(*box->headingText), 170.0f);
    }
}

TEST_F(DialogTest, RateUsAnswers) {
    // The identifier is appended to the store address, so the link expected below ends in it.
    engine::Application::setIdentifier("city.kex.game");
    manager->ShowRateUsPopUp();
    ASSERT_NE(dialog("RateUsPopUp"), nullptr);
    dialog("RateUsPopUp")->NegativeButtonCallBack();
    EXPECT_TRUE(ProfileStore::instance().list().empty()) << "No writes nothing";
    runtime.step(0.02f);
    EXPECT_EQ(dialog("RateUsPopUp"), nullptr);

    manager->ShowRateUsPopUp();
    dialog("RateUsPopUp")->PositiveButtonCallBack();
    EXPECT_EQ(ProfileStore::instance().readString("RateUsClicked"), "true");
    EXPECT_EQ(engine::Application::openedURLs(),
              std::vector<std::string>{manager->storeAppDetailsUrl + "city.kex.game"});
    runtime.step(0.02f);

    // Capturing starts here, so the count covers just the third request, which the stored
    // RateUsClicked value turns away.
    engine::LogCapture log;
    manager->ShowRateUsPopUp();
    EXPECT_EQ(dialog("RateUsPopUp"), nullptr);
    EXPECT_EQ(log.count("User has rated this app, No need to show this pop up any more"), 1);
}

TEST_F(DialogTest, AgeAnswersRecordConsentOnlyForYes) {
    engine::LogCapture log;
    manager->ShowAgePopUp();
    DialogBox* age = dialog("AgePopUp");
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->headingText->text(), "Age Verification");
    EXPECT_EQ(age->instructionText->text(), "Are you under 16?");
    age->NegativeButtonCallBack();
    EXPECT_TRUE(ProfileStore::instance().list().empty());
    runtime.step(0.02f);

    // No recorded nothing, so the question can be put again, this time through AskConsent, which
    // opens the same dialog.
    manager->AskConsent();
    dialog("AgePopUp")->PositiveButtonCallBack();
    // Yes means under 16 and is stored as a refusal that has been received: UserConsent is False
    // while ConsentReceived is true.
    EXPECT_EQ(ProfileStore::instance().readString("UserConsent"), "False");
    EXPECT_EQ(ProfileStore::instance().readString("ConsentReceived"), "true");
    EXPECT_EQ(log.count("Consent Received"), 1);
    EXPECT_EQ(network->count("setConsent false"), 1) << "the under-16 answer reaches the network";
}

TEST_F(DialogTest, IPPermissionIsAskedUntilGranted) {
    manager->ShowIPPermissionPopUp();
    ASSERT_NE(dialog("IPPermission"), nullptr);
    dialog("IPPermission")->PositiveButtonCallBack();
    EXPECT_TRUE(ProfileStore::instance().list().empty()) << "the dialog's answers record nothing";
    // The permission is recorded by this separate call and not by the dialog's buttons. Once it is
    // stored, the dialog no longer opens.
    manager->IPPermissionResult(true);
    EXPECT_EQ(ProfileStore::instance().readString("IPPermission"), "true");
    EXPECT_EQ(ProfileStore::instance().readString("PermissionGranted"), "true");
    runtime.step(0.02f);
    engine::LogCapture log;
    manager->ShowIPPermissionPopUp();
    EXPECT_EQ(dialog("IPPermission"), nullptr);
    EXPECT_EQ(log.count("IPPermission has been set, No need to show this pop up any more"), 1);
}

TEST_F(DialogTest, APressedAutoDestroyDialogIsDestroyedOnce) {
    // Replaces the fixture's template with one whose dialogs destroy themselves 2 s after they
    // start.
    manager->DialogBox = makeDialogBoxTemplate(true);
    manager->ShowPopUp("Notice", "Saved", "Ok", "", "", nullptr);
    DialogBox* box = dialog("Notice");
    ASSERT_NE(box, nullptr);
    runtime.step(0.02f);
    const engine::Ref<GameObject> go(&box->gameObject());
    // Two presses within one frame, as in a quick double tap: the second reaches a dialog that is
    // already on its way out.
    box->PositiveButtonCallBack();
    box->PositiveButtonCallBack();
    runtime.step(0.02f);
    EXPECT_EQ(go.get(), nullptr);
    // 150 frames of 0.02 s make 3 s, so the timer's moment passes with the pressed dialog already
    // gone.
    for (int i = 0; i < 150; ++i) {
        runtime.step(0.02f); // past the 2 s auto-destroy
    }

    manager->ShowPopUp("Notice", "Saved", "Ok", "", "", nullptr);
    const engine::Ref<GameObject> untouched(&dialog("Notice")->gameObject());
    // 110 frames of 0.02 s make 2.2 s, just past the limit, with no button pressed.
    for (int i = 0; i < 110; ++i) {
        runtime.step(0.02f);
    }
    EXPECT_EQ(untouched.get(), nullptr) << "gone 2 s after its start";
}

TEST_F(DialogTest, ADialogWhoseCanvasIsGoneGoesToTheRootWithOneWarning) {
    // The manager is not told that its canvas goes away, so the next dialog it opens has to find
    // that out.
    engine::Object::destroy(*canvas);
    runtime.step(0.02f);
    engine::LogCapture log;
    GameObject* go = manager->ShowPopUp("Lost", "Heading", "Ok", "No", "Body", nullptr);
    ASSERT_NE(go, nullptr);
    // No parent means the dialog stands at the root: it is still created, not dropped.
    EXPECT_EQ(go->transform().parent(), nullptr);
    EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
}

} // namespace
} // namespace kex
