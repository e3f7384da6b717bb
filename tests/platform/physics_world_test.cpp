/*
 * Builds small scenes, lets simulated time pass, and checks which physics world the bodies and
 * colliders belong to and how they move as a result. The tests share one pattern: create objects,
 * advance with run or runtime.step, then read transforms, component getters and raycasts.
 * Membership changes such as reparenting or destroying a body are usually given some simulated
 * time before they are checked. Expected values follow from boxes one metre wide by default,
 * gravity of 9.81 and steps of 0.02 s. Gravity and time scale are set through static calls, so
 * within a test their order relative to the steps matters.
 */
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine;

using kex::test::expectNear;

class WorldTest : public kex::test::PhysicsScene {};

// A held scene has already run its builder, so its objects exist while it must stay out of
// simulation and queries. Once activated, the box falls 4.5 m, which takes about 0.96 s, so the 3
// s run leaves time to settle with its centre half a metre above the plane.
TEST_F(WorldTest, HeldSceneJoinsItsWorldWhenActivated) {
    Scene* built = nullptr;
    runtime.scenes().addToBuild("boot", [](Scene&) {});
    // The pointer is captured by reference because the builder runs later, during the load. It is
    // the test's handle on the scene before activation.
    runtime.scenes().addToBuild("level", [&built](Scene& scene) {
        built = &scene;
        GameObject::create("ground").addComponent<PlaneCollider>();
        GameObject& box = GameObject::create("box");
        box.transform().setPosition({0, 5, 0});
        box.addComponent<BoxCollider>();
        box.addComponent<Rigidbody>();
    });
    runtime.scenes().loadSceneImmediate(0);
    std::shared_ptr<AsyncOperation> op = runtime.scenes().loadSceneAsync("level");
    op->allowSceneActivation = false;
    run(1.0f);
    ASSERT_NE(built, nullptr);
    // Held: nothing of it simulates or is found.
    const PhysicsWorld* held = built->findExtension<PhysicsWorld>();
    // Either outcome is accepted: the held scene may have no world yet, or one with no colliders
    // in it.
    EXPECT_TRUE(held == nullptr || held->colliderCount() == 0);
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}).has_value());
    op->allowSceneActivation = true;
    run(3.0f);
    GameObject* box = GameObject::find("box");
    ASSERT_NE(box, nullptr);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.01f);
    // The count is 1 because the ground has a collider but no Rigidbody, and colliders alone are
    // not counted as bodies.
    EXPECT_EQ(PhysicsWorld::of(*box->scene()).bodyCount(), 1);
}

