/*
 * Puts one component of every service kind on a single object, asking for each by its text name,
 * and then fills in settings on some of them from JSON. This is the path taken by data that can
 * only name a component as text. The checks cover the name lookup, the conversion of JSON values
 * to field types and the limits that setters impose.
 */
#include "platform/app/service_components.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/game_object.hpp"
#include "platform/json/json_reader.hpp"
#include "platform/registry.hpp"
#include "platform/render/camera.hpp"
#include "platform/render/light.hpp"
#include "platform/render/line_renderer.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ServiceComponents, EveryKindIsMadeByNameAndTakesSettingsFromJson) {
    engine::Runtime runtime;
    engine::registerServiceComponents();
    engine::registerServiceComponents(); // twice is harmless
    const std::string_view names[] = {"Animator",     "AudioSource",    "AudioListener",
                                      "MeshFilter",   "MeshRenderer",   "SkinnedMeshRenderer",
                                      "LineRenderer", "ParticleSystem", "Camera",
                                      "Light"};
    // All kinds share this object, so the typed getComponent calls below find the same instances
    // that were made by name.
    engine::GameObject& go = engine::GameObject::create("Everything");
    for (std::string_view name : names) {
        engine::Component* c = go.addComponent(name);
        // The test has to stop on a null result because the next line dereferences it.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->typeName(), name);
    }
    // Model extras name a component and give its settings.
    ASSERT_TRUE(engine::applyJsonFields(R"({"fieldOfView": 40, "depth": 2, "rect": [0, 0, 0.5, 1]})",
                                        *go.getComponent<engine::Camera>())
                    .ok());
    EXPECT_EQ(go.getComponent<engine::Camera>()->fieldOfView, 40.0f);
    // The four array numbers fill the vector in order.
    EXPECT_EQ(go.getComponent<engine::Camera>()->rect, (engine::Vector4{0, 0, 0.5f, 1}));
    ASSERT_TRUE(
        engine::applyJsonFields(R"({"type": "Directional", "color": [1, 0.9, 0.8, 1], "intensity": 1.5})",
                                *go.getComponent<engine::Light>())
            .ok());
    // The enum is written in JSON by its name, not by its number.
    EXPECT_EQ(go.getComponent<engine::Light>()->type, engine::LightType::Directional);
    EXPECT_EQ(go.getComponent<engine::Light>()->intensity, 1.5f);
    ASSERT_TRUE(
        engine::applyJsonFields(R"({"volume": 3, "loop": true})", *go.getComponent<engine::AudioSource>())
            .ok());
    // The JSON asked for a volume of 3 and the source holds 1, so loading settings does not get
    // round the upper limit.
    EXPECT_EQ(go.getComponent<engine::AudioSource>()->volume(), 1.0f) << "settings keep their ranges";
    EXPECT_TRUE(go.getComponent<engine::AudioSource>()->loop());
    ASSERT_TRUE(engine::applyJsonFields(R"({"startWidth": 0.1, "endWidth": 0, "enabled": false})",
                                        *go.getComponent<engine::LineRenderer>())
                    .ok());
    EXPECT_EQ(go.getComponent<engine::LineRenderer>()->startWidth, 0.1f);
    // The component's on/off switch can be set in the same JSON object as its widths.
    EXPECT_FALSE(go.getComponent<engine::LineRenderer>()->enabled());
}

} // namespace
