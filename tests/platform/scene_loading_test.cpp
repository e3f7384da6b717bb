/*
 * Loads scenes whose builders request more loads while they are themselves being built. A builder
 * may add to the pending list during its own build, and the list must survive that whether loads
 * finish at once or take time. The tests register builders, step the runtime frame by frame, and
 * then check the operations, the build counts and the active scene.
 */
#include "platform/assert.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using engine::AsyncOperation;
using engine::GameObject;
using engine::Runtime;
using engine::SceneManager;

// A scene whose builder chains further loads must not pull the pending-load list from under the load
// being built.
TEST(SceneLoadingTest, ABuilderRequestingEightLoadsBuildsAndActivatesThemAll) {
    struct Case {
        float loadSeconds;
        const char* why;
    };
    const Case cases[] = {
        {0.0f, "each load is ready in the frame it is built"},
        {0.1f, "loads wait, so the list is walked again while they grow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Runtime runtime;
        SceneManager& scenes = runtime.scenes();
        scenes.setAsyncLoadSeconds(c.loadSeconds);
        std::vector<std::shared_ptr<AsyncOperation>> chained;
        int leavesBuilt = 0;
        scenes.addToBuild("boot", [](engine::Scene&) {});
        scenes.addToBuild("chain", [&](engine::Scene&) {
            // Marks the chain scene, so its absence at the end shows that a leaf scene replaced
            // it.
            GameObject::create("chain-object");
            for (int i = 0; i < 8; ++i) {
                // Eight requests from one builder make the pending list grow while the load that
                // runs this builder is still in it.
                chained.push_back(SceneManager::LoadSceneAsync("leaf"));
            }
        });
        scenes.addToBuild("leaf", [&](engine::Scene&) {
            ++leavesBuilt;
            GameObject::create("leaf-object");
        });
        // Boot was added first, so it has build index 0.
        scenes.loadSceneImmediate(0);

        const std::shared_ptr<AsyncOperation> first = scenes.loadSceneAsync("chain");
        ASSERT_NE(first, nullptr);
        runtime.step(1.0f / 60.0f);
        ASSERT_EQ(chained.size(), 8u) << "the builder ran once";
        // 120 frames are two seconds. Even if the eight loads ran one after another at 0.1 s, they
        // would need only about 0.8 s.
        for (int frame = 0; frame < 120; ++frame) {
            runtime.step(1.0f / 60.0f);
        }
        EXPECT_TRUE(first->isDone);
        for (const auto& op : chained) {
            ASSERT_NE(op, nullptr);
            EXPECT_TRUE(op->isDone);
            EXPECT_FLOAT_EQ(op->progress, 1.0f);
        }
        // The leaf builder runs once for each request: asking for the same scene name again does
        // not merge the loads.
        EXPECT_EQ(leavesBuilt, 8);
        EXPECT_EQ(scenes.activeScene().name(), "leaf");
        EXPECT_NE(GameObject::find("leaf-object"), nullptr);
        EXPECT_EQ(GameObject::find("chain-object"), nullptr);
    }
}

// A chain that asks for itself goes on one load at a time; it never spins inside one frame.
TEST(SceneLoadingTest, ABuilderLoadingItselfAdvancesOneBuildAFrame) {
    Runtime runtime;
    SceneManager& scenes = runtime.scenes();
    // With no loading time a request is ready immediately, which is the case where a scene that
    // asks for itself could loop forever within one step.
    scenes.setAsyncLoadSeconds(0.0f);
    int builds = 0;
    scenes.addToBuild("again", [&](engine::Scene&) {
        ++builds;
        (void)SceneManager::LoadSceneAsync("again");
    });
    (void)scenes.loadSceneAsync("again");
    for (int frame = 0; frame < 10; ++frame) {
        runtime.step(1.0f / 60.0f);
    }
    // Ten steps give ten builds: the request made by a build waits for the next frame.
    EXPECT_EQ(builds, 10);
}

#if KEX_ASSERT_ABORTS
// Without a running engine there is nowhere to load into: a programmer error, stopped at the call.
TEST(SceneLoadingDeathTest, StaticLoadsWithoutARunningEngineAssert) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The assert under test fires only when no engine is current, so this has to hold before the
    // calls. Loads by name and by index are both stopped.
    ASSERT_EQ(Runtime::current(), nullptr);
    EXPECT_DEATH(SceneManager::LoadScene("Gameplay"), "scene call with no running engine");
    EXPECT_DEATH((void)SceneManager::LoadSceneAsync(1), "scene call with no running engine");
}
#endif

} // namespace
