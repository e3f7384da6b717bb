/*
 * Asks the engine's type lookup for components and compares the owning objects' names with an
 * expected list, so order, duplicates and omissions all show up. namesOf turns a lookup into such
 * a list, and the small component types supply a plain, a cross-cast and a many-types target. The
 * tests attach, move, hide and destroy objects between lookups, because a list that was right when
 * first asked for must stay right afterwards. Each test makes its own Runtime before it creates
 * objects.
 */
#include "platform/component.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Object;
using engine::Runtime;

class Part : public Behaviour {
    ENGINE_COMPONENT(Part)
};

/// Reached across from the component, not through its base.
class Damageable {
  public:
    // The virtual destructor makes the type polymorphic, which the dynamic_cast in namesOf needs
    // to get from a Damageable pointer to the component.
    virtual ~Damageable() = default;
    Damageable() = default;
    Damageable(const Damageable&) = delete;
    Damageable& operator=(const Damageable&) = delete;
};

class Crate : public Behaviour, public Damageable {
    ENGINE_COMPONENT(Crate)
};

// Each N gives a separate component type, so one template supplies as many distinct lookups as a
// test wants.
template <int N> class Probe : public Behaviour { ENGINE_COMPONENT(Probe) };

// Keeps the lookup's order and its repeats: an object with two matching components appears twice.
template <class T> std::vector<std::string> namesOf(bool includeInactive = false) {
    std::vector<std::string> out;
    for (T* c : engine::findObjectsOfType<T>(includeInactive)) {
        // T need not derive from Component, so the cast may go sideways through the whole object.
        // The result is dereferenced at once, so T must be a type found only on components.
        out.push_back(dynamic_cast<engine::Component*>(c)->name());
    }
    return out;
}

using Names = std::vector<std::string>;

// The lists are kept up to date, not rebuilt: a component attached after its type was first asked for
// must take its object's place, not the end of the list.
TEST(FindObjectsTest, ListsInTheObjectsOrderWhateverTheOrderOfAttaching) {
    Runtime runtime;
    GameObject& a = GameObject::create("a");
    GameObject& b = GameObject::create("b");
    GameObject& c = GameObject::create("c");
    EXPECT_TRUE(namesOf<Part>().empty()) << "asked for before any exists";
    c.addComponent<Part>();
    a.addComponent<Part>();
    b.addComponent<Part>();
    a.addComponent<Part>();
    // Attached as c, a, b, a but listed by creation order of the objects; "a" comes twice because
    // it holds two parts.
    EXPECT_EQ(namesOf<Part>(), (Names{"a", "a", "b", "c"}));
    EXPECT_EQ(engine::findObjectOfType<Part>(), a.getComponent<Part>());

    c.addComponent<Crate>();
    a.addComponent<Crate>();
    EXPECT_EQ(namesOf<Damageable>(), (Names{"a", "c"})) << "first asked for once they exist, by a cross cast";
}

TEST(FindObjectsTest, TheActiveSceneFirstThenTheSurvivingObjectsInTheOrderTheyMoved) {
    Runtime runtime;
    GameObject& kept = GameObject::create("kept");
    kept.addComponent<Part>();
    engine::dontDestroyOnLoad(kept);
    GameObject& a = GameObject::create("a");
    a.addComponent<Part>();
    GameObject& b = GameObject::create("b");
    b.addComponent<Part>();
    // "kept" was created first, yet it has left the active scene and so follows both objects that
    // are still in it.
    EXPECT_EQ(namesOf<Part>(), (Names{"a", "b", "kept"}));
    engine::dontDestroyOnLoad(a);
    EXPECT_EQ(namesOf<Part>(), (Names{"b", "kept", "a"}));
}

