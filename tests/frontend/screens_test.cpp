/*
 * Checks how screens attach to the profile events, the sound switch and the loot box actions.
 * Tests add a component, show or hide its object, raise an event or press a control, and compare
 * what was heard, stored or logged. Where a component needs a control at the moment it is shown,
 * its object is hidden first, the field is assigned, and only then is it shown. Event and action
 * lists are static, so subscriptions have to be gone before their owners are.
 */
#include "frontend/loot_box_screen.hpp"
#include "frontend/ui_base_screen.hpp"
#include "game/base/event_handlers.hpp"
#include "game/base/profile_store.hpp"
#include "game/settings.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/toggle.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kex {
namespace {

using engine::GameObject;

/// Writes down every profile event it hears.
class StatsScreen : public UIBaseScreen {
    ENGINE_COMPONENT(StatsScreen)
  public:
    // Keeps entries in arrival order, so one comparison checks the values, the order and the
    // absence of duplicates.
    std::vector<std::string> heard;
    void PlayerCashUpdated(int cash) override { heard.push_back("cash " + std::to_string(cash)); }
    void PlayerInfo(const std::string& name) override { heard.push_back("player " + name); }
    // Only the arrival is recorded, which keeps a formatted float out of the string comparison.
    void PlayerGameTime(float) override { heard.emplace_back("time"); }
    void CiviliansKills(int kills) override { heard.push_back("civilians " + std::to_string(kills)); }
    void GangsterKills(int kills) override { heard.push_back("gangsters " + std::to_string(kills)); }
};

class ScreensTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done); }
    engine::Runtime runtime;
    ProfileStore& store = ProfileStore::instance();
};

// Showing the object subscribes the screen and hiding it unsubscribes it, which is followed here
// through show, hide, repeated show and destroy.
TEST_F(ScreensTest, BaseScreenHearsTheProfileEventsOnlyWhileVisible) {
    GameObject& go = GameObject::create("Stats");
    auto& screen = go.addComponent<StatsScreen>();
    EXPECT_EQ(store.readInt("PlayMusics"), 1) << "a screen shown on a fresh profile turns music on";
    EXPECT_EQ(store.readInt("PlaySounds"), 1);
    EventHandlers::updateCash(5);
    EventHandlers::updatePlayer("Ace");
    EventHandlers::UpdateGameTime(1.0f);
    EventHandlers::UpdateCivilianKills(1);
    EventHandlers::UpdateGangsterKills(2);
    // Listeners get the new total, not the amount added: a fresh profile holds 600, so adding 5
    // reports 605.
    EXPECT_EQ(screen.heard,
              (std::vector<std::string>{"cash 605", "player Ace", "time", "civilians 1", "gangsters 2"}));
    go.setActive(false);
    screen.heard.clear();
    // The profile still changes while the screen is hidden: the total becomes 610 unheard, which
    // is why the next entry reads 615.
    EventHandlers::updateCash(5);
    EXPECT_TRUE(screen.heard.empty());
    // Switching on, off and on again would leave two subscriptions if hiding failed to remove one,
    // and the next update would then be recorded twice.
    go.setActive(true);
    go.setActive(false);
    go.setActive(true);
    EventHandlers::updateCash(5);
    EXPECT_EQ(screen.heard, std::vector<std::string>{"cash 615"}) << "shown twice, subscribed once";
    engine::Object::destroy(go);
    // A step of zero length lets the destruction be carried out without moving the clock.
    runtime.step(0.0f);
    EXPECT_TRUE(EventHandlers::OnCashUpdated.empty()) << "a destroyed screen leaves no subscriber";
}

// A stored 0 is a choice to keep, whereas a missing key is filled with 1. Testing only for the
// value 0 would treat both alike and turn the music back on.
TEST_F(ScreensTest, SwitchesKeepWhatTheProfileAlreadySays) {
    store.writeInt("PlayMusics", 0);
    store.writeInt("PlaySounds", 0);
    GameObject::create("Stats").addComponent<StatsScreen>();
    EXPECT_EQ(store.readInt("PlayMusics"), 0);
    EXPECT_EQ(store.readInt("PlaySounds"), 0);
}

