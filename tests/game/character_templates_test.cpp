#include "kits/character/character_mover.hpp"

#include "game/character_templates.hpp"
#include "platform/animation/animator.hpp"
#include "platform/game_object.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/capsule_collider.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/prefab.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;

TEST(CharacterTemplates, AHumanoidStandsOnItsCapsuleWithItsBonesRidingAlong) {
    engine::Runtime runtime;
    kex::addCharacterTemplates();
    kex::addCharacterTemplates(); // a second call changes nothing
    GameObject::create("Ground").addComponent<engine::PlaneCollider>();
    const auto humanoid = engine::Resources::load<engine::Prefab>(std::string(kex::kHumanoidTemplate));
    ASSERT_NE(humanoid, nullptr);
    GameObject* person = engine::instantiate(*humanoid, {0, 0.05f, 0});
    ASSERT_NE(person, nullptr);
    ASSERT_NE(person->getComponent<engine::CapsuleCollider>(), nullptr);
    auto* body = person->getComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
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
        ASSERT_NE(b.getComponent<engine::Rigidbody>(), nullptr) << b.name();
        EXPECT_TRUE(b.getComponent<engine::Rigidbody>()->isKinematic()) << b.name();
        EXPECT_FALSE(b.getComponent<engine::BoxCollider>()->enabled()) << b.name();
    }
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

} // namespace
