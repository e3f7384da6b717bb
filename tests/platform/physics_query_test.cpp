/*
 * Casts rays into small hand-built scenes and compares the hits with distances, normals and
 * objects worked out on paper. A test places GameObjects, adds colliders and then queries through
 * the static Physics functions, usually without a simulation step, because a new collider can be
 * hit at once. Once a query has found a collider, moving its transform shows up in later queries
 * only after syncTransforms or a step. Trigger, back-face and gravity settings are shared state on
 * Physics, so the checks that follow a setter depend on it. The last test leaves rays aside and
 * covers gravity.
 */
#include "platform/game_object.hpp"
#include "platform/layers.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;

using kex::test::expectNear;

/// A ground quad of two triangles, clockwise seen from above (its front faces up).
void addGroundMesh(GameObject& go, float half) {
    // Both triangles share the diagonal from (-half, -half) to (half, half) in x and z. A ray at x
    // = z, such as the mesh case at (1, 3, 1), therefore lands exactly on the common edge and must
    // neither slip through nor count twice.
    const std::vector<Vector3> v{{-half, 0, -half}, {-half, 0, half}, {half, 0, half}, {half, 0, -half}};
    const std::vector<int> i{0, 1, 2, 0, 2, 3};
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper alone: the
    // calling test carries on without a mesh.
    ASSERT_TRUE(go.addComponent<MeshCollider>().setMesh(v, i));
}

class QueryTest : public kex::test::PhysicsScene {};

// One row of the shape table: a target to build, a ray to cast at it and the hit expected.
struct ShapeCase {
    const char* name;
    // Runs on a fresh object at the origin and may turn or scale it before the first query.
    std::function<void(GameObject&)> make;
    Vector3 origin;
    // Need not be of unit length. The plane case casts {0, -2, 0} from height 7 and still expects
    // 7, not 3.5.
    Vector3 direction;
    // World units along the normalized direction; the same ray cut 0.01 shorter has to miss.
    float distance;
    Vector3 normal;
};

TEST_F(QueryTest, RaysHitEachShapeAtItsSurface) {
    // Sine and cosine of 45 degrees, the components of the turned box's face normal.
    const float s = std::sqrt(0.5f);
    const ShapeCase cases[] = {
        {"box from above",
         [](GameObject& g) { g.addComponent<BoxCollider>(); },
         {0.2f, 5, 0.1f},
         {0, -1, 0},
         4.5f,
         {0, 1, 0}},
        {"box from the side",
         [](GameObject& g) {
             // The near face is at x = -1, so a ray from x = -5 travels 4.
             g.addComponent<BoxCollider>().setSize({2, 2, 2});
         },
         {-5, 0.5f, 0},
         {1, 0, 0},
         4.0f,
         {-1, 0, 0}},
        {"turned box",
         [](GameObject& g) {
             // Turned by 45 degrees, the box has a vertical edge at x = -√2. At z = 0.3 the
             // slanted face has receded by the same 0.3, to x = -1.114, which gives a distance of
             // about 3.886. Positive z picks the face whose normal leans towards +z.
             g.transform().setRotation(Quaternion::euler(0, 45, 0));
             g.addComponent<BoxCollider>().setSize({2, 2, 2});
         },
         {-5, 0, 0.3f},
         {1, 0, 0},
         5.0f - (std::sqrt(2.0f) - 0.3f),
         {-s, 0, s}},
        {"box with a centre",
         [](GameObject& g) {
             // The offset moves the 1 m box's top to y = 2.5, 7.5 below the ray's start.
             g.addComponent<BoxCollider>().setCenter({0, 2, 0});
         },
         {0, 10, 0},
         {0, -1, 0},
         7.5f,
         {0, 1, 0}},
        {"scaled box",
         [](GameObject& g) {
             // The scale stretches the default box to 4 m high, so its top is at y = 2 and the ray
             // travels 8.
             g.transform().setLocalScale({1, 4, 1});
             g.addComponent<BoxCollider>();
         },
         {0, 10, 0},
         {0, -1, 0},
         8.0f,
         {0, 1, 0}},
        {"sphere",
         [](GameObject& g) { g.addComponent<SphereCollider>().setRadius(2.0f); },
         {0, 0, -10},
         {0, 0, 1},
         8.0f,
         {0, 0, -1}},
        {"lying capsule's end",
         [](GameObject& g) { g.addComponent<CapsuleCollider>().setDirection(0); },
         {10, 0, 0},
         {-1, 0, 0},
         9.0f,
         {1, 0, 0}},
        {"lying capsule's side",
         [](GameObject& g) { g.addComponent<CapsuleCollider>().setDirection(0); },
         {0.3f, 10, 0},
         {0, -1, 0},
         9.5f,
         {0, 1, 0}},
        {"plane",
         [](GameObject& g) { g.addComponent<PlaneCollider>(); },
         {3, 7, -2},
         {0, -2, 0},
         7.0f,
         {0, 1, 0}},
        {"slanted ray onto a plane",
         [](GameObject& g) { g.addComponent<PlaneCollider>(); },
         {0, 1, 0},
         {1, -1, 0},
         std::sqrt(2.0f),
         {0, 1, 0}},
        {"mesh", [](GameObject& g) { addGroundMesh(g, 10); }, {1, 3, 1}, {0, -1, 0}, 3.0f, {0, 1, 0}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A world of its own for each case: targets stand at the origin, so one left over from an
        // earlier case could block the ray.
        Runtime local;
        GameObject& go = GameObject::create("target");
        c.make(go);
        const std::optional<RaycastHit> hit = Physics::raycast(c.origin, c.direction, 100.0f);
        // Has to be fatal, since the checks below dereference the optional. A failure here also
        // skips the remaining cases.
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        expectNear(hit->point, c.origin + c.direction.normalized() * c.distance, 1e-4f);
        expectNear(hit->normal, c.normal, 1e-4f);
        EXPECT_EQ(&hit->collider->gameObject(), &go);
        // Without a Rigidbody the hit's transform is the collider's own; with one it is the
        // body's, as the car test shows.
        EXPECT_EQ(hit->rigidbody, nullptr);
        EXPECT_EQ(hit->transform, &go.transform());
        // Shorter than the distance: a miss.
        EXPECT_FALSE(Physics::raycast(c.origin, c.direction, c.distance - 0.01f).has_value());
    }
}

TEST_F(QueryTest, RaysStartingInsideAColliderDoNotHitIt) {
    GameObject& a = GameObject::create("a");
    a.addComponent<BoxCollider>().setSize({2, 2, 2});
    GameObject& b = GameObject::create("b");
    b.transform().setPosition({0, 0, 5});
    b.addComponent<SphereCollider>();
    GameObject::create("ground").addComponent<PlaneCollider>();
    // Starts inside box a and leaves through its far face at z = 1 without a hit. Running level
    // 0.2 above the ground plane, it never meets that either, so the sphere is the first thing
    // found.
    const std::optional<RaycastHit> hit = Physics::raycast({0, 0.2f, 0}, {0, 0, 1});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->gameObject(), &b);
    EXPECT_FALSE(Physics::raycast({0, -1, 0}, {0, -1, 0}).has_value()); // under the plane
}

