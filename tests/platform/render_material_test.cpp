/*
 * Exercises shader lookup, material properties and the renderers that draw with them. Shaders are
 * found by name, materials store property values over a shader, and a renderer hands out either
 * the material it shares or a private copy of it. The first tests need no engine; the renderer
 * tests share a fixture that keeps a runtime alive, because they build game objects. Refused input
 * is judged in two ways: by the state left behind and by the line written to a log capture opened
 * beforehand.
 */
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh.hpp"
#include "platform/render/mesh_filter.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/shader.hpp"
#include "platform/render/texture.hpp"
#include "platform/runtime.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <array>

namespace {

using engine::Color;
using engine::Material;
using engine::Shader;
using engine::Vector2;
using engine::Vector3;

TEST(Shader, FoundByNameOrNullWithALogLine) {
    const auto additive = Shader::find("Particles/Additive");
    ASSERT_NE(additive, nullptr);
    EXPECT_EQ(additive->name(), "Particles/Additive");
    EXPECT_EQ(Shader::find("Particles/Additive"), additive) << "one shader object per name";
    // Opened before the failed lookup, since the line that lookup writes is the one counted below.
    engine::LogCapture log;
    EXPECT_EQ(Shader::find("Custom/Missing"), nullptr);
    EXPECT_EQ(log.count("Shader 'Custom/Missing' not found"), 1);
    Shader::add("Custom/Missing");
    EXPECT_NE(Shader::find("Custom/Missing"), nullptr);
}

TEST(Material, PropertiesByNameWithTheirDefaults) {
    Material m(Shader::find("Particles/Additive"));
    EXPECT_EQ(m.color(), Color::white());
    // A float that was not set yet reads as 0 instead of failing; the renderer tests below rely on
    // the same default to see that a shared material was left alone.
    EXPECT_EQ(m.getFloat("_Alfa"), 0.0f);
    EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0, 0));
    m.setFloat("_Alfa", 0.35f);
    // The short setters and the named getters reach the same values: setColor is read back as
    // _Color, and the main texture with its scale as _MainTex. The offset goes the other way, set
    // by name and read by the short getter.
    m.setColor({1, 0, 0, 0.25f});
    m.setMainTextureScale({300, 1});
    m.setTextureOffset("_MainTex", {0.5f, 0});
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    m.setMainTexture(texture);
    EXPECT_EQ(m.getFloat("_Alfa"), 0.35f);
    EXPECT_EQ(m.getColor("_Color"), (Color{1, 0, 0, 0.25f}));
    EXPECT_EQ(m.getTextureScale("_MainTex"), Vector2(300, 1));
    EXPECT_EQ(m.mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(m.getTexture("_MainTex"), texture);
    EXPECT_TRUE(m.hasProperty("_Alfa"));
    EXPECT_FALSE(m.hasProperty("_Glow"));

    // The copy takes over the shader and the values, but a later write to the copy must not reach
    // the source, so 0.35 stays in m while copy holds 1.
    Material copy(m);
    copy.setFloat("_Alfa", 1.0f);
    EXPECT_EQ(m.getFloat("_Alfa"), 0.35f) << "a copy is independent";
    EXPECT_EQ(copy.shader(), m.shader());
}

// A failed shader lookup still yields a usable material object, so callers get a non-null pointer
// and must ask shader() whether it has one.
TEST(Material, NullShaderIsAnErrorLineNotACrash) {
    engine::LogCapture log;
    auto m = Material::create("Nope/None");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader(), nullptr);
    EXPECT_EQ(log.count("Material: created without a shader"), 1);
}

class RendererTest : public ::testing::Test {
  protected:
    // Declared before the material, so it is built first and destroyed last.
    engine::Runtime runtime;
    std::shared_ptr<Material> shared = Material::create("Standard");
};

TEST_F(RendererTest, MaterialIsThisRenderersOwnCopy) {
    auto& a = engine::GameObject::create("A").addComponent<engine::MeshRenderer>();
    auto& b = engine::GameObject::create("B").addComponent<engine::MeshRenderer>();
    a.setSharedMaterial(shared);
    b.setSharedMaterial(shared);
    // The first call to material() copies the shared material and makes the copy this renderer's
    // own; later calls return that same copy. Writes through it therefore stay with renderer a.
    auto own = a.material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, shared);
    own->setFloat("_Alfa", 0.5f);
    EXPECT_EQ(shared->getFloat("_Alfa"), 0.0f) << "the shared material is untouched";
    EXPECT_EQ(b.sharedMaterial(), shared);
    EXPECT_EQ(a.material(), own) << "copied once";
    EXPECT_EQ(a.materials().front(), own);
    // Changed after a made its copy but before b made one. The copy is taken at the first request,
    // not when the material is assigned, so b's copy is red.
    shared->setColor(Color::red());
    EXPECT_EQ(b.material()->color(), Color::red()) << "b copies the shared material as it is now";
}

