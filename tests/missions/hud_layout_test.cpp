/*
 * Loads the gameplay scene at three screen sizes and measures where its HUD elements end up. SetUp
 * fixes the resolution, creates an ads manager with a scripted network and then loads the scene,
 * so the layout is built for the size under test. One test walks the graphics, hidden ones
 * included, and then looks up some pieces by name. The other checks that the HUD's references are
 * filled and that its cash text agrees with the stored balance.
 */
#include "ads/ads_manager.hpp"
#include "game/base/profile_store.hpp"
#include "game/custom_game_manager.hpp"
#include "game/game_components.hpp"
#include "game/game_configuration.hpp"
#include "game/game_scenes.hpp"
#include "missions/ui_game_play_manager.hpp"
#include "missions/ui_mission_screens.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/transform.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/text.hpp"
#include "support/scripted_mediation.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace kex {
namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 60.0f;

/// The path of go below the canvas, for messages.
std::string pathOf(const GameObject& go) {
    std::string path = go.name();
    // Each parent's name goes in front, up to the topmost object, so a Text below PauseButton
    // below Hud would read "Hud/PauseButton/Text".
    for (const engine::Transform* t = go.transform().parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

/// The "Gameplay" scene's HUD, on a given screen size.
class HudLayoutTest : public ::testing::TestWithParam<engine::Vector2> {
  protected:
    void SetUp() override {
        ASSERT_EQ(ProfileStore::instance().clearAll().status, ProfileWriteStatus::Done);
        // The resolution is global to the engine, so it is set before the scene lays itself out
        // and put back in TearDown.
        engine::Screen::setResolution(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
        registerGameComponents();
        addGameScenes(runtime.scenes());
        // The ads manager stands before the scene loads; the second test expects it to hold the
        // HUD's canvas afterwards.
        GameObject::create("AdsManager").addComponent<AdsManager>().setMediation(network);
        CustomGameManager::currentMissionNumber = 0;
        GameConfiguration::SetIntegerGameKeyValue(GameConfiguration::gameMode, 0);
        runtime.scenes().loadSceneImmediate(runtime.scenes().buildIndexOf(SceneNames::kGameplay));
        runtime.step(kFrame);
    }
    void TearDown() override { engine::Screen::setResolution(1280, 720); }

    /// The screen rectangle of the drawn element named name, shown or not.
    static engine::Rect rectOf(const std::string& name) {
        // Hidden elements are searched too, and the first one with the name is taken.
        for (engine::Graphic* g : engine::findObjectsOfType<engine::Graphic>(true)) {
            if (g->gameObject().name() == name) {
                return engine::RectTransform::of(g->gameObject()).screenRect();
            }
        }
        // ASSERT macros need a function returning void, so a missing element is recorded as a
        // failure here and the test goes on with an empty rectangle.
        ADD_FAILURE() << "no element " << name;
        return {};
    }

    engine::Runtime runtime;
    std::shared_ptr<test::ScriptedMediation> network = std::make_shared<test::ScriptedMediation>();
};

TEST_P(HudLayoutTest, EveryElementIsOnScreenAndTheCornersHoldTheirPieces) {
    const float w = GetParam().x;
    const float h = GetParam().y;
    for (engine::Graphic* g : engine::findObjectsOfType<engine::Graphic>(true)) {
        const engine::Rect r = engine::RectTransform::of(g->gameObject()).screenRect();
        const std::string path = pathOf(g->gameObject());
        // Half a pixel of slack on each side absorbs rounding when the layout is scaled.
        EXPECT_GE(r.xMin(), -0.5f) << path;
        EXPECT_GE(r.yMin(), -0.5f) << path;
        EXPECT_LE(r.xMax(), w + 0.5f) << path;
        EXPECT_LE(r.yMax(), h + 0.5f) << path;
        // The engine's default element is a 100 × 100 square in the middle: nothing is left so.
        const bool defaultSquare = r.width == 100.0f && r.height == 100.0f &&
                                   std::abs(r.x + 50.0f - w / 2) < 1.0f &&
                                   std::abs(r.y + 50.0f - h / 2) < 1.0f;
        // Size and place must both match. At 1280 × 720 the default square starts at (590, 310),
        // and adding 50 gives the centre (640, 360); a 100 × 100 element elsewhere passes.
        EXPECT_FALSE(defaultSquare) << path << " is left at the default size in the middle";
    }
    // Screen y grows upwards: the cash sits top left, the pause button top right, the action button
    // bottom right, wherever the screen's edges are.
    const engine::Rect cash = rectOf("CashPanel");
    EXPECT_LT(cash.xMax(), w / 2);
    EXPECT_GT(cash.yMin(), h / 2);
    const engine::Rect pause = rectOf("PauseButton");
    EXPECT_GT(pause.xMin(), w / 2);
    // The button's top edge lies 20 pixels below the screen's at each tested size: at 700 of 720
    // and at 1060 of 1080.
    EXPECT_NEAR(pause.yMax(), h - 20.0f, 1.0f);
    const engine::Rect action = rectOf("ActionButton");
    EXPECT_GT(action.xMin(), w / 2);
    EXPECT_LT(action.yMax(), h / 2);
    EXPECT_NEAR(rectOf("Fader").width, w, 0.5f) << "the fade covers the whole screen";
}

// The first two sizes share the 16:9 shape and differ in scale, while 2400 × 1080 is 20:9 and
// shows whether pieces follow the side edges. The sizes apply to each TEST_P of the fixture, the
// one below included.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutTest,
                         ::testing::Values(engine::Vector2{1280.0f, 720.0f},
                                           engine::Vector2{1920.0f, 1080.0f},
                                           engine::Vector2{2400.0f, 1080.0f}));

TEST_P(HudLayoutTest, TheHudKnowsItsScreensAndShowsTheGameCash) {
    UIGamePlayManager* hud = UIGamePlayManager::Instance.get();
    ASSERT_NE(hud, nullptr);
    // A reference converts to false when it is unset or its object is destroyed, so these lines
    // check that the scene has wired the HUD.
    EXPECT_TRUE(hud->MissionReceived);
    EXPECT_TRUE(hud->MissionCompleted);
    EXPECT_TRUE(hud->MissionFailed);
    EXPECT_TRUE(hud->playerDeadUI);
    EXPECT_TRUE(hud->failDetails);
    // This one is fatal because the next check reads through the reference.
    ASSERT_TRUE(hud->CashTxt);
    EXPECT_EQ(hud->CashTxt->text(), "$ " + std::to_string(GameConfiguration::GetIntegerGameKeyValue(
                                               GameConfiguration::gameCashKey)));
    EXPECT_EQ(AdsManager::Instance->CanvasObj.get(), &hud->gameObject()) << "the ads sit on the HUD's canvas";
}

} // namespace
} // namespace kex
