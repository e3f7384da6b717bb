/*
 * Drives a Runtime frame by frame and checks when behaviours and objects are called, created,
 * found and destroyed. Probe and Ordered append short strings through g_events, which the fixture
 * points at its own vector for the length of one test, and the tests compare or clear that vector
 * between steps. Nothing happens on its own: a frame passes only when a test calls step, runFrames
 * or runFor. The tests of references, lookup, prefabs and scenes check object state instead of the
 * event list.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/prefab.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Runtime;

// Not owned. It is null outside the span from SetUp to TearDown, so a Probe called while the
// fixture's runtime is being destroyed finds null and records nothing.
std::vector<std::string>* g_events = nullptr;

/// Records every entry point with its object's name.
class Probe : public Behaviour {
    ENGINE_COMPONENT(Probe)
  public:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        ++fixedSteps;
        note("fixed");
    }
    void update() override {
        ++updates;
        note("update");
    }
    void lateUpdate() override { note("late"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    int fixedSteps{0};
    int updates{0};
    // Mutes the event strings but not the counters, for tests that only need fixedSteps and
    // updates or that look at references.
    bool quiet{false};

  private:
    // Builds entries such as "a:awake" from the object's name and the entry point, so one list can
    // hold the calls of several objects in order.
    void note(const char* what) {
        if (g_events != nullptr && !quiet) {
            g_events->push_back(name() + ":" + what);
        }
    }
};

// Records its label rather than the object's name, because several of these sit on one object and
// must be told apart.
class Ordered : public Behaviour {
    ENGINE_COMPONENT(Ordered)
  public:
    explicit Ordered(int order, std::string label) : m_order(order), m_label(std::move(label)) {}
    [[nodiscard]] int executionOrder() const override { return m_order; }
    // There is no null check here, unlike in Probe::note, so this may only be updated while a
    // LifecycleTest is running.
    void update() override { g_events->push_back(m_label); }

  private:
    int m_order;
    std::string m_label;
};

// Members are destroyed in reverse order, so the runtime goes before the events vector that its
// behaviours write to. Keep events declared first.
class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }
    std::vector<std::string> events;
    Runtime runtime;
};

TEST_F(LifecycleTest, EntryPointsRunInEngineOrder) {
    GameObject& go = GameObject::create("a");
    // Adding to an active object runs awake and enable inside this call, while start waits for the
    // next step.
    go.addComponent<Probe>();
    EXPECT_EQ(events, (std::vector<std::string>{"a:awake", "a:enable"}));
    events.clear();
    // 0.02 s is exactly one fixed step, so each entry point of the frame shows up once.
    runtime.step(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}));
    events.clear();
    // Switching off and on again brings only disable and enable. Awake and start run once in the
    // life of a behaviour and are not repeated.
    go.setActive(false);
    go.setActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"a:disable", "a:enable"}));
    events.clear();
    engine::Object::destroy(go);
    EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
    // A frame of zero length has no fixed step due, yet update and late still run. The object is
    // therefore seen through one last frame, and disable comes before destroy.
    runtime.step(0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, ObjectCreatedInactiveAwakesOnFirstActivation) {
    GameObject& go = GameObject::create("b");
    // This must come before addComponent, since adding to an active object would awake the probe
    // at once.
    go.setActive(false);
    go.addComponent<Probe>();
    runtime.step(0.02f);
    EXPECT_TRUE(events.empty());
    go.setActive(true);
    runtime.step(0.02f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"b:awake", "b:enable", "b:start", "b:fixed", "b:update", "b:late"}));
}

TEST_F(LifecycleTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
    GameObject& go = GameObject::create("c");
    go.setActive(false);
    auto& p = go.addComponent<Probe>();
    // Disabled while the object is still inactive, so nothing has run yet. Activation then gives
    // awake alone, and enable and start wait for setEnabled(true).
    p.setEnabled(false);
    go.setActive(true);
    runtime.step(0.02f);
    EXPECT_EQ(events, (std::vector<std::string>{"c:awake"}));
    p.setEnabled(true);
    runtime.step(0.02f);
    EXPECT_EQ(events,
              (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:fixed", "c:update", "c:late"}));
}

TEST_F(LifecycleTest, FixedStepsPerFrameFollowTheScaledClock) {
    struct Case {
        float frame;
        float timeScale;
        int frames;
        int expectedSteps;
        const char* why;
    };
    const Case cases[] = {
        {0.02f, 1.0f, 10, 10, "one step per 20 ms frame"},
        {0.01f, 1.0f, 10, 5, "a step every other 10 ms frame"},
        {0.05f, 1.0f, 4, 10, "two or three steps per 50 ms frame"},
        {1.0f / 60.0f, 1.0f, 60, 50, "50 Hz under 60 frames a second"},
        {0.02f, 0.0f, 10, 0, "time scale 0 holds fixed steps"},
        {0.02f, 0.5f, 10, 5, "half speed halves the steps"},
        {1.0f, 1.0f, 1, 8, "a long frame runs at most the step cap, 8 (uncapped: a third of a second, 16)"},
    };
    for (const Case& c : cases) {
        // A new runtime for each row keeps leftover fixed time from reaching the next row. The
        // object is created after it and is counted by its frames, although the fixture's own
        // runtime exists too.
        Runtime rt;
        GameObject& go = GameObject::create("f");
        auto& p = go.addComponent<Probe>();
        p.quiet = true;
        engine::Time::setTimeScale(c.timeScale);
        rt.runFrames(c.frames, c.frame);
        EXPECT_EQ(p.fixedSteps, c.expectedSteps) << c.why;
        // Updates follow the frame count in every row, including the one with time scale 0, where
        // no fixed step runs.
        EXPECT_EQ(p.updates, c.frames) << c.why;
    }
}

// Lower values update first, so -10 leads and 5 comes last. The two components with order 0 keep
// the order in which they were added.
TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
    GameObject& go = GameObject::create("o");
    go.addComponent<Ordered>(0, "first-default");
    go.addComponent<Ordered>(-10, "early");
    go.addComponent<Ordered>(0, "second-default");
    go.addComponent<Ordered>(5, "late");
    runtime.step(0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"early", "first-default", "second-default", "late"}));
}

class FindsChild : public Behaviour {
    ENGINE_COMPONENT(FindsChild)
  public:
    // Looks for the child during awake, so the flag is true only if the whole tree was built by
    // then.
    void awake() override { sawChild = transform().find("child") != nullptr; }
    bool sawChild{false};
};

TEST_F(LifecycleTest, PrefabTreeAwakesAfterItIsComplete) {
    // The component is added before the child exists. If awake ran inside addComponent, as it does
    // on a live object, sawChild would stay false.
    engine::Prefab prefab{"thing", [](GameObject& root) {
                              root.addComponent<FindsChild>();
                              GameObject& child = GameObject::create("child");
                              child.transform().setParent(&root.transform(), false);
                          }};
    GameObject* made = engine::instantiate(prefab, {1, 2, 3});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "thing(Clone)");
    EXPECT_TRUE(made->getComponent<FindsChild>()->sawChild);
    EXPECT_EQ(made->transform().position(), (engine::Vector3{1, 2, 3}));
}

TEST_F(LifecycleTest, WeakReferencesReadEmptyAfterDestruction) {
    GameObject& go = GameObject::create("w");
    auto& p = go.addComponent<Probe>();
    p.quiet = true;
    GameObject& child = GameObject::create("w-child");
    child.transform().setParent(&go.transform());
    engine::Ref<GameObject> ref(go);
    engine::Ref<Probe> probe(p);
    engine::Ref<GameObject> childRef(child);
    // Only the parent is destroyed. The references to its component and to its child must empty as
    // well.
    engine::Object::destroy(go);
    EXPECT_TRUE(ref) << "alive until the frame ends";
    runtime.step(0.0f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(childRef) << "children die with their parent";
    EXPECT_EQ(GameObject::find("w-child"), nullptr);
}

// The delay counts scaled time: 0.9 s passes, then 5 s at scale 0 add nothing, then 0.2 s bring
// the total to 1.1 s, past the 1.0 s asked for.
TEST_F(LifecycleTest, DelayedDestructionRunsOnGameTime) {
    GameObject& go = GameObject::create("d");
    engine::Ref<GameObject> ref(go);
    engine::Object::destroy(go, 1.0f);
    runtime.runFor(0.9f, 0.1f);
    EXPECT_TRUE(ref);
    engine::Time::setTimeScale(0.0f);
    runtime.runFor(5.0f, 0.1f);
    EXPECT_TRUE(ref) << "paused game time holds it";
    engine::Time::setTimeScale(1.0f);
    runtime.runFor(0.2f, 0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FindSkipsInactiveObjectsAndMatchesPaths) {
    GameObject& root = GameObject::create("Root");
    GameObject& child = GameObject::create("Child");
    child.transform().setParent(&root.transform());
    child.setTag("Player");
    EXPECT_EQ(GameObject::find("Child"), &child);
    EXPECT_EQ(GameObject::find("Root/Child"), &child);
    // A leading slash ties the path to the scene's roots, and Child is not a root, whereas the
    // plain name finds it at depth.
    EXPECT_EQ(GameObject::find("/Child"), nullptr);
    EXPECT_EQ(GameObject::findWithTag("Player"), &child);
    // Only the root is switched off. The child disappears from lookups because an ancestor is
    // inactive, not through a flag of its own.
    root.setActive(false);
    EXPECT_EQ(GameObject::find("Child"), nullptr);
    EXPECT_EQ(GameObject::findWithTag("Player"), nullptr);
    // The search begins at the object itself, so the root's own Transform is the first candidate.
    // It is skipped while inactive unless the argument asks for inactive objects too.
    EXPECT_EQ(root.getComponentInChildren<engine::Transform>(), nullptr);
    EXPECT_EQ(root.getComponentInChildren<engine::Transform>(true), &root.transform());
}

TEST_F(LifecycleTest, ObjectsSurviveSceneChangesOnlyWhenMarked) {
    runtime.scenes().addToBuild("one", [](engine::Scene&) { GameObject::create("from-one"); });
    runtime.scenes().addToBuild("two", [](engine::Scene&) { GameObject::create("from-two"); });
    runtime.scenes().loadSceneImmediate(0);
    GameObject& keeper = GameObject::create("keeper");
    engine::dontDestroyOnLoad(keeper);
    ASSERT_NE(GameObject::find("from-one"), nullptr);
    // The scene was added as "two", so the name is matched without regard to case. The load is
    // only noted here and carried out in the next step.
    engine::SceneManager::LoadScene("TWO");
    EXPECT_NE(GameObject::find("from-one"), nullptr) << "a load replaces the scene at the next frame";
    runtime.step(0.02f);
    EXPECT_EQ(GameObject::find("from-one"), nullptr);
    EXPECT_NE(GameObject::find("from-two"), nullptr);
    EXPECT_NE(GameObject::find("keeper"), nullptr);
    EXPECT_EQ(runtime.scenes().activeScene().name(), "two");
}

} // namespace
