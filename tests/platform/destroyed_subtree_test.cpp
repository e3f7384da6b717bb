/*
 * Destroys parts of a small object tree and checks who can still be found, before and after the
 * frame that removes them. Object::destroy only marks its target; an object counts as going if it
 * or an ancestor is marked, so moving it to another parent can change the answer until the frame
 * ends. Finds by name, path, tag and type must all respect this, and so must physics contacts. Ref
 * handles tell afterwards which objects lived.
 */
#include "platform/component.hpp"
#include "platform/find_objects.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Behaviour;
using engine::GameObject;
using engine::Object;
using engine::Runtime;

// Gives the type search something to find and, when a list is attached, notes trigger callbacks as
// "owner>trigger:other", for example "door>trigger:zone".
class Part : public Behaviour {
    ENGINE_COMPONENT(Part)
  public:
    // Borrowed from the test. While it is null, callbacks are ignored.
    std::vector<std::string>* contacts{nullptr};
    void onTriggerEnter(engine::Collider& other) override { note("trigger:" + other.name()); }
    void onTriggerStay(engine::Collider& other) override { note("stay:" + other.name()); }

  private:
    void note(const std::string& text) {
        if (contacts != nullptr) {
            contacts->push_back(name() + ">" + text);
        }
    }
};

/// A car with a door and the door's handle, each tagged "Enemy" and carrying a Part.
class DestroyedSubtreeTest : public ::testing::Test {
  protected:
    GameObject& make(const std::string& name, GameObject* parent) {
        GameObject& go = GameObject::create(name);
        go.setTag("Enemy");
        go.addComponent<Part>();
        if (parent != nullptr) {
            go.transform().setParent(&parent->transform());
        }
        return go;
    }
    // Names stay in the order the search returned them, and the tests compare that order too.
    [[nodiscard]] static std::vector<std::string> partNames() {
        std::vector<std::string> out;
        for (Part* p : engine::findObjectsOfType<Part>()) {
            out.push_back(p->name());
        }
        return out;
    }
    [[nodiscard]] static std::vector<std::string> taggedNames() {
        std::vector<std::string> out;
        for (GameObject* g : GameObject::findGameObjectsWithTag("Enemy")) {
            out.push_back(g->name());
        }
        return out;
    }

    // The order of these members matters: the runtime must exist before any object, and each
    // child's initialiser uses the parent declared above it. A reference dangles once a step has
    // removed its object.
    Runtime runtime;
    GameObject& car = make("car", nullptr);
    GameObject& door = make("door", &car);
    GameObject& handle = make("handle", &door);
    GameObject& other = make("other", nullptr);
};

TEST_F(DestroyedSubtreeTest, EveryFindSkipsTheWholeSubtreeAtOnce) {
    Object::destroy(door);
    // Still alive until the frame ends, but already going: nothing may find the door or its handle.
    EXPECT_TRUE(handle.isDestroying());
    EXPECT_FALSE(car.isDestroying()) << "the parent is not part of it";
    EXPECT_EQ(GameObject::find("handle"), nullptr);
    EXPECT_EQ(GameObject::find("car/door/handle"), nullptr);
    EXPECT_EQ(GameObject::find("door"), nullptr);
    EXPECT_EQ(GameObject::find("car"), &car);
    EXPECT_EQ(taggedNames(), (std::vector<std::string>{"car", "other"}));
    EXPECT_EQ(partNames(), (std::vector<std::string>{"car", "other"}));
    // Passing true widens the search to inactive objects. Being destroyed is a separate state that
    // this does not bring back.
    EXPECT_EQ(engine::findObjectsOfType<Part>(true).size(), 2u) << "inactive ones asked for, still skipped";

    runtime.step(0.02f);
    EXPECT_EQ(car.childCount(), 0);
    EXPECT_EQ(partNames(), (std::vector<std::string>{"car", "other"}));
}

TEST_F(DestroyedSubtreeTest, AChildTakenOutBeforeTheFrameEndsIsFoundAgainAndLives) {
    Object::destroy(door);
    // The handle was doomed only through the door, so leaving that parent is enough to clear it.
    handle.transform().setParent(nullptr);
    EXPECT_FALSE(handle.isDestroying());
    EXPECT_EQ(GameObject::find("handle"), &handle);
    // A Ref can be tested after its object is gone, which the plain reference cannot.
    engine::Ref<GameObject> kept(handle);
    runtime.step(0.02f);
    EXPECT_TRUE(kept) << "it left the doomed tree before the end of the frame";
}