TEST_F(QueryTest, LayerMasksAndTriggersChooseWhatRaysSee) {
    // Going down from y = 10, the ray meets the zone's top at 3.5, the water's at 0.5 and the
    // ground at -5. Each filter that removes one of them reveals the next.
    GameObject& water = GameObject::create("water");
    water.setLayer(LayerMask::nameToLayer("Water"));
    water.transform().setPosition({0, 0, 0});
    water.addComponent<BoxCollider>().setSize({10, 1, 10});
    GameObject& zone = GameObject::create("zone");
    zone.transform().setPosition({0, 3, 0});
    auto& trigger = zone.addComponent<BoxCollider>();
    trigger.setIsTrigger(true);
    GameObject& ground = GameObject::create("ground");
    ground.transform().setPosition({0, -5, 0});
    ground.addComponent<PlaneCollider>();
    const Vector3 from{0, 10, 0};
    const Vector3 down{0, -1, 0};
    struct Case {
        const char* name;
        std::uint32_t mask;
        // UseGlobal defers to the switch set by setQueriesHitTriggers; Collide and Ignore override
        // it for the one call.
        QueryTriggerInteraction triggers;
        const GameObject* expected;
    };
    // The 4 has to be the layer that nameToLayer gives for "Water" above, or the masked case would
    // still hit the water.
    const std::uint32_t allButWater = ~LayerMask::bit(4);
    const Case cases[] = {
        {"triggers skipped unless asked", LayerMask::kAll, QueryTriggerInteraction::UseGlobal, &water},
        {"triggers asked for", LayerMask::kAll, QueryTriggerInteraction::Collide, &zone},
        {"water masked out", allButWater, QueryTriggerInteraction::Ignore, &ground},
        {"only layer 0", LayerMask::bit(0), QueryTriggerInteraction::Ignore, &ground},
        {"nothing", 0u, QueryTriggerInteraction::Collide, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<RaycastHit> hit =
            Physics::raycast(from, down, Physics::kInfinity, c.mask, c.triggers);
        if (c.expected == nullptr) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(&hit->collider->gameObject(), c.expected);
    }
    // From here on a call that leaves the trigger argument out reports the zone, while an explicit
    // Ignore still passes through it.
    Physics::setQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::raycast(from, down).has_value());
    EXPECT_EQ(&Physics::raycast(from, down)->collider->gameObject(), &zone);
    EXPECT_EQ(&Physics::raycast(from, down, 100, LayerMask::kAll, QueryTriggerInteraction::Ignore)
                   ->collider->gameObject(),
              &water);
}

