/*
 * These tests drive the physics engine and check both where bodies come to rest and which contact
 * callbacks reach which objects. Recorder behaviours attached to the objects turn callbacks into
 * "receiver:kind:other" strings, which reach the running fixture's event list through a file-level
 * pointer, and the tests count or order those strings. Objects must be set up before the steps
 * that should see them, and events.clear() separates one phase of a test from the next.
 * Table-driven tests build a new Runtime for each row and step that one, while the others step
 * through the fixture.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Points at the running fixture's event list. SetUp sets it and TearDown clears it, so a Recorder
// called outside that span logs nothing instead of writing into a destroyed vector.
std::vector<std::string>* g_events = nullptr;

/// Writes "receiver:kind:other" for every contact callback; hooks let a test act inside one.
class Recorder : public Behaviour {
    ENGINE_COMPONENT(Recorder)
  public:
    void onTriggerEnter(Collider& other) override { note("triggerEnter", other, onEnter); }
    void onTriggerStay(Collider& other) override { note("triggerStay", other, {}); }
    void onTriggerExit(Collider& other) override { note("triggerExit", other, {}); }
    void onCollisionEnter(const Collision& c) override {
        // Stored before note() runs, so an onEnter hook already finds the new collision here. A
        // later enter overwrites it, so with several contacts it holds the last one.
        lastEnter = c;
        note("collisionEnter", *c.collider, onEnter);
    }
    void onCollisionStay(const Collision& c) override { note("collisionStay", *c.collider, {}); }
    void onCollisionExit(const Collision& c) override {
        lastExit = c;
        note("collisionExit", *c.collider, {});
    }

    // Runs for trigger enters and collision enters alike; stays and exits pass an empty hook,
    // which note() skips.
    std::function<void(Collider&)> onEnter;
    Collision lastEnter;
    Collision lastExit;

  private:
    // Logs first and calls the hook second, so the event is on record even when the hook hides an
    // object or changes the scene.
    void note(const char* kind, Collider& other, const std::function<void(Collider&)>& hook) {
        if (g_events != nullptr) {
            g_events->push_back(name() + ":" + kind + ":" + other.name());
        }
        if (hook) {
            hook(other);
        }
    }
};

class ContactsTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override { g_events = &events; }
    void TearDown() override { g_events = nullptr; }

    // Compares whole strings, so a misspelt kind or name counts as 0. Take care with checks that
    // expect 0, because a typing error would make them pass.
    [[nodiscard]] int count(const std::string& text) const {
        return static_cast<int>(std::count(events.begin(), events.end(), text));
    }
    /// A static trigger box of size 2 at the origin, with a recorder.
    GameObject& makeTrigger(const std::string& name = "zone") {
        GameObject& go = GameObject::create(name);
        auto& box = go.addComponent<BoxCollider>();
        box.setSize({2, 2, 2});
        box.setIsTrigger(true);
        go.addComponent<Recorder>();
        return go;
    }
    /// A weightless dynamic ball gliding along x.
    GameObject& makeGlider(const std::string& name, float x, float speed) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition({x, 0, 0});
        go.addComponent<SphereCollider>().setRadius(0.25f);
        auto& rb = go.addComponent<Rigidbody>();
        // Without gravity the ball stays at y = 0, level with the trigger at the origin, and its x
        // follows from speed and time alone.
        rb.setUseGravity(false);
        rb.setVelocity({speed, 0, 0});
        go.addComponent<Recorder>();
        return go;
    }

    std::vector<std::string> events;
};

// One ground and body pairing. The test calls makeGround and makeShape on bare objects and adds
// the Rigidbody itself after the shape.
struct RestCase {
    const char* name;
    std::function<void(GameObject& ground)> makeGround;
    std::function<void(GameObject& body)> makeShape;
    // Top of the ground plus the body's half height: the unit box on the plane raised to y = 1
    // gives 1 + 0.5 = 1.5.
    float restHeight; ///< of the body's origin
};

const RestCase kRestCases[] = {
    {"box on a plane", [](GameObject& g) { g.addComponent<PlaneCollider>(); },
     [](GameObject& b) { b.addComponent<BoxCollider>(); }, 0.5f},
    {"box on a static box",
     [](GameObject& g) {
         // A box 1 m high centred at −0.5 has its top face at y = 0, so the body rests at the same
         // 0.5 as on the plane.
         g.transform().setPosition({0, -0.5f, 0});
         g.addComponent<BoxCollider>().setSize({20, 1, 20});
     },
     [](GameObject& b) { b.addComponent<BoxCollider>(); }, 0.5f},
    {"box on a raised plane",
     [](GameObject& g) {
         g.transform().setPosition({0, 1, 0});
         g.addComponent<PlaneCollider>();
     },
     [](GameObject& b) { b.addComponent<BoxCollider>(); }, 1.5f},
    {"sphere on a plane", [](GameObject& g) { g.addComponent<PlaneCollider>(); },
     [](GameObject& b) { b.addComponent<SphereCollider>().setRadius(0.5f); }, 0.5f},
    {"standing capsule on a plane", [](GameObject& g) { g.addComponent<PlaneCollider>(); },
     [](GameObject& b) { b.addComponent<CapsuleCollider>(); }, 1.0f},
    {"scaled box on a triangle mesh",
     [](GameObject& g) {
         // The corner order decides which way the triangles face. For 0, 1, 2 the edges from
         // corner 0 are (0, 0, 20) and (20, 0, 20), whose cross product (0, 400, 0) points up at
         // the falling box. Triangle 0, 2, 3 gives the same direction.
         const std::vector<Vector3> v{{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
         const std::vector<int> i{0, 1, 2, 0, 2, 3};
         g.addComponent<MeshCollider>().setMesh(v, i);
     },
     [](GameObject& b) {
         // The unit box becomes 0.5 m high, so its centre rests at 0.25. This also checks that the
         // collider follows the object's scale.
         b.transform().setLocalScale({2, 0.5f, 2});
         b.addComponent<BoxCollider>();
     },
     0.25f},
};

TEST_F(ContactsTest, DroppedBodyComesToRestOnTheGroundAtItsHeight) {
    for (const RestCase& c : kRestCases) {
        SCOPED_TRACE(c.name);
        // GameObject::create takes no runtime, so this one has to exist before the row's objects
        // are made. A new one per row keeps the previous ground and body out of the way.
        Runtime local;
        GameObject& ground = GameObject::create("ground");
        c.makeGround(ground);
        GameObject& body = GameObject::create("body");
        // Above the highest rest height in the table, 1.5, so every row really falls: by 0.5 m on
        // the raised plane and by 1.75 m for the scaled box.
        body.transform().setPosition({0, 2, 0});
        c.makeShape(body);
        auto& rb = body.addComponent<Rigidbody>();
        // 200 steps of 0.02 s. The longest fall, 1.75 m, takes about 0.6 s, which leaves more than
        // 3 s to settle.
        local.runFor(4.0f, 0.02f);
        EXPECT_NEAR(body.transform().position().y, c.restHeight, 0.01f);
        EXPECT_LT(rb.velocity().magnitude(), 0.01f);
        // Catches a body that stopped at the right height but turned on the way.
        EXPECT_LT(Quaternion::angle(body.transform().rotation(), Quaternion::identity()), 0.5f);
    }
}

TEST_F(ContactsTest, LeavingTheGroundPlaneEndsTheContactAndLandingStartsANewOne) {
    // Pairs with an infinite plane are skipped while the body is clear of it: what it touched before it
    // left must not linger.
    kex::test::addGroundPlane();
    Rigidbody& box = kex::test::addBox("box", {0, 0.5f, 0});
    box.gameObject().addComponent<Recorder>();
    PhysicsWorld& world = PhysicsWorld::of(*box.gameObject().scene());
    steps(50);
    EXPECT_EQ(world.contactPairCount(), 1);
    EXPECT_EQ(count("box:collisionEnter:ground"), 1);
    // After 0.4 s the box is near 0.5 + 8·0.4 − 9.81·0.4²/2 ≈ 2.9 m and still rising. The whole
    // flight lasts about 1.6 s, so the 150 steps that follow cover the landing and the settling.
    box.setVelocity({0, 8, 0});
    steps(20);
    EXPECT_GT(box.transform().position().y, 2.0f);
    EXPECT_EQ(world.contactPairCount(), 0);
    EXPECT_EQ(count("box:collisionExit:ground"), 1);
    steps(150); // back down and settled
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
    EXPECT_EQ(world.contactPairCount(), 1);
    EXPECT_EQ(count("box:collisionEnter:ground"), 2);
    EXPECT_EQ(count("box:collisionExit:ground"), 1);
}

TEST_F(ContactsTest, BodyPassingThroughTriggerGivesOneEnterStaysAndOneExit) {
    GameObject& zone = makeTrigger();
    GameObject& player = makeGlider("player", -3, 2);
    player.setTag("Player");
    std::vector<std::string> tags;
    // The hook reads the tag from the collider it is handed, which shows that a callback can
    // identify the visitor by its object's tag.
    zone.getComponent<Recorder>()->onEnter = [&tags](Collider& other) { tags.push_back(other.tag()); };
    steps(150); // 3 s at 2 m/s: from x = −3 to x = 3
    EXPECT_EQ(tags, (std::vector<std::string>{"Player"}));
    const int stays = count("zone:triggerStay:player");
    EXPECT_EQ(count("zone:triggerEnter:player"), 1);
    EXPECT_EQ(count("zone:triggerExit:player"), 1);
    // Inside while the ball (radius 0.25) overlaps |x| < 1.25: about 1.25 s = 62 steps.
    EXPECT_NEAR(stays, 62, 3);
    EXPECT_EQ(count("player:triggerEnter:zone"), 1);
    EXPECT_EQ(count("player:triggerExit:zone"), 1);
    // Enter, then only stays, then the exit.
    std::vector<std::string> heard;
    for (const std::string& e : events) {
        // A starts-with test: searching backwards from position 0 can match at the start only. It
        // drops the player's own records, which are mixed into the same list.
        if (e.rfind("zone:", 0) == 0) {
            heard.push_back(e);
        }
    }
    // Must stop the test here, since front() and back() on an empty vector are undefined.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "zone:triggerEnter:player");
    EXPECT_EQ(heard.back(), "zone:triggerExit:player");
}

TEST_F(ContactsTest, SwitchingColliderOffEndsContactSilentlyAndOnAgainGivesNewEnter) {
    makeTrigger();
    // The ball stands still in the middle of the zone, so switching the collider is the one thing
    // that can end the contact.
    GameObject& player = makeGlider("player", 0, 0);
    steps(2);
    ASSERT_EQ(count("zone:triggerEnter:player"), 1);
    player.getComponent<SphereCollider>()->setEnabled(false);
    steps(5);
    EXPECT_EQ(count("zone:triggerExit:player"), 0);
    EXPECT_EQ(count("player:triggerExit:zone"), 0);
    // Drops the first enter, so the counts below cover just the time after the collider is back
    // on.
    events.clear();
    player.getComponent<SphereCollider>()->setEnabled(true);
    steps(2);
    EXPECT_EQ(count("zone:triggerEnter:player"), 1);
    // Two steps after switching on give exactly one enter and one stay: the pair starts as new and
    // then continues.
    EXPECT_EQ(count("zone:triggerStay:player"), 1);
}

TEST_F(ContactsTest, HidingOrDestroyingEndsContactsWithoutCallbacks) {
    struct Case {
        const char* name;
        // Ends the contact by acting on the player or its parent. It runs after the first enter
        // has been confirmed and the events cleared.
        std::function<void(GameObject&)> end;
    };
    const Case cases[] = {
        {"hidden", [](GameObject& g) { g.setActive(false); }},
        {"destroyed", [](GameObject& g) { Object::destroy(g); }},
        {"parent hidden", [](GameObject& g) { g.transform().parent()->gameObject().setActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        events.clear();
        makeTrigger();
        // Needed by the "parent hidden" row, which reaches it through the player's transform. The
        // other rows use the same hierarchy so that the setup does not differ.
        GameObject& holder = GameObject::create("holder");
        GameObject& player = makeGlider("player", 0, 0);
        player.transform().setParent(&holder.transform());
        local.step(0.02f);
        ASSERT_EQ(count("zone:triggerEnter:player"), 1);
        events.clear();
        c.end(player);
        // Several fixed steps in one frame: the destroyed object lives until the frame ends.
        local.step(0.06f);
        local.step(0.06f);
        // The streamed front() is evaluated only when the check fails, and then the list has at
        // least one entry, so it is never called on an empty vector.
        EXPECT_TRUE(events.empty()) << events.front();
    }
}

TEST_F(ContactsTest, NoCallbackReachesAnObjectHiddenEarlierInTheSameDispatch) {
    GameObject& zone = makeTrigger();
    // Has to be created before "second": callbacks follow collider creation order, and the hook
    // must act while second's enter is still pending.
    makeGlider("first", 0, 0);
    // Centres 0.6 apart with radius 0.25 leave a gap of 0.1, so the balls sit in the zone without
    // touching each other.
    GameObject& second = makeGlider("second", 0.6f, 0);
    // The first enter hides the second ball before its own enter comes up.
    zone.getComponent<Recorder>()->onEnter = [&second](Collider& other) {
        if (other.name() == "first") {
            second.setActive(false);
        }
    };
    // And a behaviour that hides its own object stops the behaviours after it.
    struct Hider : Behaviour {
        void onTriggerEnter(Collider&) override { gameObject().setActive(false); }
    };
    // makeGlider already adds a Recorder, so this object ends up with Recorder, Hider, Recorder,
    // in that order.
    GameObject& third = makeGlider("third", -0.6f, 0);
    third.addComponent<Hider>();
    third.addComponent<Recorder>();
    steps(3);
    EXPECT_EQ(count("zone:triggerEnter:first"), 1);
    EXPECT_EQ(count("first:triggerEnter:zone"), 1);
    EXPECT_EQ(count("zone:triggerEnter:second"), 0);
    EXPECT_EQ(count("second:triggerEnter:zone"), 0);
    // Third: the zone sees it enter, then its own first recorder runs before the hider, the second
    // recorder after the hider never does.
    EXPECT_EQ(count("zone:triggerEnter:third"), 1);
    // Both recorders on this object would write the same text, so a count of 2 would mean that the
    // one after the hider ran as well.
    EXPECT_EQ(count("third:triggerEnter:zone"), 1);
    EXPECT_EQ(count("zone:triggerExit:third"), 0);
    EXPECT_EQ(count("zone:triggerExit:second"), 0);
}

TEST_F(ContactsTest, CallbacksComeInColliderCreationOrderEveryRun) {
    // Plays the whole scene in its own Runtime and returns copies of the zone's lines, which
    // outlive that Runtime and the next events.clear().
    const auto run = [this]() {
        Runtime local;
        events.clear();
        makeTrigger();
        // Created right to left under names out of order: only the creation order is stable.
        float x = 0.75f;
        for (const char* n : {"c", "a", "d", "b"}) {
            makeGlider(n, x, 0);
            // Places the balls at 0.75, 0.25, −0.25 and −0.75, all inside the zone. Neighbours are
            // exactly two radii apart, so anything they report about each other is left out by the
            // filter below.
            x -= 0.5f;
        }
        // A single step, so the zone's list holds enters and no stays.
        local.step(0.02f);
        std::vector<std::string> zone;
        for (const std::string& e : events) {
            if (e.rfind("zone:", 0) == 0) {
                zone.push_back(e);
            }
        }
        return zone;
    };
    const std::vector<std::string> first = run();
    EXPECT_EQ(first, (std::vector<std::string>{"zone:triggerEnter:c", "zone:triggerEnter:a",
                                               "zone:triggerEnter:d", "zone:triggerEnter:b"}));
    // Repeats the scene with newly allocated objects, where an order that depended on memory
    // addresses could change.
    EXPECT_EQ(run(), first);
}

TEST_F(ContactsTest, DisabledBehavioursStillHearTheirObjectsContacts) {
    GameObject& zone = makeTrigger();
    // Disabling the listening behaviour leaves the contact alone, unlike disabling the collider or
    // hiding the object, which end it.
    zone.getComponent<Recorder>()->setEnabled(false);
    makeGlider("player", 0, 0);
    steps(1);
    EXPECT_EQ(count("zone:triggerEnter:player"), 1);
}

TEST_F(ContactsTest, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
    makeTrigger();
    GameObject& car = GameObject::create("car");
    auto& rb = car.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    car.addComponent<Recorder>();
    GameObject& bumper = GameObject::create("bumper");
    bumper.transform().setParent(&car.transform());
    // The offset of 5 and the car's z of −5 cancel out, putting the bumper at the origin. The car
    // has no collider of its own, so whatever it hears comes through the bumper.
    bumper.transform().setLocalPosition({0, 0, 5});
    bumper.addComponent<BoxCollider>();
    bumper.addComponent<Recorder>();
    car.transform().setPosition({0, 0, -5}); // the bumper sits in the zone
    steps(2);
    // The zone is handed the collider that touched it, so it logs the bumper's name and not that
    // of the car carrying the body.
    EXPECT_EQ(count("zone:triggerEnter:bumper"), 1);
    EXPECT_EQ(count("bumper:triggerEnter:zone"), 1);
    EXPECT_EQ(count("car:triggerEnter:zone"), 1);
    Collider* bumperCollider = bumper.getComponent<BoxCollider>();
    EXPECT_EQ(bumperCollider->attachedRigidbody(), &rb);
}

TEST_F(ContactsTest, TriggersNeedABodyAndSolidContactsAMovingOne) {
    // One row describes the second object; the first is always the static trigger from
    // makeTrigger().
    struct Case {
        const char* name;
        bool otherTrigger;
        bool otherBody;
        // Read only when otherBody is set.
        bool otherKinematic;
        bool expectCallback;
    };
    const Case cases[] = {
        {"static collider in a static trigger: nothing", false, false, false, false},
        {"kinematic body in a static trigger", false, true, true, true},
        {"dynamic body in a static trigger", false, true, false, true},
        {"kinematic trigger over a static trigger", true, true, true, true},
        {"static trigger over a static trigger: nothing", true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        events.clear();
        makeTrigger();
        GameObject& other = GameObject::create("other");
        // Default size at the origin, fully inside the 2 m zone, so the shapes overlap in every
        // row and the flags alone decide whether a callback comes.
        auto& box = other.addComponent<BoxCollider>();
        box.setIsTrigger(c.otherTrigger);
        if (c.otherBody) {
            auto& rb = other.addComponent<Rigidbody>();
            rb.setUseGravity(false);
            rb.setIsKinematic(c.otherKinematic);
        }
        local.step(0.02f);
        EXPECT_EQ(count("zone:triggerEnter:other"), c.expectCallback ? 1 : 0);
    }
}

TEST_F(ContactsTest, CollisionCarriesTheOtherSideImpactSpeedAndContactPoints) {
    GameObject& ground = GameObject::create("ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({20, 1, 20});
    auto& groundRecorder = ground.addComponent<Recorder>();
    GameObject& box = GameObject::create("box");
    box.transform().setPosition({0, 1.5f, 0}); // falls 1 m: hits at about 4.4 m/s
    auto& boxCollider = box.addComponent<BoxCollider>();
    auto& rb = box.addComponent<Rigidbody>();
    auto& recorder = box.addComponent<Recorder>();
    // 1.2 s in total. The 1 m fall takes about 0.45 s, or 23 steps, leaving well over the 10 stays
    // asked for below.
    steps(60);
    ASSERT_EQ(count("box:collisionEnter:ground"), 1);
    ASSERT_EQ(count("ground:collisionEnter:box"), 1);
    EXPECT_GT(count("box:collisionStay:ground"), 10);

    // A reference into the recorder, not a copy: another enter on the box would change what the
    // checks below see.
    const Collision& hit = recorder.lastEnter;
    EXPECT_EQ(hit.collider, ground.getComponent<BoxCollider>());
    EXPECT_EQ(hit.gameObject, &ground);
    // The ground has a collider but no Rigidbody, and this field reports that as null.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &ground.transform());
    // Ground minus box velocity: the box came down at about √(2·9.81·1) m/s.
    EXPECT_NEAR(hit.relativeVelocity.y, 4.43f, 0.25f);
    ASSERT_FALSE(hit.contacts.empty());
    for (const ContactPoint& p : hit.contacts) {
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f); // from the ground towards the box
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_EQ(p.thisCollider, &boxCollider);
    }
    EXPECT_GT(hit.impulse.y, 0.0f);

    // The same impact from the ground's side: the other body is now the box, and relative velocity
    // and normal change sign.
    const Collision& seen = groundRecorder.lastEnter;
    EXPECT_EQ(seen.collider, &boxCollider);
    EXPECT_EQ(seen.rigidbody, &rb);
    EXPECT_NEAR(seen.relativeVelocity.y, -4.43f, 0.25f);
    ASSERT_FALSE(seen.contacts.empty());
    EXPECT_NEAR(seen.contacts.front().normal.y, -1.0f, 1e-3f);

    // Lifted away: one exit on each side.
    rb.setPosition({0, 5, 0});
    steps(2);
    EXPECT_EQ(count("box:collisionExit:ground"), 1);
    EXPECT_EQ(count("ground:collisionExit:box"), 1);
    EXPECT_EQ(recorder.lastExit.collider, ground.getComponent<BoxCollider>());
}

TEST_F(ContactsTest, ChangingTriggerFlagStartsTheContactOver) {
    makeTrigger();
    GameObject& player = makeGlider("player", 0, 0);
    steps(2);
    ASSERT_EQ(count("zone:triggerEnter:player"), 1);
    events.clear();
    // The pair was already a trigger pair because of the zone, yet changing the flag restarts it:
    // a second enter without an exit before it.
    player.getComponent<SphereCollider>()->setIsTrigger(true);
    steps(1);
    EXPECT_EQ(count("zone:triggerExit:player"), 0);
    EXPECT_EQ(count("zone:triggerEnter:player"), 1);
}

TEST_F(ContactsTest, TriggerOnABodyFollowsIt) {
    GameObject& zone = GameObject::create("zone");
    zone.transform().setPosition({10, 0, 0});
    // A solid static box this time. The trigger is on the moving object, the reverse of the
    // makeTrigger() tests.
    zone.addComponent<BoxCollider>();
    zone.addComponent<Recorder>();
    GameObject& sensor = GameObject::create("sensor");
    auto& rb = sensor.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    auto& ball = sensor.addComponent<SphereCollider>();
    ball.setIsTrigger(true);
    sensor.addComponent<Recorder>();
    rb.setVelocity({5, 0, 0});
    // 3 s at 5 m/s carries the sensor from 0 to 15, past the zone's far face at 10.5, so both
    // enter and exit fall within the run.
    steps(150);
    EXPECT_EQ(count("sensor:triggerEnter:zone"), 1);
    EXPECT_EQ(count("zone:triggerEnter:sensor"), 1);
    EXPECT_EQ(count("sensor:triggerExit:zone"), 1);
    // A trigger does not stop the body.
    EXPECT_NEAR(rb.velocity().x, 5.0f, 1e-4f);
}

TEST_F(ContactsTest, ManyBodiesThroughManyTriggersGiveWellFormedSequencesInKeyOrder) {
    /// Logs each callback a zone hears with the frame and both colliders' ids.
    struct Entry {
        std::uint64_t frame;
        std::uint64_t zone;
        std::uint64_t other;
        char kind;
    };
    // Static because member functions of a local class cannot use the enclosing function's
    // ordinary local variables.
    static std::vector<Entry>* log = nullptr;
    struct ZoneLog : Behaviour {
        void onTriggerEnter(Collider& o) override { add(o, 'e'); }
        void onTriggerStay(Collider& o) override { add(o, 's'); }
        void onTriggerExit(Collider& o) override { add(o, 'x'); }
        void add(Collider& o, char k) {
            // Uses instance ids because every ball is named "ball" and every zone "zone". The
            // pointer is not checked, so log must be set whenever physics steps run.
            log->push_back(
                {Time::frameCount(), getComponent<BoxCollider>()->instanceId(), o.instanceId(), k});
        }
    };
    std::vector<Entry> entries;
    log = &entries;
    for (int z = 0; z < 3; ++z) {
        GameObject& zone = GameObject::create("zone");
        // Centres at z = −4, 0 and 4. With a size of 3 the zones span −5.5 to −2.5, −1.5 to 1.5
        // and 2.5 to 5.5, so they never overlap.
        zone.transform().setPosition({0, 0, 4.0f * static_cast<float>(z) - 4.0f});
        auto& box = zone.addComponent<BoxCollider>();
        box.setSize({3, 3, 3});
        box.setIsTrigger(true);
        zone.addComponent<ZoneLog>();
    }
    // Balls on crossing paths at different speeds, so pairs begin and end in a jumbled order.
    for (int i = 0; i < 12; ++i) {
        const float f = static_cast<float>(i);
        GameObject& go = makeGlider("ball", 0, 0);
        go.transform().setPosition({-6.0f - f * 0.7f, 0, -6.0f + f});
        // Ball 0 is the slowest along x: 1.5 m/s for 8 s takes it from −6 to 6 if nothing deflects
        // it, well beyond the zones' edge at 1.5. The final check relies on every ball getting
        // out.
        go.getComponent<Rigidbody>()->setVelocity({1.5f + 0.37f * f, 0, 0.9f - 0.15f * f});
    }
    steps(400);
    log = nullptr;
    // With few or no entries the loops below would pass without checking anything.
    ASSERT_GT(entries.size(), 100u);
    // Each frame's callbacks in pair order.
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const Entry& a = entries[i - 1];
        const Entry& b = entries[i];
        if (a.frame == b.frame) {
            // Ordered by zone id, then by the other collider's id. The comparison is strict, so
            // the same pair heard twice in one frame fails too.
            EXPECT_TRUE(a.zone < b.zone || (a.zone == b.zone && a.other < b.other)) << "frame " << b.frame;
        }
    }
    // Every pair: enter, stays, exit, and again.
    std::map<std::pair<std::uint64_t, std::uint64_t>, bool> inside;
    int enters = 0;
    for (const Entry& e : entries) {
        // operator[] inserts false for a pair not seen before, so its first callback has to be an
        // enter. The reference lets the cases below update the stored state.
        bool& in = inside[{e.zone, e.other}];
        switch (e.kind) {
        case 'e':
            EXPECT_FALSE(in);
            in = true;
            // Counts re-entries and visits to further zones as well, so one ball may add several.
            ++enters;
            break;
        case 's':
            EXPECT_TRUE(in);
            break;
        default:
            EXPECT_TRUE(in);
            in = false;
            break;
        }
    }
    EXPECT_GE(enters, 12);
    for (const auto& [key, in] : inside) {
        // A pair still marked inside here would have had an enter with no matching exit.
        EXPECT_FALSE(in); // everyone left in the end
    }
}

} // namespace