// In this key 1 means on. The toggle must first take its position from the profile, then write
// each change back.
TEST_F(ScreensTest, SoundToggleIsBoundToTheSoundSwitchAndShowsIt) {
    struct Case {
        bool hasKey;
        int playSounds;
        bool on;
        const char* why;
    };
    const Case cases[] = {
        {false, 0, true, "the screen turns sound on in a fresh profile before it starts"},
        {true, 0, false, "sound off"},
        {true, 1, true, "sound on"},
    };
    for (const Case& c : cases) {
        // The loop shares one fixture, so the profile is cleared per row; the first row depends on
        // the key being absent.
        store.clearAll();
        if (c.hasKey) {
            store.writeInt("PlaySounds", c.playSounds);
        }
        GameObject& go = GameObject::create("Settings");
        go.setActive(false);
        auto& settings = go.addComponent<Settings>();
        auto& toggle = GameObject::create("SoundToggle").addComponent<engine::Toggle>();
        int oldListenerCalls = 0;
        // Stands for a listener that was on the toggle beforehand. It must stay at 0 calls, since
        // binding replaces what code had added earlier.
        toggle.onValueChanged().addListener([&](bool) { ++oldListenerCalls; });
        settings.SoundToggle = &toggle;
        // Showing the object comes after the toggle is assigned, and the step after it gives the
        // component the frame in which it starts.
        go.setActive(true);
        runtime.step(0.02f);
        EXPECT_EQ(toggle.isOn(), c.on) << c.why;
        EXPECT_EQ(store.readInt("PlaySounds"), c.on ? 1 : 0) << c.why;
        engine::LogCapture log;
        // Moves the toggle away from its current position so that a change is raised. When it was
        // on, the profile must go to 0 and the log must say False.
        toggle.setIsOn(!c.on);
        EXPECT_EQ(store.readInt("PlaySounds"), c.on ? 0 : 1) << c.why;
        EXPECT_EQ(log.count(c.on ? "Sounds: False" : "Sounds: True"), 1) << c.why;
        EXPECT_EQ(oldListenerCalls, 0) << c.why << ": earlier code listeners are removed";
        engine::Object::destroy(go);
        runtime.step(0.0f);
    }
}

// Follows the open button from having no action to having one, then checks which objects the two
// panel calls show and hide.
TEST_F(ScreensTest, LootBoxOpenButtonRunsTheRegisteredActions) {
    GameObject& root = GameObject::create("LootBoxScreen");
    GameObject& first = GameObject::create("Screens");
    first.transform().setParent(&root.transform(), false);
    // Nested two levels deep, so the later checks can tell whether the inner object is switched
    // too and not just its parent. activeSelf reads each object's own flag.
    GameObject& inner = GameObject::create("Panels");
    inner.transform().setParent(&first.transform(), false);
    first.setActive(false);
    inner.setActive(false);
    auto& open = GameObject::create("OpenBox").addComponent<engine::Button>();
    root.setActive(false);
    auto& screen = root.addComponent<LootBox::LootBoxScreen>();
    screen.btn_OpenBox = &open;
    root.setActive(true);

    engine::LogCapture log;
    open.click();
    // With an empty action list the click only logs a reminder. Once an action is registered the
    // click runs it, and the count stays at 1.
    EXPECT_EQ(log.count("register open box action"), 1);
    int opened = 0;
    const int id = LootBox::LootBoxScreen::OpenBoxButton.add([&] { ++opened; });
    open.click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(log.count("register open box action"), 1);
    // The list is static and the lambda refers to a local variable, so leaving it registered would
    // let a later click write to a variable that no longer exists.
    LootBox::LootBoxScreen::OpenBoxButton.remove(id);

    screen.InitNoVideoPanel(false);
    EXPECT_FALSE(open.gameObject().activeSelf());
    EXPECT_TRUE(first.activeSelf());
    EXPECT_TRUE(inner.activeSelf());
    screen.SetScreens(false);
    EXPECT_FALSE(first.activeSelf());
    EXPECT_FALSE(inner.activeSelf());
}

} // namespace
} // namespace kex
