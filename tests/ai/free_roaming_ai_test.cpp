/*
 * Exercises a pedestrian that wanders over the navigation mesh and collapses when a fast vehicle
 * hits it. Pavement builds the block if asked, then the walker with its agent and one ragdoll
 * bone, and runs one frame so that everything has started. Falls are caused by passing a handmade
 * contact to the collision handler, while wandering is observed frame by frame through the agent's
 * destination. Without any ground the pedestrian has to fall back on its own position.
 */
#include "kits/character/character_mover.hpp"
#include "kits/navigation/nav_mesh.hpp"
#include "kits/navigation/nav_mesh_agent.hpp"

#include "ai/ai_controller.hpp"
#include "ai/free_roaming_ai.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/nav_block.hpp"
#include "support/walker_body.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

/// A pedestrian (AiController, agent, mover) under FreeRoamingAI on the small block, with one ragdoll bone.
struct Pavement {
    // Passing false leaves the world without ground, and so without a mesh to walk on.
    explicit Pavement(bool withBlock = true) {
        if (withBlock) {
            kextest::NavBlock::build();
        }
        GameObject& go = GameObject::create("Pedestrian");
        go.transform().setPosition({-10, 0, -14});
        kextest::addWalkerBody(go);
        auto& agent = go.addComponent<kit::NavMeshAgent>();
        agent.radius = 0.35f;
        agent.speed = 2.0f;
        go.addComponent<kex::AiController>();
        GameObject& bone = GameObject::create("hips");
        bone.transform().setParent(&go.transform(), false);
        bone.transform().setLocalPosition({0, 1, 0});
        bone.addComponent<engine::SphereCollider>().setRadius(0.1f);
        // Kinematic while the pedestrian walks, so the bone follows its parent; the fall is
        // recognised by this being switched off.
        bone.addComponent<engine::Rigidbody>().setIsKinematic(true);
        hips = bone.getComponent<engine::Rigidbody>();
        walker = &go.addComponent<kex::FreeRoamingAI>();
        // Set before the first frame, so the walker already knows its bone root when it starts.
        walker->playerRoot = &bone.transform();
        runtime.step(kFrame);
    }
    engine::Collision vehicleAt(float speed) {
        GameObject& car = GameObject::create("Car");
        car.setTag("Vehicle");
        car.transform().setPosition({-10, 0.5f, -20});
        auto& box = car.addComponent<engine::BoxCollider>();
        auto& body = car.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        runtime.step(kFrame);
        // Set after the frame, so the handler reads precisely this speed; 10 and 10.01 m/s must
        // stay distinguishable.
        body.setVelocity({0, 0, speed});
        engine::Collision hit;
        hit.collider = &box;
        hit.gameObject = &car;
        hit.rigidbody = &body;
        hit.transform = &car.transform();
        return hit;
    }

    engine::Runtime runtime;
    kex::FreeRoamingAI* walker{nullptr};
    engine::Rigidbody* hips{nullptr};
};

TEST(FreeRoamingAI, FallsOnlyAboveTenMetresASecondOnceAndGoesTenSecondsLater) {
    struct Case {
        float speed;
        bool falls;
    };
    // The limit itself belongs to the harmless side: 10 m/s leaves it standing, 10.01 m/s brings
    // it down.
    for (const Case c : {Case{10.0f, false}, Case{10.01f, true}}) {
        SCOPED_TRACE(c.speed);
        Pavement p;
        const engine::Collision hit = p.vehicleAt(c.speed);
        engine::LogCapture log;
        p.walker->onCollisionEnter(hit);
        p.walker->onCollisionEnter(hit); // the same step's second contact
        EXPECT_EQ(p.walker->fallen(), c.falls);
        if (!c.falls) {
            continue;
        }
        // This pedestrian has neither part, and each gap is reported as the fall runs. Two
        // contacts with one message prove that the second contact did not start another fall.
        EXPECT_EQ(log.countContaining("without an animator"), 1) << "a missing part is skipped once";
        EXPECT_EQ(log.countContaining("without an audio source"), 1);
        EXPECT_FALSE(p.hips->isKinematic()) << "the bones fall freely";
        // The body is still there at 9.9 s and gone at 10.1 s, with the frame rate far finer than
        // that gap.
        p.runtime.runFor(9.9f, kFrame);
        EXPECT_NE(GameObject::find("Pedestrian"), nullptr);
        p.runtime.runFor(0.2f, kFrame);
        EXPECT_EQ(GameObject::find("Pedestrian"), nullptr);
    }
}

TEST(FreeRoamingAI, KeepsItsDestinationWhileWalkingAndPicksANewOneWhenItStops) {
    Pavement p;
    kit::NavMeshAgent* agent = p.walker->agent;
    ASSERT_NE(agent, nullptr);
    // A draw that meets no mesh within its search radius leaves it standing for a frame; it sets off soon.
    for (float t = 0; t < 20.0f && agent->desiredVelocity().magnitude() < 0.1f; t += kFrame) {
        p.runtime.step(kFrame);
    }
    ASSERT_GE(agent->desiredVelocity().magnitude(), 0.1f) << "it set off";
    const Vector3 first = agent->destination();
    int picks = 0;
    Vector3 last = first;
    for (float t = 0; t < 60.0f; t += kFrame) {
        // Read before the step, because the walker decides during the step from what the previous
        // frame left. A pending path counts as not walking, so a change of destination is allowed
        // then.
        const bool walking = !agent->pathPending() && agent->desiredVelocity().magnitude() >= 0.1f;
        p.runtime.step(kFrame);
        if (walking) {
            EXPECT_EQ(agent->destination(), last) << "a walking pedestrian keeps its destination";
        }
        // Keeps the comparison value current, so each new destination is counted once and not on
        // every later frame.
        if (!(agent->destination() == last)) {
            ++picks;
            last = agent->destination();
        }
    }
    EXPECT_GE(picks, 2) << "it keeps wandering";
    // The size is negative until the mesh has been measured; after a minute of wandering it must
    // have been.
    EXPECT_FALSE(p.walker->bounds.boundsSize < 0.0f);
}

TEST(FreeRoamingAI, OnAnEmptyMeshItStandsWhereItIsAndMeasuresTheMeshLater) {
    Pavement p(false); // no ground: the mesh has no polygons
    const Vector3 at = p.walker->transform().position();
    const Vector3 target = p.walker->GetRandomTargetPoint();
    // An empty mesh has no extent to draw a point from, so this catches infinite or undefined
    // coordinates before the exact comparison.
    EXPECT_TRUE(std::isfinite(target.x) && std::isfinite(target.y) && std::isfinite(target.z));
    EXPECT_EQ(target, at);
    // Staying negative keeps the measurement open, so a mesh that appears later can still be
    // measured.
    EXPECT_LT(p.walker->bounds.boundsSize, 0.0f) << "not measured while empty";
}

} // namespace