TEST_F(QueryTest, RaycastAllGivesEveryColliderOnceNearestFirst) {
    for (int i = 0; i < 3; ++i) {
        GameObject& go = GameObject::create("box" + std::to_string(i));
        // The boxes stand at z = 10, 6 and 2, so creation order is the reverse of hit order and an
        // unsorted result would fail. Their near faces are 19.5, 15.5 and 11.5 from the ray's
        // start.
        go.transform().setPosition({0, 0, 10.0f - 4.0f * static_cast<float>(i)}); // created far to near
        go.addComponent<BoxCollider>();
    }
    GameObject& wall = GameObject::create("wall");
    wall.transform().setPosition({0, 0, 20});
    addGroundMesh(wall, 5);
    // Without the turn the quad would lie edge-on to the ray. It is turned after its collider was
    // added but before any query, and the hit has to reflect it.
    wall.transform().setRotation(Quaternion::euler(-90, 0, 0)); // faces the ray: its up is now -z
    const std::vector<RaycastHit> hits = Physics::raycastAll({0, 0, -10}, {0, 0, 1}, 100.0f);
    // Guards the indexing below. The ray crosses the wall on its triangles' shared diagonal, so a
    // fifth entry would mean the wall was reported twice.
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[0].collider->name(), "box2");
    EXPECT_EQ(hits[1].collider->name(), "box1");
    EXPECT_EQ(hits[2].collider->name(), "box0");
    EXPECT_EQ(hits[3].collider->name(), "wall");
    EXPECT_NEAR(hits[0].distance, 11.5f, 1e-4f);
    EXPECT_NEAR(hits[3].distance, 30.0f, 1e-3f);
    // Either triangle is acceptable, because the hit lies on the edge between them.
    EXPECT_GE(hits[3].triangleIndex, 0);
    // A limit of 12 keeps box2 at 11.5 and drops box1 at 15.5.
    EXPECT_EQ(Physics::raycastAll({0, 0, -10}, {0, 0, 1}, 12.0f).size(), 1u);
}

TEST_F(QueryTest, MeshesAreHitFromTheFrontUnlessBackFacesAreAsked) {
    GameObject& ground = GameObject::create("ground");
    addGroundMesh(ground, 10);
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}).has_value());
    EXPECT_FALSE(Physics::raycast({0, -5, 0}, {0, 1, 0}).has_value());
    // Besides letting the ray hit from below, this mode reports the normal turned against the ray:
    // -1 in y, although the front faces up.
    Physics::setQueriesHitBackfaces(true);
    const std::optional<RaycastHit> below = Physics::raycast({0, -5, 0}, {0, 1, 0});
    ASSERT_TRUE(below.has_value());
    EXPECT_NEAR(below->normal.y, -1.0f, 1e-5f); // facing the ray
}

TEST_F(QueryTest, VeryLongRaysKeepTheirPrecision) {
    // The ground probe casts 10⁹ m straight down.
    GameObject& city = GameObject::create("city");
    city.transform().setPosition({0, 12.25f, 0});
    addGroundMesh(city, 500);
    GameObject& roof = GameObject::create("roof");
    roof.transform().setPosition({300, 40, 300});
    roof.addComponent<BoxCollider>().setSize({10, 1, 10});
    GameObject::create("sea").addComponent<PlaneCollider>();
    // Neighbouring floats near this value are 64 apart, so a hit position worked out back from the
    // ray's far end would miss the 1 mm tolerance by a wide margin.
    const float far = 1.0e9f;
    const std::optional<RaycastHit> street = Physics::raycast({1, 250, 2}, {0, -1, 0}, far);
    ASSERT_TRUE(street.has_value());
    EXPECT_NEAR(street->distance, 250.0f - 12.25f, 1e-3f);
    EXPECT_NEAR(street->point.y, 12.25f, 1e-3f);
    // The roof's top at 40.5 lies above the mesh, which spans 500 each way, so the box must win.
    const std::optional<RaycastHit> top = Physics::raycast({300, 250, 300}, {0, -1, 0}, far);
    ASSERT_TRUE(top.has_value());
    EXPECT_NEAR(top->distance, 250.0f - 40.5f, 1e-3f);
    // At x = 2000 the ray passes beyond the mesh's edge and reaches the plane at y = 0.
    const std::optional<RaycastHit> sea = Physics::raycast({2000, 250, 0}, {0, -1, 0}, far);
    ASSERT_TRUE(sea.has_value());
    EXPECT_NEAR(sea->distance, 250.0f, 1e-3f);
    EXPECT_TRUE(Physics::raycast({2000, 250, 0}, {0, -1, 0}, Physics::kInfinity).has_value());
}

