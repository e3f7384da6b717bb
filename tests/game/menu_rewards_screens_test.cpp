/*
 * Opens the built main menu in a runtime, presses its buttons with simulated pointer clicks and
 * checks what the guide and garage screens then show and save. SetUp must clear the saved profile
 * and register the components and scenes before open() loads the menu. After that the tests
 * alternate click() with run(), because pages, popups and panels need frames to reach their
 * resting values. The profile store is a shared instance, so cash written before the menu opens
 * can be compared with what a purchase leaves behind.
 */
#include "frontend/scroll_snap_rect_scroll_snap_rect.hpp"
#include "frontend/ui_pointer.hpp"
#include "frontend/ui_popup.hpp"
#include "game/base/profile_store.hpp"
#include "game/base/scene_names.hpp"
#include "game/game_components.hpp"
#include "game/game_scenes.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

/// The built main menu, clicked through the pointer as a player clicks it.
class MenuRewardsScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The store is a singleton that outlives a single test, so cash or paints left by an
        // earlier one would change the results here.
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        registerGameComponents();
        addGameScenes(runtime.scenes());
    }
    void open() {
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kMainMenu));
        run(1.0f);
    }
    // Falls back to the canvas when the path names nothing, so a wrong path is recorded as a
    // failure while the caller still gets a valid reference. It needs open() to have loaded the
    // menu first.
    GameObject& at(const std::string& path) {
        GameObject* go = ui::findPath(runtime, "MenuCanvas/" + path);
        EXPECT_NE(go, nullptr) << path;
        return go != nullptr ? *go : *ui::findPath(runtime, "MenuCanvas");
    }
    // pointerClick writes its report into the stream; the words "lands on" there mean that another
    // element took the click, which fails the test with the report as its message.
    void click(const std::string& path) {
        std::ostringstream out;
        ui::pointerClick(runtime, at(path), out, kFrame);
        EXPECT_EQ(out.str().find("lands on"), std::string::npos) << out.str();
    }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kFrame) {
            runtime.step(kFrame);
        }
    }

    engine::Runtime runtime;
};

TEST_F(MenuRewardsScreensTest, TheGuidePagesByButtonsAndTabsAndMarksThePage) {
    open();
    click("MainMenuScreen/GuideButton");
    auto* pager = at("GuideScreen/Pages").getComponent<ScrollSnapRectScrollSnapRect>();
    ASSERT_NE(pager, nullptr);
    ASSERT_TRUE(pager->_showPageSelection) << "one icon per page";
    auto& content = engine::RectTransform::of(at("GuideScreen/Pages/Content"));
    const auto icon = [&](const char* name) {
        return at(std::string("GuideScreen/PageIcons/") + name).getComponent<engine::Image>()->sprite();
    };
    struct Step {
        const char* button;
        int page;
    };
    // The repeated pages are the edge cases: Next on the last page stays at 2 and Prev on the
    // first stays at 0. The tabs jump straight to a page, as from 2 to 0.
    for (const Step& s : {Step{"NextButton", 1}, Step{"FlyingTab", 2}, Step{"NextButton", 2},
                          Step{"OnFootTab", 0}, Step{"PrevButton", 0}, Step{"DrivingTab", 1}}) {
        SCOPED_TRACE(s.button);
        click(std::string("GuideScreen/") + s.button);
        run(1.0f);
        EXPECT_EQ(pager->getCurrentPage(), s.page);
        // Pages are 1080 wide, so the content rests at 1080, 0 and -1080 for pages 0, 1 and 2. The
        // comparison is exact, so the slide must have ended on its target within the second.
        EXPECT_EQ(content.anchoredPosition().x, 1080.0f - 1080.0f * static_cast<float>(s.page));
        const char* names[] = {"OnFoot", "Driving", "Flying"};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(icon(names[i]), i == s.page ? pager->selectedPage : pager->unselectedPage) << names[i];
        }
    }
}