// The ball changes world twice over: first it leaves its scene for the surviving one, then that
// old scene is unloaded. With gravity off and no obstacle at height 100, the velocity must come
// through unchanged.
TEST_F(WorldTest, BodyMovedToTheSurvivingSceneKeepsSimulatingThere) {
    runtime.scenes().addToBuild("a",
                                [](Scene&) { GameObject::create("ground a").addComponent<PlaneCollider>(); });
    runtime.scenes().addToBuild("b", [](Scene&) {});
    runtime.scenes().loadSceneImmediate(0);
    GameObject& ball = GameObject::create("ball");
    ball.transform().setPosition({0, 100, 0});
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    rb.setVelocity({1, 0, 0});
    run(0.2f);
    // The next run gives both worlds time to notice the move, so the counts below must show the
    // body in exactly one of them.
    dontDestroyOnLoad(ball);
    run(0.2f);
    Scene& surviving = runtime.scenes().survivingScene();
    EXPECT_EQ(PhysicsWorld::of(surviving).bodyCount(), 1);
    EXPECT_EQ(PhysicsWorld::of(runtime.scenes().activeScene()).bodyCount(), 0);
    expectNear(rb.velocity(), {1, 0, 0}, 1e-5f);
    runtime.scenes().loadScene("b");
    run(1.0f);
    // At 1 m/s the three runs of 0.2, 0.2 and 1.0 s add up to 1.4 m. The tolerance leaves room for
    // one step of 0.02 m, so a stall during the move or the load would show.
    EXPECT_NEAR(ball.transform().position().x, 1.4f, 0.03f);
    // Queries search the surviving objects too.
    const std::optional<RaycastHit> hit =
        Physics::raycast({ball.transform().position().x, 200, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody, &rb);
}

// A collider belongs to the nearest body it hangs under, or is static if there is none. The test
// follows one box from static to part of the truck and back, using attachedRigidbody, the mass
// centre and raycasts as independent evidence.
TEST_F(WorldTest, ReparentingMovesACollidersMembershipBetweenStaticAndBodies) {
    GameObject& crate = GameObject::create("crate");
    crate.transform().setPosition({5, 0, 0});
    auto& box = crate.addComponent<BoxCollider>();
    GameObject& truck = GameObject::create("truck");
    auto& rb = truck.addComponent<Rigidbody>();
    rb.setUseGravity(false);
    truck.addComponent<BoxCollider>();
    run(0.1f);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    // Reparenting without a second argument keeps the world position, so the crate stays at x = 5
    // as a part of the truck, which sits at the origin.
    crate.transform().setParent(&truck.transform());
    rb.setVelocity({0, 0, 2});
    run(1.0f);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
    EXPECT_NEAR(crate.transform().position().z, 2.0f, 0.05f);
    // The crate now weighs in: the body's centre moved towards it.
    EXPECT_NEAR(rb.centerOfMass().x, 2.5f, 1e-3f);
    const std::optional<RaycastHit> hit =
        Physics::raycast({5, 10, crate.transform().position().z}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &box);
    EXPECT_EQ(hit->rigidbody, &rb);
    // Unloaded: static again, where it was left.
    crate.transform().setParent(nullptr);
    run(0.5f);
    EXPECT_EQ(box.attachedRigidbody(), nullptr);
    // The position is read after a run, once the detachment has taken effect. The truck still
    // moves at 2 m/s, so an exactly equal z half a second later proves that the crate no longer
    // follows it.
    const float z = crate.transform().position().z;
    run(0.5f);
    EXPECT_EQ(crate.transform().position().z, z);
}

// The crate starts as static geometry and must hang in the air at exactly 3 m. The body is then
// added and removed at run time, and the collider has to change sides both times without being
// recreated.
TEST_F(WorldTest, AddingABodyMakesCollidersFallAndRemovingItLeavesThemStatic) {
    GameObject::create("ground").addComponent<PlaneCollider>();
    GameObject& crate = GameObject::create("crate");
    crate.transform().setPosition({0, 3, 0});
    crate.addComponent<BoxCollider>();
    run(0.5f);
    EXPECT_EQ(crate.transform().position().y, 3.0f);
    auto& rb = crate.addComponent<Rigidbody>();
    run(0.3f);
    // Falling for 0.3 s covers about 0.44 m, which puts the crate near 2.56. The bound of 2.7
    // leaves slack for how the steps fall within the run.
    EXPECT_LT(crate.transform().position().y, 2.7f);
    Object::destroy(rb);
    run(0.1f);
    // After about 0.4 s of falling the crate is still near 2.2, far above its resting height of
    // 0.5. Staying still from here therefore shows that the body is gone, not that the crate has
    // landed.
    const float y = crate.transform().position().y;
    run(0.5f);
    EXPECT_EQ(crate.transform().position().y, y);
    const std::optional<RaycastHit> hit = Physics::raycast({0, 10, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody, nullptr);
    EXPECT_NEAR(hit->point.y, y + 0.5f, 1e-4f);
}

// The collider sits two levels below the body, and only the transform between them changes. The
// body's shape must follow even though neither the body nor the blade's own local pose was
// touched.
TEST_F(WorldTest, MovingPartsOfABodyMoveItsShape) {
    // A rotor blade on a hub the game turns every step.
    GameObject& heli = GameObject::create("heli");
    heli.transform().setPosition({0, 10, 0});
    auto& rb = heli.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    GameObject& hub = GameObject::create("hub");
    // Passing false keeps the local pose instead of the world pose, so the hub lands on the
    // helicopter at height 10 rather than staying at the origin. The blade relies on the same
    // rule.
    hub.transform().setParent(&heli.transform(), false);
    GameObject& blade = GameObject::create("blade");
    blade.transform().setParent(&hub.transform(), false);
    blade.transform().setLocalPosition({3, 0, 0});
    blade.addComponent<BoxCollider>().setSize({2, 0.1f, 0.3f});
    // The blade reaches from x = 2 to x = 4, so the ray at x = 3 passes through its middle.
    run(0.1f);
    ASSERT_TRUE(Physics::raycast({3, 20, 0}, {0, -1, 0}).has_value());
    hub.transform().setLocalRotation(Quaternion::euler(0, 90, 0)); // the blade swings to −z
    run(0.04f);
    // After the quarter turn the blade covers z from -4 to -2 and only 0.15 m either side of x =
    // 0. The old spot must be empty and the ray at z = -3 must hit, which rules out a stale copy
    // being left behind.
    EXPECT_FALSE(Physics::raycast({3, 20, 0}, {0, -1, 0}).has_value());
    const std::optional<RaycastHit> hit = Physics::raycast({0, 20, -3}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->gameObject(), &blade);
}

// A body under an inactive parent must neither join the world nor fall, even though its own object
// was never deactivated. Showing the parent is enough to bring it in.
TEST_F(WorldTest, HiddenParentsKeepBodiesOutUntilShown) {
    GameObject& parent = GameObject::create("parent");
    parent.setActive(false);
    GameObject& ball = GameObject::create("ball");
    ball.transform().setParent(&parent.transform());
    ball.transform().setPosition({0, 10, 0});
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    run(0.5f);
    EXPECT_FALSE(rb.isInWorld());
    EXPECT_EQ(ball.transform().position().y, 10.0f);
    parent.setActive(true);
    run(0.5f);
    EXPECT_TRUE(rb.isInWorld());
    // Half a second of free fall is about 1.23 m, which brings the ball to roughly 8.8.
    EXPECT_LT(ball.transform().position().y, 9.0f);
    // Hidden again and shown: it keeps its velocity.
    const float vy = rb.velocity().y;
    parent.setActive(false);
    EXPECT_EQ(rb.velocity().y, vy);
    parent.setActive(true);
    // Exactly one step is taken so that the change can be only one gravity increment, 9.81 × 0.02
    // ≈ 0.196 m/s. A velocity reset while hidden would miss this by several metres per second.
    runtime.step(0.02f);
    EXPECT_NEAR(rb.velocity().y, vy - 9.81f * 0.02f, 1e-3f);
}

// Unloading happens while contacts and triggers are live, so bodies, colliders and pairs have to
// be torn down in whatever order the scene destroys them. The trigger spheres are children, which
// adds colliders that do not belong to the body's own object.
TEST_F(WorldTest, ScenesWithBodiesInContactUnloadCleanly) {
    runtime.scenes().addToBuild("pile", [](Scene&) {
        GameObject::create("ground").addComponent<PlaneCollider>();
        for (int i = 0; i < 5; ++i) {
            GameObject& go = GameObject::create("crate");
            // Centres at 0.5, 1.5, 2.5, 3.5 and 4.5 stack the crates face to face on the plane, so
            // they touch from the start instead of dropping into place.
            go.transform().setPosition({0, 0.5f + 1.0f * static_cast<float>(i), 0});
            go.addComponent<BoxCollider>();
            go.addComponent<Rigidbody>();
            GameObject& child = GameObject::create("sensor");
            child.transform().setParent(&go.transform(), false);
            auto& s = child.addComponent<SphereCollider>();
            s.setIsTrigger(true);
        }
    });
    runtime.scenes().addToBuild("empty", [](Scene&) {});
    runtime.scenes().loadSceneImmediate(0);
    run(1.0f);
    // One pair with the ground and four between neighbouring crates make at least five. This
    // confirms that there really are contacts to clean up before the unload.
    EXPECT_GT(PhysicsWorld::of(runtime.scenes().activeScene()).contactPairCount(), 4);
    runtime.scenes().loadScene("empty");
    run(0.1f);
    EXPECT_EQ(PhysicsWorld::of(runtime.scenes().activeScene()).bodyCount(), 0);
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, -1, 0}).has_value());
}

