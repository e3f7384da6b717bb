/*
 * Builds the how-to-play screen: a masked horizontal scroller whose content holds one page for
 * each table row, and a pager component that moves between them. Pages, indicator icons and tabs
 * all come from the same table in the same order. A tab opens its page by the name of the matching
 * icon, so icon objects and tabs must use the same text. The pages and icons are built first, then
 * the pager, then the tabs that call it.
 */
#include "frontend/scroll_snap_rect_scroll_snap_rect.hpp"
#include "frontend/ui_manager.hpp"
#include "game/scenes/menu/menu_layout.hpp"
#include "game/scenes/menu_scene.hpp"
#include "platform/game_object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_mask_2d.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/text.hpp"

#include <array>
#include <string>

namespace kex::scenes {

namespace {

// A page holds exactly three lines; an initialiser with fewer leaves null pointers in the rest.
struct GuidePage {
    const char* icon; ///< the indicator icon's name, which the tabs open the page by
    const char* heading;
    std::array<const char*, 3> lines;
};
// The order here is the order of the pages, the icons and the tabs. The icon names must differ, or
// a tab could not tell two pages apart.
constexpr std::array<GuidePage, 3> kPages{{
    {"OnFoot",
     "On foot",
     {"Walk to a mission point to take a mission.", "Fight, shoot and throw grenades.",
      "The police fine you, or arrest you when it gets worse."}},
    {"Driving",
     "Cars and bikes",
     {"Walk up to a vehicle and press the car button to get in.",
      "Pick your ride and its paint in the garage.", "Deliver passengers and boxes for cash."}},
    {"Flying",
     "Helicopters and planes",
     {"Throttle up to take off; the stick tilts and turns.",
      "Keep some speed: a wing without air stops lifting.", "Land gently on the wheels or skids."}},
}};

} // namespace

/// How to play: three pages in a paged scroller, with page buttons, tabs and a page indicator.
void addGuideScreen(MenuBuild& menu) {
    engine::GameObject& screen = layout::panel(menu.canvas, "GuideScreen", {0, 0}, {1280, 720},
                                               engine::Color{0.07f, 0.09f, 0.14f, 1}, false);
    layout::text(screen, "Title", "How to play", {0, 320}, {600, 60}, 40);

    engine::GameObject& view =
        layout::panel(screen, "Pages", {0, 0}, {1080, 440}, engine::Color{0.1f, 0.13f, 0.2f, 1});
    // Clips what lies outside the view, so that neighbouring pages do not show beside the current
    // one.
    view.addComponent<engine::RectMask2D>();
    auto& scroll = view.addComponent<engine::ScrollRect>();
    // Sideways movement only. Without inertia the content does not glide on after a drag, and
    // clamping stops it at the first and last page.
    scroll.setVertical(false);
    scroll.inertia = false;
    scroll.setMovementType(engine::MovementType::Clamped);
    engine::GameObject& content =
        layout::panel(view, "Content", {0, 0}, {1080, 440}, engine::Color{0, 0, 0, 0});
    engine::RectTransform& contentRect = engine::RectTransform::of(content);
    // Stretched to the view's height: the scroller sets only the width.
    contentRect.setAnchors({0.5f, 0.0f}, {0.5f, 1.0f});
    // With anchors at 0 and 1, a height of 0 means exactly the view's height, 440 here. The width
    // of 1080 is just a starting value.
    contentRect.setSizeDelta({1080, 0});
    scroll.setContent(&contentRect);

    const auto unselected = layout::solidSprite("PageUnselected", engine::Color{0.4f, 0.45f, 0.55f, 1});
    engine::GameObject& icons =
        layout::panel(screen, "PageIcons", {0, -250}, {200, 30}, engine::Color{0, 0, 0, 0});
    // The pages are all created at the content's centre; this loop does not spread them out.
    for (std::size_t i = 0; i < kPages.size(); ++i) {
        const GuidePage& p = kPages[i];
        engine::GameObject& page = layout::panel(content, std::string("Page") + std::to_string(i), {0, 0},
                                                 {1000, 400}, engine::Color{0.14f, 0.18f, 0.28f, 1});
        layout::text(page, "Heading", p.heading, {0, 140}, {900, 56}, 36);
        for (std::size_t l = 0; l < p.lines.size(); ++l) {
            // The three lines sit at y = 50, -20 and -90, below the heading at 140.
            layout::text(page, "Line" + std::to_string(l), p.lines[l],
                         {0, 50.0f - 70.0f * static_cast<float>(l)}, {940, 48}, 24);
        }
        // The object's name is what OpenScreenName is later given. White tint lets the sprite's
        // own colour show.
        layout::panel(icons, p.icon, {-60.0f + 60.0f * static_cast<float>(i), 0}, {24, 24},
                      engine::Color::white())
            .getComponent<engine::Image>()
            ->setSprite(unselected);
    }

    // Shares its object with the scroller and is added once the pages and icons exist, so it finds
    // the full set.
    auto& pager = view.addComponent<ScrollSnapRectScrollSnapRect>();
    pager.selectedPage = layout::solidSprite("PageSelected", engine::Color{0.95f, 0.75f, 0.2f, 1});
    pager.unselectedPage = unselected;
    pager.pageSelectionIcons = &icons.transform();
    pager.sizer = {1.4f, 1.4f, 1.0f};
    // Neither arrow gets a listener here; the pager is handed both objects.
    pager.prevButton = &layout::labelledButton(screen, "PrevButton", "<", {-590, 0}, {70, 120}).gameObject();
    pager.nextButton = &layout::labelledButton(screen, "NextButton", ">", {590, 0}, {70, 120}).gameObject();

    for (std::size_t i = 0; i < kPages.size(); ++i) {
        // An own copy for the handler to keep, since it runs long after this loop has ended.
        const std::string icon = kPages[i].icon;
        layout::labelledButton(
            screen, icon + "Tab", kPages[i].heading, {-300.0f + 300.0f * static_cast<float>(i), 255},
            {280, 50}, pager, [&pager, icon] { pager.OpenScreenName(icon); },
            "ScrollSnapRectScrollSnapRect.OpenScreenName(" + icon + ")");
    }
    layout::showOnClick(layout::labelledButton(screen, "BackButton", "Back", {-500, -310}, {220, 60}), screen,
                        false);
    if (engine::GameObject* title = menu.manager != nullptr ? menu.manager->MainMenuScreen.get() : nullptr) {
        layout::showOnClick(
            layout::labelledButton(*title, "GuideButton", "How to play", {260, -320}, {220, 50}), screen,
            true);
    }
}

} // namespace kex::scenes
