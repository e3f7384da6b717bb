#include "frontend/alert_box.hpp"
#include "frontend/fade_in_out.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/ui/canvas_group.hpp"

#include <gtest/gtest.h>

namespace kex {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(FadeInOut, ReachesItsTargetAndSetsInputBlockingOnlyAtTheEnds) {
    struct Case {
        float timeScale;
        float target;
        int frames;  ///< frames stepped after SetAlpha
        bool blocks; ///< expected blocksRaycasts after
        const char* why;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1, true, "paused: one frame jumps to shown, blocking input"},
        {0.1f, 1.0f, 1, true, "a tenth of normal speed still jumps"},
        {1.0f, 1.0f, 120, true, "normal speed arrives smoothly"},
        {1.0f, 0.5f, 120, false, "half way leaves the flag as it was"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        engine::Runtime runtime;
        engine::GameObject& go = engine::GameObject::create("Fader");
        auto& group = go.addComponent<engine::CanvasGroup>();
        auto& fade = go.addComponent<FadeInOut>();
        runtime.step(kFrame);
        ASSERT_FALSE(group.blocksRaycasts());
        engine::Time::setTimeScale(c.timeScale);
        fade.SetAlpha(c.target);
        for (int i = 0; i < c.frames; ++i) {
            runtime.step(kFrame);
        }
        EXPECT_EQ(group.alpha(), c.target);
        EXPECT_FALSE(fade.isFading);
        EXPECT_EQ(group.blocksRaycasts(), c.blocks);
        engine::Time::setTimeScale(1.0f);
    }
}

TEST(AlertBox, OnlyTheExactActionWordOkCloses) {
    engine::Runtime runtime;
    auto& box = engine::GameObject::create("Alert").addComponent<AlertBox>();
    for (const char* word : {"OK", "ok "}) {
        box.Setup("T", "D", "B", word);
        box.DoAction();
        EXPECT_TRUE(box.gameObject().activeSelf()) << word;
    }
    box.Setup("T", "D", "B", "ok");
    box.DoAction();
    EXPECT_FALSE(box.gameObject().activeSelf());
}

} // namespace
} // namespace kex