// No step runs in this test, so bounds and closest points must be right straight after the
// transform and size are set.
TEST_F(WorldTest, ColliderBoundsAndClosestPoints) {
    GameObject& go = GameObject::create("box");
    go.transform().setPosition({10, 0, 0});
    go.transform().setRotation(Quaternion::euler(0, 90, 0));
    auto& box = go.addComponent<BoxCollider>();
    box.setSize({2, 1, 4});
    const Bounds b = box.bounds();
    expectNear(b.center, {10, 0, 0}, 1e-5f);
    expectNear(b.extents, {2, 0.5f, 1}, 1e-5f); // turned a quarter: x and z swap
    // The turned box reaches 2 m from its centre along x, so its nearest face to the origin is at
    // 10 - 2 = 8.
    expectNear(box.closestPoint({0, 0, 0}), {8, 0, 0}, 1e-5f);
    expectNear(box.closestPoint({10, 0.1f, 0}), {10, 0.1f, 0}, 1e-6f); // inside
    auto& cap = GameObject::create("cap").addComponent<CapsuleCollider>();
    // The default capsule reaches 1 m up and 0.5 m sideways, so the two probes check the top of
    // its cap and its straight side.
    expectNear(cap.closestPoint({0, 5, 0}), {0, 1, 0}, 1e-5f);
    expectNear(cap.closestPoint({3, 0, 0}), {0.5f, 0, 0}, 1e-5f);
    box.setEnabled(false);
    // A disabled collider reports empty bounds, so callers cannot take the extents as its size
    // without checking that it is enabled.
    EXPECT_EQ(box.bounds().extents, Vector3::zero());
}

