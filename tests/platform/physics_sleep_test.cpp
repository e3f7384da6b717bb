/*
 * Puts bodies to sleep by letting them rest, then checks what wakes them and what must keep them
 * awake. The fixture sets a box on a static slab and simulates four seconds, so a test begins with
 * the box asleep; it then disturbs the box or its surroundings, steps the simulation, and reads
 * the sleep flag and the pose. Cars on wheel colliders share the slab in the last two tests, where
 * motor torque decides whether the body may sleep. Gravity is global state, so TearDown puts it
 * back.
 */
#include "platform/game_object.hpp"
#include "platform/math.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/hinge_joint.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/plane_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/physics/wheel_collider.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"
#include "support/physics_scene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace engine;
using kex::test::addBox;
using kex::test::addStaticBox;

/// A 1 kg box resting on a static slab, and a ball above to one side, both put to sleep.
class SleepTest : public kex::test::PhysicsScene {
  protected:
    void SetUp() override {
        // Centred half a metre down with a height of 1, the slab has its top face at y = 0.
        ground = &addStaticBox("slab", {0, -0.5f, 0}, {20, 1, 20});
        box = &addBox("box", {0, 0.5f, 0});
        run(4.0f);
    }
    // Gravity is set through a static call and is not part of the scene, so one case's sideways
    // pull would carry over into the next without this.
    void TearDown() override { Physics::setGravity({0, -9.81f, 0}); }

  public:
    // Reached by the cases' actions.
    GameObject* ground{nullptr};
    Rigidbody* box{nullptr};
};