TEST_F(QueryTest, HitsOnABodyNameTheChildColliderAndTheBody) {
    GameObject& car = GameObject::create("car");
    car.transform().setPosition({0, 10, 0});
    auto& rb = car.addComponent<Rigidbody>();
    // Keeps the car at y = 10, so the heights below stay exact and the later run moves it along z
    // alone.
    rb.setUseGravity(false);
    car.addComponent<BoxCollider>().setSize({2, 1, 4});
    GameObject& roofRack = GameObject::create("rack");
    roofRack.transform().setParent(&car.transform(), false);
    roofRack.transform().setLocalPosition({0, 1, 0});
    auto& rack = roofRack.addComponent<BoxCollider>();
    // Centred at y = 11 and 0.2 high, the rack tops out at 11.1, above the body's own box at 10.5.
    rack.setSize({1, 0.2f, 1});
    roofRack.setLayer(3);
    const std::optional<RaycastHit> hit = Physics::raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, &rack);
    EXPECT_EQ(hit->rigidbody, &rb);
    EXPECT_EQ(hit->transform, &car.transform());
    EXPECT_NEAR(hit->distance, 20.0f - 11.1f, 1e-4f);
    // Per-collider layers on one body: masking the rack out reaches the body's own box.
    const std::optional<RaycastHit> body = Physics::raycast({0, 20, 0}, {0, -1, 0}, 100, ~LayerMask::bit(3));
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(&body->collider->gameObject(), &car);
    // The body moved by the simulation is found where it now is.
    rb.setVelocity({0, 0, 10});
    // One second at 10 m/s brings the car to about z = 10. Its 4 m length leaves room for small
    // errors, while its old place, z = -2 to 2, is far from the new ray.
    runtime.runFor(1.0f, 0.02f);
    const std::optional<RaycastHit> moved = Physics::raycast({0, 20, 10}, {0, -1, 0});
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->rigidbody, &rb);
}

TEST_F(QueryTest, CollidersAreFoundAtOnceAndMovedOnesAfterTheStep) {
    GameObject& box = GameObject::create("box");
    box.addComponent<BoxCollider>();
    // Added this frame, before any step.
    ASSERT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}).has_value());
    // The queries before have already placed the box in the physics world, so this move leaves it
    // there at the old spot.
    box.transform().setPosition({10, 0, 0});
    // The world follows transforms at the step (or when asked to).
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}).has_value());
    Physics::syncTransforms();
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}).has_value());
    box.transform().setPosition({20, 0, 0});
    // A step picks up the moved transform by itself, with no syncTransforms call.
    runtime.step(0.02f);
    EXPECT_TRUE(Physics::raycast({20, 5, 0}, {0, -1, 0}).has_value());
    // Switched off: gone at once.
    box.getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_FALSE(Physics::raycast({20, 5, 0}, {0, -1, 0}).has_value());
}

TEST_F(QueryTest, BadRaysFindNothing) {
    // A valid ray from (0, 5, 0) straight down would hit this plane, so each miss below comes from
    // its one bad argument.
    GameObject::create("ground").addComponent<PlaneCollider>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, 0, 0}).has_value());
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, nan, 0}).has_value());
    EXPECT_FALSE(Physics::raycast({nan, 5, 0}, {0, -1, 0}).has_value());
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, -1.0f).has_value());
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, nan).has_value());
}

TEST_F(QueryTest, GravityIsSettableAndRefusesNonsense) {
    expectNear(Physics::gravity(), {0, -9.81f, 0}, 0.0f);
    Physics::setGravity({0, -1.62f, 0});
    GameObject& go = GameObject::create("ball");
    go.addComponent<SphereCollider>();
    auto& rb = go.addComponent<Rigidbody>();
    runtime.runFor(1.0f, 0.02f);
    // Fifty steps of 0.02 s under 1.62 m/s² add up to 1.62 m/s downwards.
    EXPECT_NEAR(rb.velocity().y, -1.62f, 1e-3f);
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        Physics::setGravity({0, std::numeric_limits<float>::infinity(), 0});
    }
    // Three refused calls give one warning, so bad input repeated every frame does not flood the
    // log.
    EXPECT_EQ(log.countContaining("gravity is not a finite number"), 1);
    // A refused value leaves the last accepted gravity in force, compared with zero tolerance.
    expectNear(Physics::gravity(), {0, -1.62f, 0}, 0.0f);
    // A new game starts from the engine's gravity.
    Runtime next;
    // Constructing a Runtime resets gravity even while the fixture's own runtime is still alive.
    expectNear(Physics::gravity(), {0, -9.81f, 0}, 0.0f);
}

} // namespace
