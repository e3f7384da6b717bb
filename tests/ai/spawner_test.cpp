/*
 * Checks a spawner that keeps a quota of tagged objects alive around itself. SetUp places it away
 * from the origin with a quota of 3 and a template that tags its clones, and the tests count
 * objects by that tag after running many frames. A missing object is replaced at most once per
 * interval, and each clone gets a random place and size within fixed limits.
 */
#include "ai/spawner.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::GameObject;

constexpr float kFrame = 1.0f / 30.0f;

class SpawnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& go = GameObject::create("Spawner");
        // Off the origin on all three axes, so a spawn that ignored the spawner's position would
        // miss the expected ranges.
        go.transform().setPosition({100, 2, -50});
        spawner = &go.addComponent<kex::Spawner>();
        spawner->ObjectCount = 3;
        spawner->Radiun = 6;
        auto prefab = std::make_shared<engine::Prefab>();
        prefab->name = "Gangster";
        prefab->build = [](GameObject& root) {
            root.setTag("Enemy");
            // Authored at a tenth of a person: the spawner's scale brings it to person size.
            root.transform().setLocalScale({0.1f, 0.1f, 0.1f});
        };
        spawner->ObjectSpawn = prefab;
    }
    [[nodiscard]] static std::vector<GameObject*> enemies() {
        return GameObject::findGameObjectsWithTag("Enemy");
    }

    engine::Runtime runtime;
    kex::Spawner* spawner{nullptr};
};

TEST_F(SpawnerTest, AFullQuotaSpawnsNothingAndALossIsRefilledAtMostOncePerInterval) {
    for (int i = 0; i < 3; ++i) {
        // Guards made by hand count toward the quota too, since the tag is what is counted.
        GameObject::create("Guard").setTag("Enemy");
    }
    runtime.runFor(45.0f, kFrame);
    ASSERT_EQ(enemies().size(), 3u) << "quota 3 with 3 alive";

    engine::Object::destroy(enemies().front());
    engine::Object::destroy(enemies().back());
    // The first frame completes the two removals and the second lets the spawner see the gap,
    // giving 3 - 2 + 1 = 2.
    runtime.step(kFrame);
    runtime.step(kFrame);
    ASSERT_EQ(enemies().size(), 2u) << "the interval since the last check has passed: one at once";
    // 19.5 s stays short of the 20 s interval, and the extra second below passes it.
    runtime.runFor(19.5f, kFrame);
    EXPECT_EQ(enemies().size(), 2u) << "never two within 20 s";
    runtime.runFor(1.0f, kFrame);
    EXPECT_EQ(enemies().size(), 3u);
    runtime.runFor(60.0f, kFrame);
    EXPECT_EQ(enemies().size(), 3u) << "the quota is full again";
}

TEST_F(SpawnerTest, SpawnsFallFromTwentyMetresUpWithinTheRadiusAtPersonSize) {
    spawner->ObjectCount = 40;
    spawner->TimeSpawn = 1.0f;
    runtime.runFor(40.5f, kFrame);
    const auto spawned = enemies();
    // One spawn a second for 40.5 s gives about 40; the lower bound leaves room for timing.
    ASSERT_GE(spawned.size(), 35u);
    for (const GameObject* e : spawned) {
        const engine::Vector3 p = e->transform().position();
        // The spawner's height of 2 plus 20. The template has no rigidbody, so clones stay where
        // they appeared and can be measured later.
        EXPECT_FLOAT_EQ(p.y, 22.0f);
        const float dx = p.x - 100.0f;
        const float dz = p.z + 50.0f;
        EXPECT_EQ(dx, std::round(dx));
        EXPECT_EQ(dz, std::round(dz));
        // Offsets are whole metres from -6 up to but not including 6, so 5 is the largest.
        EXPECT_TRUE(dx >= -6.0f && dx <= 5.0f) << dx;
        EXPECT_TRUE(dz >= -6.0f && dz <= 5.0f) << dz;
        // Multiplying by 10 undoes the template's 0.1 and recovers the spawner's factor, a whole
        // number from 5 to 19; a factor of 18 gives a scale of 1.8.
        const float scale = e->transform().localScale().x * 10.0f;
        EXPECT_NEAR(scale, std::round(scale), 1e-4f);
        EXPECT_TRUE(scale > 4.99f && scale < 19.01f) << scale;
    }
}

TEST_F(SpawnerTest, WithoutATemplateNothingHappens) {
    spawner->ObjectSpawn.reset();
    // Longer than one interval, so a spawn was due and the missing template alone prevented it.
    runtime.runFor(25.0f, kFrame);
    EXPECT_TRUE(enemies().empty());
}

} // namespace