// Settings travel through a visitor that receives each field by reference: the component offers
// its current value, the visitor may overwrite it, and the component takes the result. The name
// order is compared exactly, so adding, renaming or moving a field changes this test's
// expectations.
TEST_F(WorldTest, ComponentsRegisterByNameAndTakeTheirSettingsFromFields) {
    registerPhysicsComponents();
    registerPhysicsComponents(); // twice is harmless
    for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                             "PlaneCollider", "WheelCollider"}) {
        EXPECT_TRUE(ComponentRegistry::instance().has(name)) << name;
    }
    GameObject& go = GameObject::create("loaded");
    Component* box = go.addComponent("BoxCollider");
    Component* body = go.addComponent("Rigidbody");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(body, nullptr);

    /// Records names in order and writes values, as a scene loader does.
    struct Loader : FieldVisitorBase {
        std::vector<std::string> names;
        // Names not singled out are recorded but keep the value they came in with, so the other
        // settings stay at the component's own defaults.
        void field(std::string_view name, bool& v) override {
            names.emplace_back(name);
            if (name == "isKinematic")
                v = true;
        }
        void field(std::string_view name, int& v) override {
            names.emplace_back(name);
            if (name == "constraints")
                v = static_cast<int>(RigidbodyConstraints::FreezeRotation);
        }
        void field(std::string_view name, float& v) override {
            names.emplace_back(name);
            if (name == "mass")
                v = 1200.0f;
            if (name == "drag")
                v = -1.0f; // refused
        }
        void field(std::string_view name, Vector3& v) override {
            names.emplace_back(name);
            if (name == "size")
                v = {2, 3, 4};
            if (name == "center")
                v = {0, 1, 0};
        }
    };
    // Capturing starts before the fields are visited because the refused drag is reported during
    // that visit.
    LogCapture log;
    Loader boxFields;
    box->fields(boxFields);
    EXPECT_EQ(boxFields.names, (std::vector<std::string>{"enabled", "isTrigger", "center", "size"}));
    auto* typed = dynamic_cast<BoxCollider*>(box);
    EXPECT_EQ(typed->size(), Vector3(2, 3, 4));
    EXPECT_EQ(typed->center(), Vector3(0, 1, 0));
    Loader bodyFields;
    body->fields(bodyFields);
    EXPECT_EQ(bodyFields.names,
              (std::vector<std::string>{"mass", "drag", "angularDrag", "useGravity", "isKinematic",
                                        "constraints", "maxAngularVelocity"}));
    auto* rb = dynamic_cast<Rigidbody*>(body);
    EXPECT_EQ(rb->mass(), 1200.0f);
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_TRUE(rb->freezeRotation());
    // The refused -1 leaves the earlier value of 0 in place rather than being clamped or stored,
    // and is reported once.
    EXPECT_EQ(rb->drag(), 0.0f);
    EXPECT_EQ(log.countContaining("drag must be"), 1);
    // Reading the fields back changes nothing.
    FieldVisitorBase reader;
    // The base visitor overwrites nothing, so each value is handed back as it was offered. The
    // angular drag of 0.05 was never written by the loader either, so it shows the default
    // surviving both passes.
    body->fields(reader);
    EXPECT_EQ(rb->mass(), 1200.0f);
    EXPECT_EQ(rb->angularDrag(), 0.05f);
}