TEST(FindObjectsTest, SkipsHiddenAndDoomedAndForgetsTheDestroyed) {
    Runtime runtime;
    GameObject& a = GameObject::create("a");
    // Only this component is destroyed later; its object stays alive and must drop out of the list
    // all the same.
    Part& doomedPart = a.addComponent<Part>();
    GameObject& hidden = GameObject::create("hidden");
    hidden.addComponent<Part>();
    hidden.setActive(false);
    GameObject& doomed = GameObject::create("doomed");
    doomed.addComponent<Part>();
    GameObject& z = GameObject::create("z");
    z.addComponent<Part>();

    EXPECT_EQ(namesOf<Part>(), (Names{"a", "doomed", "z"}));
    EXPECT_EQ(namesOf<Part>(true), (Names{"a", "hidden", "doomed", "z"}));
    Object::destroy(doomed);
    Object::destroy(doomedPart);
    EXPECT_EQ(namesOf<Part>(true), (Names{"hidden", "z"})) << "skipped as soon as destroy is called";
    runtime.step(1.0f / 60.0f);
    EXPECT_EQ(namesOf<Part>(true), (Names{"hidden", "z"})) << "and gone once the frame ends";

    // New components may take the memory of the dead ones: each is listed once, in its place.
    for (int round = 0; round < 50; ++round) {
        GameObject& shot = GameObject::create("shot");
        shot.addComponent<Part>();
        Object::destroyImmediate(shot);
    }
    GameObject& last = GameObject::create("last");
    last.addComponent<Part>();
    EXPECT_EQ(namesOf<Part>(true), (Names{"hidden", "z", "last"}));
}

TEST(FindObjectsTest, AHeldSceneIsNotListedUntilItReplacesTheActiveOne) {
    Runtime runtime;
    engine::SceneManager& scenes = runtime.scenes();
    scenes.setAsyncLoadSeconds(0.0f);
    scenes.addToBuild("first", [](engine::Scene&) { GameObject::create("first").addComponent<Part>(); });
    scenes.addToBuild("second", [](engine::Scene&) { GameObject::create("second").addComponent<Part>(); });
    scenes.loadSceneImmediate(0);
    EXPECT_EQ(namesOf<Part>(), (Names{"first"}));

    const std::shared_ptr<engine::AsyncOperation> load = scenes.loadSceneAsync("second");
    ASSERT_NE(load, nullptr);
    // Set before the next step, since with no load delay that step could otherwise activate the
    // scene.
    load->allowSceneActivation = false;
    runtime.step(1.0f / 60.0f);
    EXPECT_EQ(namesOf<Part>(true), (Names{"first"})) << "built but held";
    load->allowSceneActivation = true;
    runtime.step(1.0f / 60.0f);
    ASSERT_TRUE(load->isDone);
    EXPECT_EQ(namesOf<Part>(true), (Names{"second"}));
}

// The fold runs one lookup per number, in order, and discards the results: only the asking
// matters.
template <int... N> void askForProbes(std::integer_sequence<int, N...> /*numbers*/) {
    (static_cast<void>(engine::findObjectsOfType<Probe<N>>()), ...);
}

// A component notes its lists in one bit each, and the lists past the last bit share one.
TEST(FindObjectsTest, ManyTypesAskedForStillForgetTheDestroyed) {
    Runtime runtime;
    askForProbes(std::make_integer_sequence<int, 70>{});
    GameObject& a = GameObject::create("a");
    Part& part = a.addComponent<Part>();
    a.addComponent<Probe<65>>();
    a.addComponent<Probe<3>>();
    EXPECT_EQ(namesOf<Part>(), (Names{"a"}));
    EXPECT_EQ(namesOf<Probe<65>>(), (Names{"a"}));
    // Removing one component must leave the other lists of the same object untouched.
    Object::destroyImmediate(part);
    EXPECT_TRUE(namesOf<Part>().empty());
    EXPECT_EQ(namesOf<Probe<65>>(), (Names{"a"}));
    Object::destroyImmediate(a);
    EXPECT_TRUE(namesOf<Probe<65>>().empty());
    EXPECT_TRUE(namesOf<Probe<3>>().empty());
}

} // namespace
