/*
 * Tests a scroll view that comes to rest on whole pages. The build helper creates the view, its
 * pages and optional icons, adds the snapping component and runs one frame so that it starts.
 * Tests then change page by call, button or simulated finger, let the movement finish and compare
 * the content position and the page number. Positions are compared exactly, because landing near a
 * page is not enough. Page numbers change when a move is requested, while the content gets there
 * over later frames.
 */
#include "ads/ads_manager.hpp"
#include "frontend/scroll_snap_rect_scroll_snap_rect.hpp"
#include "platform/log.hpp"
#include "platform/render/sprite.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "support/ui_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

/// Pages 1080 units wide: page i shows when the content sits at 1080 − 1080 i.
float pageX(int i) {
    // Page 0 gives 1080, page 1 gives 0 and page 2 gives −1080. The middle page of three sits at
    // the centre, and each step forward moves the content left by one view width.
    return 1080.0f - 1080.0f * static_cast<float>(i);
}

/// A 1080 × 600 scroll view in the middle of the screen, paging horizontally through three pages, with
/// an optional row of indicator icons.
class ScrollSnapTest : public kextest::UiScene {
  protected:
    // Can be called again within a test, which is how the loops get a fresh view for each case.
    // Every parameter after the icons has a default; empty icons, null buttons and an empty
    // function mean that the part is left out.
    void build(int pages, const std::vector<std::string>& icons, bool sprites = true,
               GameObject* next = nullptr, GameObject* prev = nullptr,
               const std::function<void(engine::ScrollRect&)>& directions = {}) {
        if (view != nullptr) {
            GameObject::destroy(view);
            if (row != nullptr) {
                GameObject::destroy(row);
            }
            // The old objects are given a frame to disappear before new ones with the same names
            // are created. The row pointer is cleared as well, since the next build may have no
            // icons to replace it.
            runtime.step(kFrame);
            row = nullptr;
        }
        view = &GameObject::create("Scroller");
        view->transform().setParent(&canvas.transform(), false);
        RectTransform::of(*view).setSizeDelta({1080, 600});
        view->addComponent<engine::Image>();
        scroll = &view->addComponent<engine::ScrollRect>();
        GameObject& c = element("Content", *view, {}, {1080, 600});
        content = &RectTransform::of(c);
        content->setAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
        for (int i = 0; i < pages; ++i) {
            // Pages are smaller than the view, 1000 by 500 against 1080 by 600. The expected
            // distances of 1080 and 600 therefore show that spacing follows the view, not the
            // page.
            element("Page" + std::to_string(i), c, {}, {1000, 500}).addComponent<engine::Image>();
        }
        scroll->setContent(content);
        scroll->setVertical(false);
        // With inertia off and movement unrestricted, the scroll view neither glides on nor pulls
        // the content back, so where it ends up is decided by the snapping component.
        scroll->inertia = false;
        scroll->setMovementType(engine::MovementType::Unrestricted);
        if (directions) {
            // Runs after the defaults so that it can override them, after the content is set
            // because one test changes its anchors, and before the snapping component exists.
            directions(*scroll);
        }
        // The fields below are assigned after the component is added but before the step that ends
        // this helper, which is when it reads them.
        snap = &view->addComponent<ScrollSnapRectScrollSnapRect>();
        if (!icons.empty()) {
            row = &element("Icons", canvas, {0, -330}, {300, 40});
            for (std::size_t i = 0; i < icons.size(); ++i) {
                // Icons are 100 apart, at −100, 0 and 100 for three names. Their names are what
                // OpenScreenName looks up.
                element(icons[i], *row, {-100.0f + 100.0f * static_cast<float>(i), 0}, {30, 30})
                    .addComponent<engine::Image>();
            }
            snap->pageSelectionIcons = &row->transform();
        }
        if (sprites) {
            // Two separate sprite objects, so comparing pointers is enough to tell a marked icon
            // from an unmarked one.
            snap->selectedPage = std::make_shared<engine::Sprite>();
            snap->unselectedPage = std::make_shared<engine::Sprite>();
        }
        snap->nextButton = next;
        snap->prevButton = prev;
        runtime.step(kFrame);
    }

