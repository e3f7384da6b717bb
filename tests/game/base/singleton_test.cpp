/*
 * Exercises a per-type singleton component against a live engine runtime: adopting an instance
 * already in the scene, creating one on demand, and refusing to create another once the instance
 * has died. Each test constructs its own engine::Runtime before touching game objects, then judges
 * the outcome by returned pointers, captured log text or a search for objects of the type. Tests
 * that destroy something call runtime.step before checking the effects. The log texts are compared
 * literally, so rewording a message in the singleton means changing it here too.
 */
#include "game/base/singleton.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kex {
namespace {

using engine::GameObject;
using engine::LogCapture;
using engine::LogLevel;

// Each test uses its own type: the quitting flag is process-wide per type, as it is in the game.
class CreatedSingleton : public Singleton<CreatedSingleton> {
    ENGINE_COMPONENT(CreatedSingleton)
};
class FoundSingleton : public Singleton<FoundSingleton> {
    ENGINE_COMPONENT(FoundSingleton)
};
class DuplicatedSingleton : public Singleton<DuplicatedSingleton> {
    ENGINE_COMPONENT(DuplicatedSingleton)
};
class DestroyedSingleton : public Singleton<DestroyedSingleton> {
    ENGINE_COMPONENT(DestroyedSingleton)
};
class CopyRemovedSingleton : public Singleton<CopyRemovedSingleton> {
    ENGINE_COMPONENT(CopyRemovedSingleton)
};

class ReadsItselfOnAwake : public Singleton<ReadsItselfOnAwake> {
    ENGINE_COMPONENT(ReadsItselfOnAwake)
  public:
    // Static members outlive the runtime and nothing resets them, so the expected count of 1
    // relies on this type being created once per process.
    static inline ReadsItselfOnAwake* seen{nullptr};
    static inline int awakes{0};
    void awake() override {
        ++awakes;
        // Runs while the outer Instance() call is still creating this object. A lookup that missed
        // the half-made component would create another, whose awake would ask again.
        seen = Instance();
    }
};
class NeverRead : public Singleton<NeverRead> {
    ENGINE_COMPONENT(NeverRead)
};

TEST(SingletonTest, InstanceMayBeReadFromTheInstancesOwnAwake) {
    engine::Runtime runtime;
    ReadsItselfOnAwake* created = ReadsItselfOnAwake::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(ReadsItselfOnAwake::awakes, 1) << "one object, made once";
    EXPECT_EQ(ReadsItselfOnAwake::seen, created) << "the inner read finds the one being made";
    EXPECT_EQ(engine::findObjectsOfType<ReadsItselfOnAwake>().size(), 1u);
}

TEST(SingletonTest, ASoleInstanceNeverReadStillMarksTheGameQuittingWhenItDies) {
    engine::Runtime runtime;
    GameObject& keeper = GameObject::create("Keeper");
    // Instance() is deliberately not called before the destruction, so the flag checked below
    // cannot depend on an earlier read having cached the pointer.
    keeper.addComponent<NeverRead>();
    engine::Object::destroy(keeper);
    runtime.step(0.0f);
    EXPECT_TRUE(NeverRead::isApplicationQuitting());
    LogCapture log;
    EXPECT_EQ(NeverRead::Instance(), nullptr);
    EXPECT_EQ(
        log.count("[Singleton] Instance 'NeverRead' already destroyed on application quit. Won't create "
                  "again - returning null."),
        1);
    EXPECT_TRUE(engine::findObjectsOfType<NeverRead>().empty()) << "no \"(singleton) NeverRead\" was made";
}

TEST(SingletonTest, CreatesOneSurvivingObjectWhenNoneExists) {
    engine::Runtime runtime;
    LogCapture log;
    CreatedSingleton* created = CreatedSingleton::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->gameObject().name(), "(singleton) CreatedSingleton");
    EXPECT_EQ(created->gameObject().scene(), &runtime.scenes().survivingScene());
    EXPECT_EQ(log.count("[Singleton] An instance of CreatedSingleton is needed in the scene, so '(singleton) "
                        "CreatedSingleton' was created with DontDestroyOnLoad."),
              1);
    // The second read must return the same pointer and add no message: the total stays at the one
    // entry logged by the creation.
    EXPECT_EQ(CreatedSingleton::Instance(), created);
    EXPECT_EQ(log.entries().size(), 1u) << "later reads are silent";
}

TEST(SingletonTest, UsesTheOneInTheSceneAndComplainsAboutTwo) {
    engine::Runtime runtime;
    LogCapture log;
    GameObject& a = GameObject::create("Keeper");
    auto& found = a.addComponent<FoundSingleton>();
    EXPECT_EQ(FoundSingleton::Instance(), &found);
    EXPECT_EQ(log.count("[Singleton] Using instance already created: Keeper"), 1);

    GameObject::create("First").addComponent<DuplicatedSingleton>();
    GameObject::create("Second").addComponent<DuplicatedSingleton>();
    // Drops the messages from the FoundSingleton half, so the error list below reflects only the
    // read that meets two instances.
    log.clear();
    DuplicatedSingleton* chosen = DuplicatedSingleton::Instance();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->gameObject().name(), "First");
    // Comparing the whole list demands exactly one error, and the double space before the dash is
    // part of the expected text.
    EXPECT_EQ(
        log.texts(LogLevel::Error),
        std::vector<std::string>{"[Singleton] Something went really wrong  - there should never be more "
                                 "than 1 singleton! Reopening the scene might fix it."});
}

TEST(SingletonTest, AfterTheInstanceIsDestroyedEveryReadWarnsAndReturnsNothing) {
    engine::Runtime runtime;
    DestroyedSingleton* created = DestroyedSingleton::Instance();
    ASSERT_NE(created, nullptr);
    engine::Object::destroy(created->gameObject());
    runtime.step(0.0f);
    LogCapture log;
    const std::string warning =
        "[Singleton] Instance 'DestroyedSingleton' already destroyed on application quit. "
        "Won't create again - returning null.";
    // The capture is never cleared inside the loop, so i doubles as the running total: 1, 2, then
    // 3 warnings.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(DestroyedSingleton::Instance(), nullptr);
        EXPECT_EQ(log.count(warning), i) << "the warning comes with every read";
    }
    EXPECT_EQ(log.texts(LogLevel::Warning).size(), 3u);
    EXPECT_TRUE(engine::findObjectsOfType<DestroyedSingleton>().empty()) << "no new object was made";
}

TEST(SingletonTest, DestroyingADuplicateLeavesTheInstanceReachable) {
    engine::Runtime runtime;
    auto& kept = GameObject::create("Kept").addComponent<CopyRemovedSingleton>();
    // This read settles on Kept before the copy exists, so the later destruction hits a component
    // that is not the current instance.
    ASSERT_EQ(CopyRemovedSingleton::Instance(), &kept);
    GameObject& copy = GameObject::create("Copy");
    copy.addComponent<CopyRemovedSingleton>();
    engine::Object::destroy(copy);
    runtime.step(0.0f);
    // The death of a duplicate must not set the flag; if it did, the next read would return null
    // although Kept is still alive.
    EXPECT_FALSE(CopyRemovedSingleton::isApplicationQuitting());
    EXPECT_EQ(CopyRemovedSingleton::Instance(), &kept);
}

} // namespace
} // namespace kex
