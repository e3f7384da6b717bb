/*
 * Instantiates the two character prefabs and lets them live in a physics world on a ground plane.
 * The templates have to be added before a prefab is loaded by name, and the ground has to exist
 * before the first step. The humanoid is one upright body moved by its mover, with bones that are
 * only drawn; the ragdoll is a set of separate bodies held together by joints. Both tests check
 * the structure first and then the behaviour over simulated seconds.
 */
#include "kits/character/character_mover.hpp"

#include "game/character_templates.hpp"
#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/cone_twist_joint.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::GameObject;

TEST(CharacterTemplates, AHumanoidStandsOnItsCapsuleWithItsBonesRidingAlong) {
    engine::Runtime runtime;
    kex::addCharacterTemplates();
    kex::addCharacterTemplates(); // a second call changes nothing
    GameObject::create("Ground").addComponent<engine::PlaneCollider>();
    const auto humanoid = engine::Resources::load<engine::Prefab>(std::string(kex::kHumanoidTemplate));
    ASSERT_NE(humanoid, nullptr);
    // Starting 5 cm above the plane keeps the capsule from beginning in overlap, so the first
    // steps have to bring it down and ground it.
    GameObject* person = engine::instantiate(*humanoid, {0, 0.05f, 0});
    ASSERT_NE(person, nullptr);
    ASSERT_NE(person->getComponent<engine::CapsuleCollider>(), nullptr);
    auto* body = person->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The body is not kinematic, so gravity and contacts act on it, and its rotation is frozen so
    // that the capsule cannot topple.
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->freezeRotation());
    auto* mover = person->getComponent<kit::CharacterMover>();
    ASSERT_NE(mover, nullptr);
    auto* animator = person->getComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    for (const char* parameter : {"Forward", "Turn", "Crouch", "OnGround"}) {
        EXPECT_TRUE(animator->hasParameter(parameter)) << parameter;
    }
    engine::Transform* skeleton = person->transform().find("Skeleton");
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->childCount(), 11);
    for (const engine::Transform* bone : skeleton->children()) {
        const GameObject& b = bone->gameObject();
        EXPECT_NE(b.getComponent<engine::MeshRenderer>(), nullptr) << b.name();
        // A live character's bones are drawn only: no body of their own for the world to carry along.
        EXPECT_EQ(b.getComponent<engine::Rigidbody>(), nullptr) << b.name();
        // The box is there but switched off, so the bones add no shape of their own to the capsule
        // that meets the world.
        ASSERT_NE(b.getComponent<engine::BoxCollider>(), nullptr) << b.name();
        EXPECT_FALSE(b.getComponent<engine::BoxCollider>()->enabled()) << b.name();
    }
    // About 120 frames of 1/60 s, so passing x = 1.5 at the end needs a mean speed of more than
    // 0.75 m/s. The move is given again after every step, as held input would be.
    for (float t = 0; t < 2.0f; t += 1.0f / 60.0f) {
        runtime.step(1.0f / 60.0f);
        mover->move({1, 0, 0}, false, false);
    }
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(person->transform().position().y, 0.0f, 0.05f) << "it stands on the ground";
    EXPECT_GT(person->transform().position().x, 1.5f) << "and walks";
    EXPECT_FALSE(animator->getBool("Crouch"));
    EXPECT_TRUE(animator->getBool("OnGround"));
    EXPECT_GT(animator->getFloat("Forward"), 0.1f);
}

TEST(CharacterTemplates, ARagdollDroppedStandingSettlesInOnePieceWithinItsJointLimits) {
    engine::Runtime runtime;
    kex::addCharacterTemplates();
    GameObject::create("Ground").addComponent<engine::PlaneCollider>();
    const auto ragdoll = engine::Resources::load<engine::Prefab>(std::string(kex::kRagdollTemplate));
    ASSERT_NE(ragdoll, nullptr);
    GameObject* limp = engine::instantiate(*ragdoll, {0, 0.02f, 0});
    ASSERT_NE(limp, nullptr);
    const auto bodies = limp->getComponentsInChildren<engine::Rigidbody>();
    const auto cones = limp->getComponentsInChildren<engine::ConeTwistJoint>();
    const auto hinges = limp->getComponentsInChildren<engine::HingeJoint>();
    // Eleven bodies joined without a loop need ten joints; four of them are hinges, which leaves
    // six cone-twist joints.
    ASSERT_EQ(bodies.size(), 11u);
    ASSERT_EQ(cones.size() + hinges.size(), 10u) << "every bone but the pelvis hangs on another";
    ASSERT_EQ(hinges.size(), 4u) << "elbows and knees";
    engine::Transform* pelvis = limp->transform().find("Pelvis");
    ASSERT_NE(pelvis, nullptr);

    const float dt = 1.0f / 60.0f;
    float worstSpeed = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        runtime.step(dt);
        // The joints are asked after the eleventh step, when they have had time to be built, and
        // asked once, so a joint that fails is reported one time and not in every frame.
        if (frame == 10) {
            for (const engine::Joint* j : cones) {
                EXPECT_TRUE(j->isBuilt()) << j->gameObject().name();
            }
            for (const engine::Joint* j : hinges) {
                EXPECT_TRUE(j->isBuilt()) << j->gameObject().name();
            }
        }
        if (frame >= 270) {
            // The last half second: settled means nothing moves any more.
            for (const engine::Rigidbody* b : bodies) {
                // Keeps the largest speed of any body over frames 270 to 299, so a single limb
                // twitching in a single frame is enough to fail.
                worstSpeed = std::max(worstSpeed, b->velocity().magnitude());
            }
        }
    }
    EXPECT_LT(worstSpeed, 0.1f) << "m/s: settled within 5 s";
    // Low speed alone would not prove a whole ragdoll, since a limb that came off can also lie
    // still. The 2 m reach from the pelvis catches that, and the height catches a bone that sank
    // through the plane.
    for (const engine::Rigidbody* b : bodies) {
        const engine::Vector3 p = b->transform().position();
        EXPECT_LT(engine::Vector3::distance(p, pelvis->position()), 2.0f) << b->gameObject().name();
        EXPECT_GT(p.y, -0.05f) << b->gameObject().name() << " stays above the ground";
    }
    // A few degrees beyond a limit is the solver's softness; a broken limit is tens of degrees out.
    for (const engine::ConeTwistJoint* j : cones) {
        EXPECT_TRUE(j->withinLimits(3.0f)) << j->gameObject().name() << ": swing " << j->swingAngle()
                                           << " of " << j->swingLimit() << ", twist " << j->twistAngle();
    }
    for (const engine::HingeJoint* j : hinges) {
        EXPECT_TRUE(j->withinLimits(3.0f)) << j->gameObject().name() << ": " << j->angle();
    }
}

} // namespace