    /// A finger that crosses the drag threshold, then travels by travel (negative: leftwards) in the
    /// given seconds of real time, and lifts.
    void swipe(float travel, float seconds, float fromX = 0.0f) {
        // The first 20 units go left whatever the direction of the swipe, so travel counts from
        // the start of the drag. For travel −90 the finger ends 110 from where it touched.
        input.beginTouch(0, screen(fromX, 0));
        runtime.step(kFrame);
        input.moveTouch(0, screen(fromX - 20.0f, 0)); // the drag starts here
        runtime.step(kFrame);
        // One frame is held back for the step that lifts the finger. At 60 frames a second, 0.2 s
        // gives 12 − 1 = 11 moves, and 0.4 s gives 23.
        const int frames = static_cast<int>(std::lround(seconds / kFrame)) - 1;
        for (int i = 1; i <= frames; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(frames);
            input.moveTouch(0, screen(fromX - 20.0f + travel * k, 0));
            runtime.step(kFrame);
        }
        input.endTouch(0);
        runtime.step(kFrame);
    }

    // A fixed number of frames instead of waiting for the movement to end, so a slide that never
    // finished would show up as a failed check and not as an endless loop.
    void settle() {
        for (int i = 0; i < 180; ++i) {
            runtime.step(kFrame);
        }
    }

    [[nodiscard]] Vector2 at() const { return content->anchoredPosition(); }

    // Plain pointers to objects the helper created. They are valid until the next build, which
    // destroys the view and replaces them.
    GameObject* view{nullptr};
    GameObject* row{nullptr};
    engine::ScrollRect* scroll{nullptr};
    RectTransform* content{nullptr};
    ScrollSnapRectScrollSnapRect* snap{nullptr};
};

TEST_F(ScrollSnapTest, LaysPagesOutOneViewApartAndLandsOnThemExactly) {
    build(3, {}, false);
    ASSERT_EQ(snap->_pageCount, 3);
    // The upper limit for a quick swipe is one view length along the paging axis: 1080 here, and
    // 600 in the vertical test.
    EXPECT_EQ(snap->_fastSwipeThresholdMaxLimit, 1080);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(snap->_pagePositions[static_cast<std::size_t>(i)], (Vector2{pageX(i), 0.0f})) << i;
    }
    EXPECT_EQ(at(), (Vector2{pageX(0), 0.0f})) << "the starting page shows at once";

    struct Step {
        // A plain function pointer, which the lambdas in the table can convert to because they
        // capture nothing.
        void (*move)(ScrollSnapRectScrollSnapRect&);
        int page;
        const char* why;
    };
    // The rows build on each other: starting from page 0 the sequence is 1, 2, 2, 0, 0, 2.
    // Changing the order or removing one changes what the later ones expect.
    const Step steps[] = {
        {[](ScrollSnapRectScrollSnapRect& s) { s.NextScreen(); }, 1, "next"},
        {[](ScrollSnapRectScrollSnapRect& s) { s.NextScreen(); }, 2, "next again"},
        {[](ScrollSnapRectScrollSnapRect& s) { s.NextScreen(); }, 2, "next on the last page stays"},
        {[](ScrollSnapRectScrollSnapRect& s) { s.OpenScreen(-4); }, 0, "a page before the first clamps"},
        {[](ScrollSnapRectScrollSnapRect& s) { s.PreviousScreen(); }, 0, "previous on the first stays"},
        {[](ScrollSnapRectScrollSnapRect& s) { s.OpenScreen(9); }, 2, "a page past the last clamps"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.why);
        step.move(*snap);
        // Checked before the movement has had a single frame, so the page number must change at
        // the request.
        EXPECT_EQ(snap->getCurrentPage(), step.page);
        settle();
        EXPECT_FALSE(snap->_lerp);
        EXPECT_EQ(at(), (Vector2{pageX(step.page), 0.0f})) << "exactly on the page, not near it";
        EXPECT_EQ(scroll->velocity(), (Vector2{})) << "the view does not glide on";
    }
}