TEST_F(MenuRewardsScreensTest, APaintPurchaseIsAnnouncedOverTheFaderAndPaintsTheShownVehicle) {
    ProfileStore::instance().writeInt("TotalCash", 1000);
    open();
    GameObject* fader = GameObject::findWithTag("Fader");
    ASSERT_NE(fader, nullptr);
    auto* shade = fader->getComponent<engine::CanvasGroup>();
    EXPECT_EQ(shade->alpha(), 0.0f);
    EXPECT_FALSE(shade->blocksRaycasts()) << "the hidden fader lets clicks through";
    click("MainMenuScreen/GarageButton");
    click("GarageScreen/GarageMessage/OkButton");
    run(0.2f);
    EXPECT_FALSE(ui::interactable(at("GarageScreen/CarsPanel/Colours/Paint1"))) << "not owned yet";

    // Buying takes two clicks, the colour's button and then the confirmation; the cash going from
    // 1000 to 900 shows that this paint costs 100.
    click("GarageScreen/CarsPanel/Colours/BuyColour1");
    click("GarageScreen/GaragePopUp/YesButton");
    run(1.0f);
    EXPECT_EQ(ProfileStore::instance().readInt("TotalCash"), 900);
    EXPECT_EQ(ProfileStore::instance().readInt("Color_1"), 1);
    EXPECT_FALSE(at("GarageScreen/CarsPanel/Colours/BuyColour1").activeSelf());
    auto* notice = at("MessagePopup").getComponent<UIPopup>();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_FLOAT_EQ(notice->transform().localScale().x, 1.0f);
    EXPECT_EQ(shade->alpha(), 1.0f) << "the menu behind is shaded";
    EXPECT_TRUE(shade->blocksRaycasts());

    click("MessagePopup/Buttons/Button1");
    run(1.0f);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(shade->alpha(), 0.0f);
    EXPECT_FALSE(shade->blocksRaycasts());

    click("GarageScreen/CarsPanel/Colours/Paint1");
    // The expected colour is read from the paint button itself, so the check holds whatever tint
    // that button has.
    const engine::Color blue =
        at("GarageScreen/CarsPanel/Colours/Paint1").getComponent<engine::Image>()->color();
    EXPECT_EQ(at("GarageScreen/CarsPanel/Showroom/Vehicle0/Body").getComponent<engine::Image>()->color(),
              blue);
    EXPECT_EQ(ProfileStore::instance().readInt("SelectedVehicleColor"), 1);
    EXPECT_TRUE(at("GarageScreen/CarsPanel/PaintNotice").activeSelf()) << "the paint is said to be kept";
    run(2.0f);
    EXPECT_FALSE(at("GarageScreen/CarsPanel/PaintNotice").activeSelf()) << "and the notice goes by itself";
}

TEST_F(MenuRewardsScreensTest, EachVehiclesStatsSlideInWhenItIsShown) {
    open();
    click("MainMenuScreen/GarageButton");
    click("GarageScreen/GarageMessage/OkButton");
    struct Step {
        const char* arrow;
        int shown;
    };
    // The last step goes back to vehicle 1, so its panel has to slide in a second time and not
    // simply stay where it came to rest.
    for (const Step& step : {Step{"RightButton", 1}, Step{"RightButton", 2}, Step{"LeftButton", 1}}) {
        SCOPED_TRACE(step.arrow);
        const int shown = step.shown;
        click(std::string("GarageScreen/CarsPanel/") + step.arrow);
        auto& stats = engine::RectTransform::of(at("GarageScreen/CarsPanel/Stats" + std::to_string(shown)));
        // Read straight after the click, before run(), while the panel is still more than 50 units
        // right of its resting x of 400.
        EXPECT_GT(stats.anchoredPosition().x, 450.0f) << "still coming in";
        run(1.0f);
        EXPECT_NEAR(stats.anchoredPosition().x, 400.0f, 1e-3f);
        EXPECT_NEAR(stats.anchoredPosition().y, 110.0f, 1e-3f);
    }
}

} // namespace
} // namespace kex