// Every way game code can move a body must wake it, or it would hang in the air or ignore a push.
TEST_F(SleepTest, ARestingBodySleepsAndEveryWayOfMovingItWakesIt) {
    struct Case {
        const char* why;
        // The fixture comes in as a plain SleepTest reference. A test class derived from it could
        // not reach protected members through that reference, which is why ground and box are
        // public.
        std::function<void(SleepTest&)> act;
    };
    const Case cases[] = {
        {"a small force (10 N beats 0.6 of 9.81 N)",
         [](SleepTest& t) {
             t.box->addForce({10, 0, 0});
         }},
        {"a force at a point",
         [](SleepTest& t) {
             t.box->addForceAtPosition({10, 0, 0}, {0, 0.5f, 0});
         }},
        {"a torque",
         [](SleepTest& t) {
             t.box->addTorque({0, 5, 0}, ForceMode::VelocityChange);
         }},
        {"an impulse",
         [](SleepTest& t) {
             t.box->addForce({1, 0, 0}, ForceMode::Impulse);
         }},
        {"a velocity set",
         [](SleepTest& t) {
             t.box->setVelocity({1, 0, 0});
         }},
        {"a spin set",
         [](SleepTest& t) {
             t.box->setAngularVelocity({0, 2, 0});
         }},
        {"the transform moved up by game code: it falls back",
         [](SleepTest& t) {
             t.box->transform().setPosition({0, 2, 0});
         }},
        {"the body's position set up",
         [](SleepTest& t) {
             t.box->setPosition({0, 2, 0});
         }},
        {"its ground taken away", [](SleepTest& t) { GameObject::destroy(t.ground); }},
        {"its ground moved down",
         [](SleepTest& t) {
             t.ground->transform().setPosition({0, -2, 0});
         }},
        {"gravity turned sideways",
         [](SleepTest& /*t*/) {
             // With the friction of 0.6 named in the first case, the slab can resist about 0.6 ·
             // 9.81 = 5.9 m/s². A sideways pull of 8 exceeds that, so the box has to slide once
             // awake.
             Physics::setGravity({8, -9.81f, 0});
         }},
        {"a heavier mass (rebuilt)", [](SleepTest& t) { t.box->setMass(2.0f); }},
        {"a box thrown at it",
         [](SleepTest& /*t*/) {
             // Starts at the box's own height and 3 m to its left, so the throw along +x runs
             // straight into it.
             Rigidbody& shot = addBox("shot", {-3, 0.5f, 0});
             shot.setVelocity({10, 0, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh scene each time: the runtime is the fixture's, so clear and rebuild.
        TearDown();
        for (GameObject* root : runtime.scenes().activeScene().rootObjects()) {
            Object::destroyImmediate(*root);
        }
        // Points ground and box at new objects; until then they still refer to the ones just
        // destroyed. It also waits the four seconds again, so each case starts from sleep.
        SetUp();
        ASSERT_TRUE(box->isSleeping()) << "four seconds at rest";
        // The pose is read before the action, so a shift made by the action itself counts as
        // movement too.
        const Vector3 before = box->transform().position();
        const Quaternion turn = box->transform().rotation();
        c.act(*this);
        steps(25);
        const bool moved = Vector3::distance(box->transform().position(), before) > 1e-3f ||
                           Quaternion::angle(box->transform().rotation(), turn) > 0.1f;
        // A new mass leaves the box where it stands, so only being awake can show that case
        // worked. A pushed box may have come to rest again within the 25 steps, and then the pose
        // shows it.
        const bool rebuilt = !box->isSleeping();
        EXPECT_TRUE(moved || rebuilt) << "it still sleeps where it was";
    }
}

TEST_F(SleepTest, AJointMadeOrLetGoWakesItsBody) {
    ASSERT_TRUE(box->isSleeping());
    auto& hinge = box->gameObject().addComponent<HingeJoint>();
    hinge.axis = {0, 0, 1};
    // The joint is given one step to be built, and the assertion on isBuilt keeps the wake check
    // from passing or failing on a joint that does not exist yet.
    steps(1);
    ASSERT_TRUE(hinge.isBuilt());
    EXPECT_FALSE(box->isSleeping()) << "made";
    run(4.0f);
    ASSERT_TRUE(box->isSleeping()) << "held at rest, it sleeps again";
    Object::destroyImmediate(hinge);
    // No step runs between the removal and this check, so destroying the joint must itself wake
    // the body.
    EXPECT_FALSE(box->isSleeping()) << "let go";
}

/// A 1000 kg car body on four wheels, beside the box.
struct Car {
    GameObject* object{nullptr};
    Rigidbody* body{nullptr};
    std::vector<WheelCollider*> wheels;

    static Car build() {
        Car car;
        car.object = &GameObject::create("car");
        // Five metres along x keeps the car clear of the box while still on the slab, which
        // reaches to x = 10. The wheel mounts end up at y = 0.8 - 0.25 = 0.55.
        car.object->transform().setPosition({5, 0.8f, 0});
        car.object->addComponent<BoxCollider>().setSize({1.6f, 0.5f, 3.0f});
        car.body = &car.object->addComponent<Rigidbody>();
        car.body->setMass(1000.0f);
        for (const Vector3& at : {Vector3{-0.8f, -0.25f, 1.2f}, Vector3{0.8f, -0.25f, 1.2f},
                                  Vector3{-0.8f, -0.25f, -1.2f}, Vector3{0.8f, -0.25f, -1.2f}}) {
            GameObject& w = GameObject::create("wheel");
            w.transform().setParent(&car.object->transform(), false);
            w.transform().setLocalPosition(at);
            car.wheels.push_back(&w.addComponent<WheelCollider>());
            car.wheels.back()->setRadius(0.35f);
        }
        return car;
    }
};

TEST_F(SleepTest, ASleepingCarCastsNoRaysAndDrivesOffOnItsMotor) {
    const Car parked = Car::build();
    GameObject& car = *parked.object;
    Rigidbody& body = *parked.body;
    const std::vector<WheelCollider*>& wheels = parked.wheels;
    run(5.0f);
    ASSERT_TRUE(body.isSleeping()) << "parked on its tyres";
    // The height is taken once the body sleeps. Two more seconds must not change it by more than
    // 0.1 mm, so a sleeping car may not sink on its springs.
    const float resting = car.transform().position().y;
    run(2.0f);
    EXPECT_NEAR(car.transform().position().y, resting, 1e-4f) << "it stays on its tyres asleep";
    for (WheelCollider* w : wheels) {
        EXPECT_TRUE(w->isGrounded());
        w->setMotorTorque(0.0f); // the same input each frame changes nothing
    }
    steps(1);
    EXPECT_TRUE(body.isSleeping());
    for (WheelCollider* w : wheels) {
        w->setMotorTorque(300.0f);
    }
    run(1.0f);
    // Four wheels at 300 N·m and 0.35 m push with about 3400 N, or roughly 3.4 m/s² on 1000 kg.
    // The bound of 0.5 m/s after one second only asks that the car really set off.
    EXPECT_GT(Vector3::dot(body.velocity(), car.transform().forward()), 0.5f) << "it drives off";
}

// Its torque reaches the car only through the wheels, so a car pushing against a wall must not fall
// asleep and lose it.
TEST_F(SleepTest, ACarUnderEngineTorqueStaysAwakeHeldUpAgainstAWall) {
    const Car car = Car::build();
    // The wall is 1 m deep around z = 3.5, so its near face is at z = 3. The car's box reaches 1.5
    // m ahead of its centre and therefore stops with the centre near z = 1.5, past the 1.0 checked
    // below.
    addStaticBox("wall", {5, 1, 3.5f}, {4, 2, 1});
    for (WheelCollider* w : car.wheels) {
        w->setMotorTorque(150.0f);
    }
    run(6.0f);
    EXPECT_FALSE(car.body->isSleeping());
    EXPECT_GT(car.object->transform().position().z, 1.0f) << "it reached the wall";
}

} // namespace
