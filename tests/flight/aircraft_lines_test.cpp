// Lines, hidden models and trail looks the assembly sets up through the engine's renderers.

#include "flight/flight_components.hpp"
#include "flight/flight_statics.hpp"
#include "flight/g_aircraft.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/physics/physics_components.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"
#include "support/aircraft_scene.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;
using kex::GAircraft;

using kex::test::childNode;

// Sets up a root on which each test hangs children whose names carry the markers under test, such
// as _surface_, _drive_, _trail_ and _hide_; the assembly finds the parts by these names.
class AircraftLines : public kex::test::AircraftScene {
  protected:
    void SetUp() override {
        AircraftScene::SetUp();
        // The body is added by its type name instead of its C++ type, so the physics types are
        // registered first.
        engine::registerPhysicsComponents();
        root = &GameObject::create("plane");
        ASSERT_NE(root->addComponent("Rigidbody"), nullptr);
    }

    // The parts are collected in the first frame after the component is added, so children have to
    // be attached before this call.
    GAircraft& assemble() {
        auto& aircraft = root->addComponent<GAircraft>();
        runtime.step(0.02f);
        return aircraft;
    }

    engine::LogCapture logs;
    GameObject* root{nullptr};
};

TEST_F(AircraftLines, PartsGetForceLinesAndHiddenPartsLoseOnlyTheirModel) {
    GameObject& wing = childNode(*root, "wing_surface_hide_");
    auto& model = wing.addComponent<engine::MeshRenderer>();
    GameObject& box = childNode(*root, "box_hide_");
    auto& boxModel = box.addComponent<engine::MeshRenderer>();
    GameObject& prop = childNode(*root, "prop_drive_");
    const GAircraft& aircraft = assemble();
    EXPECT_FALSE(model.enabled());
    EXPECT_FALSE(boxModel.enabled()) << "_hide_ also hides nodes that are no part";
    ASSERT_NE(aircraft.labeled_surfaces[0]->lineRenderer.get(), nullptr);
    EXPECT_TRUE(aircraft.labeled_surfaces[0]->lineRenderer->enabled());
    EXPECT_EQ(aircraft.labeled_surfacedrives[0]->lineRenderer.get(),
              prop.getComponent<engine::LineRenderer>());
    ASSERT_NE(aircraft.tmp_lineRenderer_material, nullptr);
}

TEST_F(AircraftLines, TrailLinesTakeTheirLook) {
    GameObject& smoke = childNode(*root, "smoke_trail_startWidth:0.5_");
    GAircraft& aircraft = root->addComponent<GAircraft>();
    // Has to be set before the first frame, which is why this test does not use assemble(): the
    // width from the name is multiplied by the scale, 0.5 × 2 = 1.0.
    aircraft.globalSimulationScale = 2;
    runtime.step(0.02f);
    const auto* line = smoke.getComponent<engine::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->startWidth, 1.0f);
    EXPECT_FLOAT_EQ(line->endWidth, 0.1f);
    EXPECT_EQ(line->startColor, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    // The cast only removes the const added by the local pointer; the component itself is not a
    // const object.
    auto material = const_cast<engine::LineRenderer*>(line)->material();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->mainTextureScale(), (engine::Vector2{300, 1}));
}

} // namespace
