/*
 * Flies a helicopter made of a rigid body, a model, two rotors and an engine sound, and checks
 * lift, rotor speed, input and steering with worked numbers. Input changes the engine force and
 * the steering vector hMove; force drives lift, rotors and sound, while hMove drives turning and
 * the lean of the model. Tests of lift and rotor motion step the whole runtime, whereas steering
 * tests call inputStep, MoveProcess or TiltProcess directly to control the time passed. The climb
 * and descend flags and the virtual axes are static state shared between tests, so they are reset
 * or removed around use.
 */
#include "kits/vehicles/game_control.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/input/virtual_input.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "platform/ui/pointer_event_data.hpp"
#include "vehicles/helicopter_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kex {
namespace {

using engine::GameObject;
using TarnHeli::ControlMode;
using TarnHeli::HelicopterController;

// Serves as both the fixed physics step and the frame length, so one runtime step advances physics
// by one step.
constexpr float kStep = 0.02f;

/// A helicopter of 2 t with its visible model, two rotors and an engine sound; no gravity unless asked.
class HelicopterTest : public ::testing::Test {
  protected:
    // The controller's references are assigned by hand before any frame runs. The rotors hang
    // under the model rather than the root, so they lean along with it.
    void SetUp() override {
        engine::Time::setFixedDeltaTime(kStep);
        kit::GameControl::climb = false;
        kit::GameControl::descend = false;
        GameObject& root = GameObject::create("Helicopter");
        body = &root.addComponent<engine::Rigidbody>();
        body->setMass(2000.0f);
        body->setUseGravity(false);
        GameObject& model = GameObject::create("Model");
        model.transform().setParent(&root.transform(), false);
        main = &rotor("MainRotor", model);
        tail = &rotor("TailRotor", model);
        sound = &root.addComponent<engine::AudioSource>();
        heli = &root.addComponent<HelicopterController>();
        heli->HelicopterModel = body;
        heli->MainRotorController = main;
        heli->SubRotorController = tail;
        heli->HelicopterSound = sound;
    }
    // The flags are static, so a button left pressed would reach whichever test runs next.
    void TearDown() override {
        kit::GameControl::climb = false;
        kit::GameControl::descend = false;
    }
    static HeliRotorController& rotor(const std::string& name, GameObject& parent) {
        GameObject& go = GameObject::create(name);
        go.transform().setParent(&parent.transform(), false);
        return go.addComponent<HeliRotorController>();
    }
    /// The vertical speed one physics step of lift gives the body from rest at height h.
    float liftStep(float h, float force) {
        // Position and velocity are both reset, which makes each reading independent of the last:
        // the speed returned is just acceleration times one step.
        body->transform().setPosition({0.0f, h, 0.0f});
        body->setVelocity({0.0f, 0.0f, 0.0f});
        heli->setEngineForce(force);
        runtime.step(kStep);
        return body->velocity().y;
    }

