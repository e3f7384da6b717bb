#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class ContactsTest : public ::testing::Test {
  protected:
    Runtime runtime;
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            runtime.step(0.02f);
        }
    }
};

TEST_F(ContactsTest, DroppedBoxComesToRestOnTheGround) {
    GameObject& ground = GameObject::create("ground");
    ground.addComponent<PlaneCollider>();
    GameObject& box = GameObject::create("box");
    box.transform().setPosition({0, 3, 0});
    box.addComponent<BoxCollider>();
    auto& rb = box.addComponent<Rigidbody>();
    steps(200);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.01f);
    EXPECT_LT(rb.velocity().magnitude(), 0.01f);
}

} // namespace