TEST_F(RendererTest, MaterialByResourceNameAndEnabledFlag) {
    engine::Resources::add<Material>("TrailMaterial", shared);
    engine::GameObject& go = engine::GameObject::create("Trail");
    auto& line = go.addComponent<engine::LineRenderer>();
    // Nothing but the name is set on the line; sharedMaterial() finds the registered material
    // through it.
    line.materialName = "TrailMaterial";
    EXPECT_EQ(line.sharedMaterial(), shared);
    auto* any = go.getComponent<engine::Renderer>();
    EXPECT_EQ(any, &line) << "any renderer kind answers to Renderer";
    EXPECT_TRUE(any->isVisible());
    any->setEnabled(false);
    EXPECT_FALSE(any->isVisible());
    // Switched on again first, so that the inactive object alone explains the next false.
    // Visibility needs both the flag and an active object, and deactivating the object leaves the
    // flag as it was.
    any->setEnabled(true);
    go.setActive(false);
    EXPECT_TRUE(any->enabled());
    EXPECT_FALSE(any->isVisible());
    // Takes the name out of the resource table again, so it does not stay there for later tests.
    engine::Resources::remove("TrailMaterial");
}

TEST_F(RendererTest, LinePoints) {
    engine::GameObject& go = engine::GameObject::create("Force");
    auto& line = go.addComponent<engine::LineRenderer>();
    EXPECT_EQ(line.positionCount(), 2);
    line.setPosition(0, {1, 2, 3});
    line.setPosition(1, {4, 5, 6});
    EXPECT_EQ(line.getPosition(1), Vector3(4, 5, 6));
    engine::LogCapture log;
    // With two points the valid indices are 0 and 1. Index 2 is logged and ignored; setPosition
    // does not grow the line.
    line.setPosition(2, {9, 9, 9});
    EXPECT_EQ(log.countContaining("LineRenderer.setPosition: index 2 is out of bounds"), 1);
    EXPECT_EQ(line.positionCount(), 2);
    const std::array<Vector3, 3> points{Vector3{0, 0, 0}, Vector3{10, 0, 0}, Vector3{10, 0, 10}};
    // Setting the whole list also sets the count, here from 2 to 3, while shrinking the count
    // below keeps the leading points.
    line.setPositions(points);
    EXPECT_EQ(line.positionCount(), 3);
    line.setPositionCount(1);
    EXPECT_EQ(line.positions(), (std::vector<Vector3>{{0, 0, 0}}));
    // A negative count is treated as 0.
    line.setPositionCount(-4);
    EXPECT_EQ(line.positionCount(), 0);
    line.startWidth = 0.1f;
    line.endWidth = 0.0f;
    line.startColor = Color::red();
    EXPECT_EQ(line.startColor, Color::red());
}

TEST_F(RendererTest, MeshBoundsFollowTheTransform) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices({{-1, -1, -1}, {1, 1, 1}, {1, -1, 1}});
    mesh->setTriangles({0, 1, 2});
    EXPECT_EQ(mesh->bounds().size(), Vector3(2, 2, 2));
    engine::LogCapture log;
    // Three vertices allow indices 0 to 2, so 7 makes the mesh refuse the whole list and keep the
    // previous triangles.
    mesh->setTriangles({0, 1, 7});
    EXPECT_EQ(mesh->triangles(), (std::vector<int>{0, 1, 2})) << "a bad index is refused";
    EXPECT_EQ(log.countContaining("a triangle index is outside the vertices"), 1);

    engine::GameObject& go = engine::GameObject::create("Box");
    go.addComponent<engine::MeshFilter>().setSharedMesh(mesh);
    auto& renderer = go.addComponent<engine::MeshRenderer>();
    go.transform().setPosition({10, 0, 0});
    go.transform().setLocalScale({2, 1, 1});
    // World bounds come from the mesh bounds under scale and position: the x size is 2 × 2 = 4, y
    // and z stay 2, and the centre moves from the origin to (10, 0, 0).
    const engine::Bounds b = renderer.bounds();
    EXPECT_EQ(b.center, Vector3(10, 0, 0));
    EXPECT_EQ(b.size(), Vector3(4, 2, 2));
}

} // namespace
