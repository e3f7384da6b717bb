/*
 * Checks how a Minimap turns marker positions in the world into map entries and icon images. Each
 * test places markers, steps the runtime so that the map recomputes, then compares two views of
 * one result: visibleMarkers() for the numbers and the map's active child images for what is
 * drawn. The player stands away from the world origin, so a map that failed to subtract its centre
 * would give wrong positions. Edits to a marker or to the centre are followed by another step
 * before they are asserted.
 */
#include "kits/minimap/minimap.hpp"
#include "kits/minimap/minimap_marker.hpp"

#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_transform.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

/// A 200-pixel map of 100 m round a player at (10, 0, 10): one pixel a metre.
class MinimapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& player = GameObject::create("Player");
        player.transform().setPosition({10.0f, 0.0f, 10.0f});
        GameObject& mapObject = GameObject::create("Minimap");
        map = &mapObject.addComponent<Minimap>();
        map->centre = &player.transform();
        map->worldRadius = 100.0f;
        // Half of 200 pixels stands for the 100 m radius, so an expected map position is simply
        // the offset in metres from the player.
        map->sizePixels = 200.0f;
    }

    MinimapMarker& marker(const std::string& name, const engine::Vector3& at, bool cling = false) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        auto& m = go.addComponent<MinimapMarker>();
        m.clingToEdge = cling;
        return m;
    }

    // Keeps the order of visibleMarkers(), so comparing whole vectors checks the order as well as
    // the membership.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : map->visibleMarkers()) {
            out.push_back(e.marker->gameObject().name());
        }
        return out;
    }

    /// The shown icon images under the map, in child order.
    std::vector<engine::Image*> shownIcons() const {
        std::vector<engine::Image*> out;
        for (engine::Transform* c : map->transform().children()) {
            if (c->gameObject().activeSelf()) {
                out.push_back(c->gameObject().getComponent<engine::Image>());
            }
        }
        return out;
    }

    // A member, so it exists before SetUp() creates objects and outlives the test body.
    engine::Runtime runtime;
    Minimap* map{nullptr};
};

TEST_F(MinimapTest, MarkersLandNorthUpAtTheirMapPositions) {
    struct Case {
        const char* name;
        engine::Vector3 world;
        engine::Vector2 map;
    };
    // World x becomes map x and world z becomes map y, less the centre: SouthWest gives -20 - 10 =
    // -30 and -30 - 10 = -40.
    const Case cases[] = {
        {"North", {10.0f, 5.0f, 60.0f}, {0.0f, 50.0f}}, // height plays no part
        {"East", {40.0f, 0.0f, 10.0f}, {30.0f, 0.0f}},
        {"SouthWest", {-20.0f, 0.0f, -30.0f}, {-30.0f, -40.0f}},
    };
    for (const Case& c : cases) {
        marker(c.name, c.world).color = engine::Color::red();
    }
    runtime.step(kFrame);
    ASSERT_EQ(map->visibleMarkers().size(), 3u);
    const auto icons = shownIcons();
    ASSERT_EQ(icons.size(), 3u) << "one image per visible marker";
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        const Minimap::Entry& e = map->visibleMarkers()[i];
        EXPECT_EQ(e.marker->gameObject().name(), cases[i].name) << "in the order the markers were made";
        EXPECT_NEAR(e.mapPosition.x, cases[i].map.x, 1e-4f);
        EXPECT_NEAR(e.mapPosition.y, cases[i].map.y, 1e-4f);
        EXPECT_FALSE(e.onEdge);
        const engine::Vector2 placed = engine::RectTransform::of(icons[i]->gameObject()).anchoredPosition();
        EXPECT_NEAR(placed.x, cases[i].map.x, 1e-3f);
        EXPECT_NEAR(placed.y, cases[i].map.y, 1e-3f);
        EXPECT_EQ(icons[i]->color(), engine::Color::red());
    }

    // Puts the player on East's spot, so that entry's x falls from 30 to 0.
    map->centre->setPosition({40.0f, 0.0f, 10.0f});
    runtime.step(kFrame);
    EXPECT_NEAR(map->visibleMarkers()[1].mapPosition.x, 0.0f, 1e-4f) << "the map follows its centre";
}

TEST_F(MinimapTest, OnlyActiveShownMarkersWithinReachOrClingingToTheRimShow) {
    marker("Near", {20.0f, 0.0f, 10.0f});
    MinimapMarker& dark = marker("Dark", {10.0f, 0.0f, 20.0f});
    dark.isActive = false;
    MinimapMarker& hidden = marker("Hidden", {0.0f, 0.0f, 10.0f});
    hidden.gameObject().setActive(false);
    // 300 m east of the player, beyond the 100 m radius and not clinging, so it is left out.
    marker("Far", {310.0f, 0.0f, 10.0f});
    // 400 m south, but clinging: it is pulled in to the rim at (0, -100).
    MinimapMarker& rim = marker("Rim", {10.0f, 0.0f, -390.0f}, true);
    runtime.step(kFrame);
    EXPECT_EQ(names(), (std::vector<std::string>{"Near", "Rim"}));
    const Minimap::Entry& edge = map->visibleMarkers()[1];
    EXPECT_TRUE(edge.onEdge);
    EXPECT_NEAR(edge.mapPosition.x, 0.0f, 1e-4f);
    EXPECT_NEAR(edge.mapPosition.y, -100.0f, 1e-3f) << "on the rim, in its direction";
    EXPECT_EQ(shownIcons().size(), 2u);

    // A marker whose flag clears (a mission point the player has reached) leaves the map next frame.
    rim.isActive = false;
    // Hidden is 10 m west of the player, so being inactive was all that kept it off the map.
    hidden.gameObject().setActive(true);
    runtime.step(kFrame);
    EXPECT_EQ(names(), (std::vector<std::string>{"Near", "Hidden"}));
    EXPECT_EQ(shownIcons().size(), 2u) << "icons are reused, spare ones hidden";
    // Inactive children count here too, so this shows Hidden took over an existing icon instead of
    // adding a third.
    EXPECT_EQ(map->transform().childCount(), 2);

    map->centre = nullptr;
    runtime.step(kFrame);
    EXPECT_TRUE(map->visibleMarkers().empty()) << "nothing to centre on: an empty map";
    EXPECT_TRUE(shownIcons().empty());
}

} // namespace
} // namespace kit