// A swipe flips one page if it is long enough, quick enough and no longer than a page; otherwise
// the nearest page wins.
TEST_F(ScrollSnapTest, ASwipeFlipsOnePageOnlyWhenShortFastAndWithinAPage) {
    struct Case {
        float travel;  ///< finger travel after the drag began, negative leftwards
        float seconds; ///< real time the drag lasted
        int page;      ///< where it settles, from page 0 (page 1 for rightward swipes)
        const char* why;
    };
    // A travel of 150 is far below half a page, 540, so only the flip rule can reach page 1. In
    // the last row the content goes from 1080 to about −620, which is 460 from page 2 and 620 from
    // page 1, so page 2 is nearest.
    const Case cases[] = {
        {-150.0f, 0.2f, 1, "150 pixels in 0.2 s flips to the next page"},
        {-150.0f, 0.4f, 0, "the same swipe in 0.4 s snaps back to the nearest"},
        {-90.0f, 0.2f, 0, "too short a swipe snaps to the nearest"},
        {150.0f, 0.2f, 0, "a fast swipe to the right flips back one page"},
        {-1700.0f, 0.2f, 2, "longer than a page: the nearest page, not one flip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        build(3, {}, false);
        if (c.travel > 0.0f) {
            // Page 0 has nothing before it, so a swipe to the right starts from page 1 to have a
            // page to flip back to.
            snap->SetPage(1);
        }
        // The long swipe begins at 500, near the right edge of the view at 540, so the touch still
        // lands on it.
        swipe(c.travel, c.seconds, c.travel < -1000.0f ? 500.0f : 0.0f);
        settle();
        EXPECT_EQ(snap->getCurrentPage(), c.page);
        EXPECT_EQ(at(), (Vector2{pageX(c.page), 0.0f}));
    }
}

TEST_F(ScrollSnapTest, PagesVerticallyWhenTheViewScrollsOnlyVertically) {
    engine::LogCapture log;
    build(3, {}, false, nullptr, nullptr, [](engine::ScrollRect& s) {
        s.setHorizontal(false);
        s.setVertical(true);
        // The anchors are turned to match the axis: stretched across the width and fixed at the
        // middle of the height.
        s.content()->setAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    });
    EXPECT_FALSE(snap->_horizontal);
    EXPECT_EQ(log.count(ScrollSnapRectScrollSnapRect::kDirectionWarning), 0);
    EXPECT_EQ(snap->_fastSwipeThresholdMaxLimit, 600);
    // Page i sits 600 lower than the one before; showing it lifts the content by as much.
    EXPECT_EQ(at(), (Vector2{0.0f, -600.0f}));
    input.beginTouch(0, screen(0, 0));
    runtime.step(kFrame);
    // The same gesture as the swipe helper but along y: 20 units to start the drag, then 150 in 11
    // frames.
    input.moveTouch(0, screen(0, 20));
    runtime.step(kFrame);
    for (int i = 1; i <= 11; ++i) {
        input.moveTouch(0, screen(0, 20.0f + 150.0f * static_cast<float>(i) / 11.0f));
        runtime.step(kFrame);
    }
    input.endTouch(0);
    runtime.step(kFrame);
    settle();
    EXPECT_EQ(snap->getCurrentPage(), 1) << "a fast upward swipe shows the next page";
    EXPECT_EQ(at(), (Vector2{0.0f, 0.0f}));
}

// With both axes or neither there is no single direction to follow, so the component warns once
// and falls back to horizontal.
TEST_F(ScrollSnapTest, BothOrNeitherDirectionWarnsAndPagesHorizontally) {
    for (const bool both : {true, false}) {
        SCOPED_TRACE(both ? "both" : "neither");
        // Created before the build, because the warning comes while the component starts, and anew
        // for each pass so that the count is 1 both times.
        engine::LogCapture log;
        build(3, {}, false, nullptr, nullptr, [both](engine::ScrollRect& s) {
            s.setHorizontal(both);
            s.setVertical(both);
        });
        EXPECT_TRUE(snap->_horizontal);
        EXPECT_EQ(log.count(ScrollSnapRectScrollSnapRect::kDirectionWarning), 1);
        EXPECT_EQ(at(), (Vector2{pageX(0), 0.0f}));
    }
}

TEST_F(ScrollSnapTest, TheIndicatorMarksTheNearestPageAndScalesItsIcon) {
    build(3, {"Cars", "Colours", "Stats"});
    // Can be set after the component has started, since the icon scale moves towards it while
    // frames run.
    snap->sizer = {1.5f, 1.5f, 1.0f};
    ASSERT_TRUE(snap->_showPageSelection);
    const auto sprite = [&](int i) {
        return snap->_pageSelectionImages[static_cast<std::size_t>(i)]->sprite();
    };
    EXPECT_EQ(sprite(0), snap->selectedPage) << "the starting page is marked at start";
    snap->OpenScreenName("Stats");
    settle();
    EXPECT_EQ(snap->getCurrentPage(), 2);
    EXPECT_EQ(sprite(2), snap->selectedPage);
    EXPECT_EQ(sprite(0), snap->unselectedPage) << "the previous mark is taken off";
    // The slide from page 0 to page 2 passes page 1, so this catches a mark that was left behind
    // on the way.
    EXPECT_NE(sprite(1), snap->selectedPage);
    // Compared with 1.2 and not with 1.5, because the icon approaches its size gradually and need
    // not have reached it.
    EXPECT_GT(row->child(2)->transform().localScale().x, 1.2f) << "the current icon grows towards sizer";
    EXPECT_FLOAT_EQ(row->child(0)->transform().localScale().x, 1.0f);
}

TEST_F(ScrollSnapTest, OpenScreenNameGoesToTheLastIconOfThatName) {
    // The repeated name is on icons 0 and 2. The view starts on page 0, so stopping at the first
    // match would look as if nothing had happened.
    build(3, {"Shop", "Garage", "Shop"});
    snap->OpenScreenName("Shop");
    EXPECT_EQ(snap->getCurrentPage(), 2);
    snap->OpenScreenName("Nowhere");
    EXPECT_EQ(snap->getCurrentPage(), 2) << "a name no icon has changes nothing";
}

TEST_F(ScrollSnapTest, FourIconsForThreePagesWarnAndLeaveTheIndicatorAlone) {
    engine::LogCapture log;
    // Sprites are supplied, so the mismatch between four icons and three pages is what switches
    // the indicator off.
    build(3, {"A", "B", "C", "D"});
    EXPECT_EQ(log.count(ScrollSnapRectScrollSnapRect::kIconCountWarning), 1);
    EXPECT_FALSE(snap->_showPageSelection);
    EXPECT_TRUE(snap->_pageSelectionImages.empty());
    // Icon 1 belongs to the page that the swipe reaches, so it is the one that would change if
    // marking were still active.
    const auto before = row->child(1)->getComponent<engine::Image>()->sprite();
    swipe(-150.0f, 0.2f);
    settle();
    EXPECT_EQ(snap->getCurrentPage(), 1) << "it still pages";
    EXPECT_EQ(at(), (Vector2{pageX(1), 0.0f}));
    EXPECT_EQ(row->child(1)->getComponent<engine::Image>()->sprite(), before) << "icons untouched";
}

TEST_F(ScrollSnapTest, NoPagesIsAnErrorNotAFault) {
    engine::LogCapture log;
    build(0, {});
    EXPECT_EQ(snap->_pageCount, 0);
    // With no pages there is no valid index to clamp to, so these calls report an error, keep page
    // 0 and start no movement. The swipe below takes the same situation through the drag path.
    snap->SetPage(0);
    snap->NextScreen();
    snap->OpenScreen(3);
    EXPECT_EQ(snap->GetNearestPage(), 0);
    EXPECT_EQ(snap->getCurrentPage(), 0);
    EXPECT_FALSE(snap->_lerp);
    EXPECT_GE(log.countContaining("no pages"), 3);
    swipe(-150.0f, 0.2f);
    settle();
    EXPECT_EQ(snap->getCurrentPage(), 0);
}

TEST_F(ScrollSnapTest, PageButtonsStepThroughThePages) {
    GameObject& next = element("Next", canvas, {500, -330}, {80, 60});
    next.addComponent<engine::Image>();
    next.addComponent<engine::Button>();
    GameObject& prev = element("Prev", canvas, {-500, -330}, {80, 60});
    prev.addComponent<engine::Image>();
    prev.addComponent<engine::Button>();
    build(3, {}, false, &next, &prev);
    // Two clicks with no settling between them: the second counts from the page already requested,
    // not from where the content is, so they add up to page 2.
    click(screen(500, -330));
    click(screen(500, -330));
    settle();
    EXPECT_EQ(snap->getCurrentPage(), 2);
    click(screen(-500, -330));
    settle();
    EXPECT_EQ(snap->getCurrentPage(), 1);
    EXPECT_EQ(at(), (Vector2{pageX(1), 0.0f}));
}

TEST_F(ScrollSnapTest, SettingsAdsFireTheSettingsPlacementOnlyWithAnAdsManager) {
    build(3, {}, false);
    snap->ShowSettingsAds(); // no manager: nothing to reach, nothing fails
    AdsManager& ads = GameObject::create("AdsManager").addComponent<AdsManager>();
    // Gives the new manager a frame to start before the test relies on its static pointer, which
    // is what the call below goes through.
    runtime.step(kFrame);
    ASSERT_EQ(AdsManager::Instance.get(), &ads);
    snap->ShowSettingsAds();
    EXPECT_EQ(ads.requestCount("OnSettingsScreen"), 1);
}

} // namespace
} // namespace kex