TEST_F(DestroyedSubtreeTest, AChildPutUnderADoomedParentIsHiddenAndGoesWithIt) {
    Object::destroy(car);
    // The handle was never destroyed itself; it is doomed through the door and the car. The
    // newcomer inherits that over three levels.
    other.transform().setParent(&handle.transform());
    EXPECT_TRUE(other.isDestroying());
    EXPECT_EQ(GameObject::find("other"), nullptr);
    engine::Ref<GameObject> moved(other);
    runtime.step(0.02f);
    EXPECT_FALSE(moved);
}

TEST_F(DestroyedSubtreeTest, AChildDestroyedOnItsOwnStaysDoomedWhenItsParentIsTakenOut) {
    // The handle is now doomed twice, by its own mark and through the car. Taking the door out
    // removes only the second reason, so the step deletes the handle from under a door that
    // survives.
    Object::destroy(handle);
    Object::destroy(car);
    door.transform().setParent(nullptr);
    EXPECT_FALSE(door.isDestroying());
    EXPECT_TRUE(handle.isDestroying()) << "its own destroy still stands";
    engine::Ref<GameObject> doorRef(door);
    engine::Ref<GameObject> handleRef(handle);
    runtime.step(0.02f);
    EXPECT_TRUE(doorRef);
    EXPECT_FALSE(handleRef);
}

TEST_F(DestroyedSubtreeTest, DelayedDestructionMarksTheSubtreeWhenItFires) {
    // Nothing is marked while the delay runs. After 0.3 s the whole tree can still be found; after
    // 0.6 s the 0.5 s delay has passed and both door and handle are gone.
    Object::destroy(door, 0.5f);
    EXPECT_FALSE(handle.isDestroying());
    runtime.runFor(0.3f, 0.1f);
    EXPECT_EQ(GameObject::find("handle"), &handle) << "not going yet";
    EXPECT_EQ(partNames(), (std::vector<std::string>{"car", "door", "handle", "other"}));
    engine::Ref<GameObject> handleRef(handle);
    runtime.runFor(0.3f, 0.1f);
    EXPECT_FALSE(handleRef);
    EXPECT_EQ(partNames(), (std::vector<std::string>{"car", "other"}));
}

TEST(DestroyedSubtreeContactTest, ADoomedChildColliderHearsAndCausesNoContacts) {
    struct Case {
        bool destroyCar;
        bool expectContacts;
        const char* why;
    };
    // The first row is the control. Without it, an empty list in the second could just mean that
    // the shapes never met.
    const Case cases[] = {
        {false, true, "the set-up does enter the zone in that step"},
        {true, false, "the car is going: its door's collider is out of every callback"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Runtime runtime;
        std::vector<std::string> contacts;
        GameObject& zone = GameObject::create("zone");
        auto& box = zone.addComponent<engine::BoxCollider>();
        // Centred on the origin, the box reaches from -1 to 1 on each axis.
        box.setSize({2, 2, 2});
        box.setIsTrigger(true);
        zone.addComponent<Part>().contacts = &contacts;

        // A body whose collider sits on a child, away from the zone, then moved into it.
        GameObject& car = GameObject::create("car");
        car.transform().setPosition({-5.0f, 0, 0});
        auto& rb = car.addComponent<engine::Rigidbody>();
        rb.setUseGravity(false);
        GameObject& door = GameObject::create("door");
        // With false the door takes its place relative to the car, at x = -5. Keeping its world
        // position would leave it at the origin, inside the zone.
        door.transform().setParent(&car.transform(), false);
        door.addComponent<engine::SphereCollider>().setRadius(0.25f);
        // Zone and door write to the same list, so a callback on either side is caught.
        door.addComponent<Part>().contacts = &contacts;
        runtime.step(0.02f);
        // The sphere reaches only to x = -4.75 here, so a contact at this point would spoil the
        // comparison.
        ASSERT_TRUE(contacts.empty());

        // The sphere's centre is now inside the box, 0.1 from its face at x = -1, so the next step
        // has an overlap to report.
        car.transform().setPosition({-0.9f, 0, 0});
        if (c.destroyCar) {
            // Destroyed after the move and before the step, so the car is doomed but still exists
            // when the overlap could first be reported.
            Object::destroy(car);
        }
        runtime.step(0.02f);
        EXPECT_EQ(!contacts.empty(), c.expectContacts) << (contacts.empty() ? "" : contacts.front());
    }
}

} // namespace