// A mesh may belong to a body that the game moves, but not to one moved by forces. The first half
// uses a kinematic lift as a moving floor; the second gives the same mesh to a dynamic rock.
TEST_F(WorldTest, MeshesMoveWithKinematicBodiesAndAreRefusedOnDynamicOnes) {
    const std::vector<Vector3> v{{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}};
    // Two triangles form a 6 m square. Both are wound so that the cross product of their edges
    // points up, towards the crate that lands on them.
    const std::vector<int> i{0, 1, 2, 0, 2, 3};
    GameObject& lift = GameObject::create("lift");
    auto& rb = lift.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    lift.addComponent<MeshCollider>().setMesh(v, i);
    GameObject& crate = GameObject::create("crate");
    crate.transform().setPosition({0, 1, 0});
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    run(1.0f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
    for (int k = 1; k <= 50; ++k) {
        // The target is an absolute position, not an offset, so it grows by 0.02 m each step and
        // ends at a height of 1 m.
        rb.movePosition({0, 0.02f * static_cast<float>(k), 0}); // up at 1 m/s
        runtime.step(0.02f);
    }
    EXPECT_NEAR(crate.transform().position().y, 1.5f, 0.03f); // carried up
    // At x = 2, z = 2 the ray passes beside the crate, which reaches only half a metre from the
    // centre, and so meets the lift itself.
    const std::optional<RaycastHit> hit = Physics::raycast({2, 10, 2}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->rigidbody, &rb);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);

    LogCapture log;
    GameObject& rock = GameObject::create("rock");
    rock.transform().setPosition({20, 5, 0});
    rock.addComponent<Rigidbody>();
    rock.addComponent<MeshCollider>().setMesh(v, i);
    run(0.5f);
    // The run spans many steps, so a count of one also shows that the refusal is not reported
    // again on each of them.
    EXPECT_EQ(log.countContaining("cannot be part of a dynamic body"), 1);
    EXPECT_FALSE(Physics::raycast({20, 10, 0}, {0, -1, 0}).has_value());
}

// Wheel friction has to work against the speed of the ground and not against the world. A braked
// cart resting on a moving deck should therefore end up at the deck's speed.
TEST_F(WorldTest, WheelsRideAlongOnAMovingGround) {
    GameObject& deck = GameObject::create("deck");
    // The deck is 1 m thick and centred at -0.5, which puts its top surface at y = 0. The height
    // expected at the end is measured from there.
    deck.transform().setPosition({0, -0.5f, 0});
    deck.addComponent<BoxCollider>().setSize({40, 1, 40});
    auto& ferry = deck.addComponent<Rigidbody>();
    ferry.setIsKinematic(true);
    GameObject& cart = GameObject::create("cart");
    cart.transform().setPosition({0, 0.8f, 0});
    cart.addComponent<BoxCollider>().setSize({1.5f, 0.4f, 2.5f});
    auto& rb = cart.addComponent<Rigidbody>();
    rb.setMass(400.0f);
    for (const Vector3 at :
         {Vector3{-0.7f, 0, 1}, Vector3{0.7f, 0, 1}, Vector3{-0.7f, 0, -1}, Vector3{0.7f, 0, -1}}) {
        GameObject& w = GameObject::create("wheel");
        w.transform().setParent(&cart.transform(), false);
        w.transform().setLocalPosition(at);
        auto& wheel = w.addComponent<WheelCollider>();
        wheel.setRadius(0.35f);
        wheel.setBrakeTorque(500.0f);
    }
    run(1.0f);
    // The deck sails sideways at 2 m/s: the braked cart's tyres take it along.
    for (int k = 1; k <= 150; ++k) {
        // The y of -0.5 is repeated because the target replaces the whole position. In 150 steps
        // the deck travels 6 m.
        ferry.movePosition({0.04f * static_cast<float>(k), -0.5f, 0});
        runtime.step(0.02f);
    }
    EXPECT_NEAR(rb.velocity().x, 2.0f, 0.05f);
    // The deck goes from rest to 2 m/s at once, so the tyres slip a little before they catch up.
    // The 0.3 m allows for that lost ground.
    EXPECT_NEAR(cart.transform().position().x - deck.transform().position().x, 0.0f, 0.3f);
    // Still on its springs: 0.35 m wheels, 0.3 m travel, 100 kg each on 35 000 N/m.
    EXPECT_NEAR(cart.transform().position().y, 0.35f + 0.3f - (0.15f + 100.0f * 9.81f / 35000.0f), 0.01f);
}