    engine::Runtime runtime;
    engine::Rigidbody* body{nullptr};
    HeliRotorController* main{nullptr};
    HeliRotorController* tail{nullptr};
    engine::AudioSource* sound{nullptr};
    HelicopterController* heli{nullptr};
};

TEST_F(HelicopterTest, LiftFadesWithHeightAndTheCraftSettlesBelowTheEffectiveHeight) {
    // With nobody in control, button input can't alter the engine force between setting it and
    // measuring the lift.
    heli->activeControl = false;
    // Lift is engine force × mass: an acceleration of the engine force itself.
    EXPECT_NEAR(liftStep(0.0f, 100.0f), 100.0f * kStep, 1e-3f);
    // At 50 m half the lift is left: 100 × (1 − 50/100) = 50, and 50 × 0.02 s = 1 m/s.
    EXPECT_NEAR(liftStep(50.0f, 100.0f), 50.0f * kStep, 1e-3f);
    EXPECT_NEAR(liftStep(100.0f, 100.0f), 0.0f, 1e-4f);
    // Above the effective height the factor is held at zero. Unclamped it would be 1 − 2.5 = −1.5
    // and push the craft down at 3 m/s.
    EXPECT_NEAR(liftStep(250.0f, 100.0f), 0.0f, 1e-4f);

    body->setUseGravity(true);
    // Lift drops by 1 m/s² for each metre climbed, which acts like a spring around the balance
    // height. Drag damps the bobbing so that the craft can come to rest.
    body->setDrag(1.0f);
    body->transform().setPosition({0.0f, 1.0f, 0.0f});
    body->setVelocity({0.0f, 0.0f, 0.0f});
    heli->setEngineForce(100.0f);
    // 3000 steps of 0.02 s make 60 s of flight, ample for the oscillation to die out.
    for (int k = 0; k < 60 * 50; ++k) {
        runtime.step(kStep);
    }
    EXPECT_LT(body->transform().position().y, heli->EffectiveHeight);
    EXPECT_NEAR(body->velocity().y, 0.0f, 0.05f) << "settled";
    // Where lift meets gravity: 100 × (1 − h/100) = 9.81.
    EXPECT_NEAR(body->transform().position().y, 100.0f * (1.0f - 9.81f / 100.0f), 0.5f);
}

TEST_F(HelicopterTest, EngineForceSetsRotorsAndSoundWithinTheirLimits) {
    struct Case {
        float force, main, tail, pitch;
    };
    // The main rotor gets 80 and the tail 40 per unit of force, both held between 50 and 360;
    // pitch is force / 40, at most 1.2. Force 2 gives 160, 80 and 0.05 with no limit reached,
    // while force 50 would give a pitch of 1.25 and is cut to 1.2.
    const Case cases[] = {
        {50.0f, 360.0f, 360.0f, 1.2f}, {0.0f, 50.0f, 50.0f, 0.0f}, {2.0f, 160.0f, 80.0f, 0.05f}};
    for (const Case& c : cases) {
        heli->setEngineForce(c.force);
        EXPECT_FLOAT_EQ(main->RotarSpeed(), c.main) << c.force;
        EXPECT_FLOAT_EQ(tail->RotarSpeed(), c.tail) << c.force;
        EXPECT_FLOAT_EQ(sound->pitch(), c.pitch) << c.force;
        EXPECT_FLOAT_EQ(heli->EngineForce(), c.force);
    }
    // Comparisons with NaN are false, so an ordinary clamp could let it through and spoil the
    // rotation angle for good. It has to fall back to the minimum speed.
    main->setRotarSpeed(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(main->RotarSpeed(), HeliRotorController::kMinSpeed);

    // The rotor turns at its speed and wraps at a full turn.
    runtime.step(kStep);
    main->setRotarSpeed(300.0f);
    // Read after the earlier step, since the rotor may already have turned. At 300 degrees per
    // second, 100 steps of 0.02 s add 600 degrees, so a start at 0 would end at 240.
    const float before = main->rotateDegree;
    for (int k = 0; k < 100; ++k) {
        runtime.step(kStep);
    }
    EXPECT_NEAR(main->rotateDegree, std::fmod(before + 600.0f, 360.0f), 0.05f);
}

TEST_F(HelicopterTest, ClimbAndDescendStepPerFrameWithinZeroToHundred) {
    runtime.step(kStep);
    kit::GameControl::climb = true;
    kit::GameControl::descend = true;
    // Calling inputStep directly applies exactly one frame of input. Both buttons count when held
    // together, rather than one masking the other.
    heli->inputStep(kStep);
    EXPECT_FLOAT_EQ(heli->EngineForce(), 0.5f) << "+1 then -0.5 in one frame";
    kit::GameControl::descend = false;
    // 99.5 + 1 would pass the upper limit and is held at 100; further down, 0.2 − 0.5 would be
    // negative and is held at 0.
    heli->setEngineForce(99.5f);
    heli->inputStep(kStep);
    EXPECT_FLOAT_EQ(heli->EngineForce(), 100.0f);
    kit::GameControl::climb = false;
    kit::GameControl::descend = true;
    heli->setEngineForce(0.2f);
    heli->inputStep(kStep);
    EXPECT_FLOAT_EQ(heli->EngineForce(), 0.0f);
    // Descend is still pressed here, so a controlled craft would drop to 9.5.
    heli->activeControl = false;
    heli->setEngineForce(10.0f);
    heli->inputStep(kStep);
    EXPECT_FLOAT_EQ(heli->EngineForce(), 10.0f) << "a helicopter nobody controls ignores the buttons";
}

TEST_F(HelicopterTest, JoystickSteersOnlyWhenItMovesAndSettlesIntoACruiseWhenReleased) {
    GameObject& stickGo = GameObject::create("Stick");
    auto& stick = stickGo.addComponent<HeliInputJoystick>();
    runtime.step(kStep);
    heli->JoystickController = &stick;
    heli->controlMode = ControlMode::joystick;
    // Cleared by hand because steering input is ignored while the craft is on the ground.
    heli->IsOnGround = false;

    stick.isGettingInputForHeli = true;
    engine::VirtualInput::setAxis("Move Vertical", 0.5f);
    // The change is axis × time: 0.5 × 0.1 = 0.05. Ten more steps with the same axis value would
    // reach 0.55 if a held stick kept adding.
    heli->inputStep(0.1f);
    EXPECT_NEAR(heli->hMove.y, 0.05f, 1e-6f);
    for (int k = 0; k < 10; ++k) {
        heli->inputStep(0.1f);
    }
    EXPECT_NEAR(heli->hMove.y, 0.05f, 1e-6f) << "a stick held still changes nothing";

    stick.isGettingInputForHeli = false;
    heli->hMove = {0.8f, 1.0f};
    // One second moves each component by 0.5 towards its rest value, 0.2 for y and 0 for x: 1.0
    // becomes 0.5 and 0.8 becomes 0.3.
    heli->inputStep(1.0f);
    EXPECT_NEAR(heli->hMove.y, 0.5f, 1e-5f);
    EXPECT_NEAR(heli->hMove.x, 0.3f, 1e-5f);
    // Both components are now 0.3 from rest, less than one second's travel, so they must stop on
    // the target without overshooting. The third call checks that they stay there.
    heli->inputStep(1.0f);
    heli->inputStep(1.0f);
    EXPECT_NEAR(heli->hMove.y, 0.2f, 1e-5f) << "released, it cruises slowly forward";
    EXPECT_NEAR(heli->hMove.x, 0.0f, 1e-5f);

    heli->IsOnGround = true;
    heli->hMove = {0.8f, 1.0f};
    heli->inputStep(1.0f);
    EXPECT_FLOAT_EQ(heli->hMove.y, 1.0f) << "steering is frozen on the ground";
}

TEST_F(HelicopterTest, ButtonsSchemeSteersLikeAFullyDeflectedStick) {
    runtime.step(kStep);
    heli->IsOnGround = false;
    heli->Forward_move_pointerdown();
    heli->Left_move_pointerdown();
    // Unlike a still stick, a held button keeps adding: five steps of 0.1 s at full deflection
    // give 0.5, negative for left. Ten more would make 1.5, which is held at 1.
    for (int k = 0; k < 5; ++k) {
        heli->inputStep(0.1f);
    }
    EXPECT_NEAR(heli->hMove.y, 0.5f, 1e-5f);
    EXPECT_NEAR(heli->hMove.x, -0.5f, 1e-5f);
    for (int k = 0; k < 10; ++k) {
        heli->inputStep(0.1f);
    }
    EXPECT_FLOAT_EQ(heli->hMove.y, 1.0f) << "never beyond full deflection";
    heli->Forward_move_pointerdoUp();
    heli->Left_move_pointerdoUp();
    heli->inputStep(1.0f);
    EXPECT_NEAR(heli->hMove.y, 0.5f, 1e-5f) << "released, it settles as after a stick";
    EXPECT_NEAR(heli->hMove.x, -0.5f, 1e-5f);

    heli->controlMode = ControlMode::tilt;
    // Tilt replaces the steering outright. Settling at the released rate would take only 0.05 off
    // in this step and leave 0.45.
    heli->inputStep(0.1f);
    EXPECT_FLOAT_EQ(heli->hMove.y, 0.0f) << "no tilt sensor: the tilt axes read level";
}

TEST_F(HelicopterTest, FullForwardHalvesTheTurningStrength) {
    // dt × TurnForce = 1 takes hTurn straight to its target.
    heli->hMove = {1.0f, 0.0f};
    heli->MoveProcess(0.1f);
    EXPECT_NEAR(heli->hTurn, 10.0f, 1e-5f);
    // Sideways input stays at 1, so the drop from 10 to 5 comes from the forward part alone.
    heli->hMove = {1.0f, 1.0f};
    heli->MoveProcess(0.1f);
    EXPECT_NEAR(heli->hTurn, 5.0f, 1e-5f);

    // The visible model leans into the steering.
    heli->hMove = {1.0f, 1.0f};
    // The lean builds up gradually, so 200 steps, or 4 s, are run before it is measured.
    for (int k = 0; k < 200; ++k) {
        heli->TiltProcess(kStep);
    }
    EXPECT_GT(heli->hTilt.y, 10.0f);
    EXPECT_GT(heli->hTilt.x, 15.0f);
    // Child 0 of the body is the model, the only object parented directly to the root. The lean is
    // read there because it belongs to the model, not to the physics body.
    const engine::Vector3 lean = body->transform().getChild(0)->localEulerAngles();
    EXPECT_GT(lean.x, 1.0f);
}

TEST_F(HelicopterTest, StickKnobStaysInRangeAndRemovesOnlyItsOwnAxes) {
    // Registering this axis first makes it belong to another control. The stick may write to it
    // but must not remove it when disabled.
    ASSERT_TRUE(engine::VirtualInput::registerAxis("Move Horizontal"))
        << "another control published it first";
    GameObject& stickGo = GameObject::create("Stick");
    // Placed before the first step, because the stick takes its starting position as the centre
    // from which drags are measured.
    stickGo.transform().setPosition({200.0f, 150.0f, 0.0f});
    auto& stick = stickGo.addComponent<HeliInputJoystick>();
    runtime.step(kStep);
    EXPECT_TRUE(engine::VirtualInput::axisExists("Move Vertical"));

    engine::PointerEventData drag;
    // The offset from the centre is (30.5, 40). Its fraction is dropped, and dividing by the range
    // of 100 gives 0.3 and 0.4.
    drag.position = {230.5f, 190.0f};
    stick.onPointerDown(drag);
    stick.onDrag(drag);
    EXPECT_TRUE(stick.getHelliInput());
    EXPECT_FLOAT_EQ(engine::VirtualInput::axis("Move Horizontal"), 0.3f) << "whole pixels over the range";
    EXPECT_FLOAT_EQ(engine::VirtualInput::axis("Move Vertical"), 0.4f);

    // An offset of (600, 800) is 1000 long and is scaled to the range as (60, 80). Limiting each
    // axis separately would give (100, 100) and change the direction.
    drag.position = {200.0f + 600.0f, 150.0f + 800.0f};
    stick.onDrag(drag);
    const engine::Vector3 knob = stickGo.transform().position();
    EXPECT_NEAR(std::hypot(knob.x - 200.0f, knob.y - 150.0f), 100.0f, 1e-3f) << "held at the range";
    EXPECT_NEAR(engine::VirtualInput::axis("Move Horizontal"), 0.6f, 1e-5f);
    EXPECT_NEAR(engine::VirtualInput::axis("Move Vertical"), 0.8f, 1e-5f);

    // Letting go must clear the input flag, zero the axis and bring the knob back to its centre;
    // otherwise the craft would go on being steered.
    stick.onPointerUp(drag);
    EXPECT_FALSE(stick.getHelliInput());
    EXPECT_FLOAT_EQ(engine::VirtualInput::axis("Move Vertical"), 0.0f);
    EXPECT_EQ(stickGo.transform().position().x, 200.0f);

    stickGo.setActive(false);
    EXPECT_FALSE(engine::VirtualInput::axisExists("Move Vertical")) << "a disabled stick's axis is gone";
    EXPECT_TRUE(engine::VirtualInput::axisExists("Move Horizontal")) << "the other control's axis stays";
    // The axis registry outlives the test, so the axis registered by hand is removed by hand.
    engine::VirtualInput::removeAxis("Move Horizontal");
}

} // namespace
} // namespace kex