// The callbacks are counted on the dynamic crate, while the motion comes from a kinematic body
// that collisions do not slow down. One enter followed by stays means that the contact held
// without breaking and starting again.
TEST_F(WorldTest, KinematicPusherTouchesWithCollisionCallbacks) {
    struct Counter : Behaviour {
        int enters{0};
        int stays{0};
        Vector3 relative{};
        void onCollisionEnter(const Collision& c) override {
            ++enters;
            relative = c.relativeVelocity;
        }
        void onCollisionStay(const Collision&) override { ++stays; }
    };
    // Without gravity and with no ground, the crate stays at rest until it is touched, so the
    // recorded relative velocity is due to the pusher alone.
    Physics::setGravity({});
    GameObject& pusher = GameObject::create("pusher");
    pusher.transform().setPosition({-2, 0, 0});
    pusher.addComponent<BoxCollider>();
    auto& rb = pusher.addComponent<Rigidbody>();
    rb.setIsKinematic(true);
    GameObject& crate = GameObject::create("crate");
    crate.addComponent<BoxCollider>();
    crate.addComponent<Rigidbody>();
    auto& counter = crate.addComponent<Counter>();
    for (int k = 1; k <= 50; ++k) {
        // The facing sides start 1 m apart, so contact comes after about 25 of the 50 steps,
        // leaving the rest for pushing. The pusher ends at x = 0 with its front at 0.5.
        rb.movePosition({-2.0f + 0.04f * static_cast<float>(k), 0, 0}); // 2 m/s
        runtime.step(0.02f);
    }
    EXPECT_EQ(counter.enters, 1);
    EXPECT_GT(counter.stays, 0);
    EXPECT_GT(crate.transform().position().x, 0.5f); // pushed along
    EXPECT_NEAR(counter.relative.x, 2.0f, 0.1f);     // the pusher's speed against the resting crate
}

// With the time scale at zero, no step can carry the objects from the old world to the surviving
// one. The move itself, or the unload, must do it, or they would be lost along with the old world.
TEST_F(WorldTest, ObjectsSavedFromAnUnloadedSceneKeepTheirPhysicsEvenWhilePaused) {
    runtime.scenes().addToBuild("a", [](Scene&) {});
    runtime.scenes().addToBuild("b", [](Scene&) {});
    runtime.scenes().loadSceneImmediate(0);
    GameObject& ball = GameObject::create("ball");
    ball.addComponent<SphereCollider>();
    auto& rb = ball.addComponent<Rigidbody>();
    GameObject& post = GameObject::create("post");
    post.transform().setPosition({5, 0, 0});
    auto& box = post.addComponent<BoxCollider>();
    run(0.1f);
    // Paused: no physics step notices the move before the old scene goes.
    Time::setTimeScale(0.0f);
    dontDestroyOnLoad(ball);
    dontDestroyOnLoad(post);
    runtime.scenes().loadScene("b");
    run(0.1f);
    EXPECT_TRUE(rb.isInWorld());
    EXPECT_TRUE(box.isInWorld());
    // Only the ball counts as a body; the post is a static collider and is checked through
    // isInWorld and the raycast.
    EXPECT_EQ(PhysicsWorld::of(runtime.scenes().survivingScene()).bodyCount(), 1);
    // Time must run again before the fall is checked. Over 0.2 s gravity adds about 1.96 m/s
    // downwards, well past the required 1.0.
    Time::setTimeScale(1.0f);
    const float vy = rb.velocity().y;
    run(0.2f);
    EXPECT_LT(rb.velocity().y, vy - 1.0f);
    EXPECT_TRUE(Physics::raycast({5, 10, 0}, {0, -1, 0}).has_value());
}

} // namespace
