/*
 * Checks how a path held in a NodeReference turns into a pointer to an object. ReferenceHolder
 * exposes its references as named fields, and the tests fill them from code, from glTF extras or
 * from JSON. Building a scene, prefab or model first creates the whole tree, then resolves the
 * paths, and only then wakes the behaviours. A path that finds nothing leaves the reference null
 * and logs a warning, which the fixture's log capture lets the tests count.
 */
#include "platform/component.hpp"
#include "platform/game_object.hpp"
#include "platform/gltf/gltf_import.hpp"
#include "platform/json/json_reader.hpp"
#include "platform/log.hpp"
#include "platform/node_reference.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"
#include "platform/scene.hpp"
#include "platform/transform.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::NodeReference;

/// A part pointing at other parts, as a landing gear points at its wheel.
class ReferenceHolder : public engine::Behaviour {
    ENGINE_COMPONENT(ReferenceHolder)
  public:
    // The names given here are the keys in the JSON and glTF texts below and appear in the
    // warnings, so renaming one breaks those tests.
    void fields(engine::FieldVisitor& v) override {
        v.field("wheel", wheel);
        v.field("doors", doors);
        // Puts a reference one level down, written as {"seat": {"at": ...}}, to show that the
        // search also goes into records.
        v.record("seat", [&](engine::FieldVisitor& r) { r.field("at", seat); });
        v.field("names", names);
    }
    // Keeps what the reference gave at this moment. Reading wheel later could not show whether it
    // was resolved before awake.
    void awake() override { wheelAtAwake = wheel.get(); }

    NodeReference wheel;
    std::vector<NodeReference> doors;
    NodeReference seat;
    std::vector<std::string> names;
    GameObject* wheelAtAwake{nullptr};
};

// Returns the new object, so calls can be nested to build a deeper tree.
GameObject& child(GameObject& parent, const std::string& name) {
    GameObject& go = GameObject::create(name);
    go.transform().setParent(&parent.transform(), false);
    return go;
}

class NodeReferenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The registry is shared by the whole process while SetUp runs before each test, so the
        // type is added only the first time. The model test depends on it, as it names the
        // component only by text.
        if (!engine::ComponentRegistry::instance().has("ReferenceHolder")) {
            engine::ComponentRegistry::instance().add<ReferenceHolder>();
        }
    }

    engine::Runtime runtime;
    // Collects log output so that tests can count warnings by a part of their text.
    engine::LogCapture logs;
};

TEST_F(NodeReferenceTest, PathsAreFoundFromTheObjectOrFromTheSceneRoots) {
    // The tree is Car with Body and Wheel, Body with Door, and Door with Seat, while Other is a
    // second root. Relative paths below start from Body.
    GameObject& car = GameObject::create("Car");
    GameObject& body = child(car, "Body");
    GameObject& door = child(body, "Door");
    GameObject& seat = child(door, "Seat");
    GameObject& wheel = child(car, "Wheel");
    GameObject& other = GameObject::create("Other");
    struct Case {
        const char* path;
        GameObject* expected;
        const char* why;
    };
    const Case cases[] = {
        {"Door", &door, "a child by name"},
        {"Door/Seat", &seat, "a deeper child"},
        {".", &body, "the object itself"},
        {"..", &car, "the parent"},
        {"../Wheel", &wheel, "a sibling through the parent"},
        {"./Door//Seat", &seat, "empty parts and dots are skipped"},
        {"/Car/Body/Door", &door, "from the scene's roots"},
        {"/Other", &other, "another root"},
        {"/", nullptr, "no root has an empty name"},
        {"Wheel", nullptr, "not a child of this object"},
        {"../../..", nullptr, "above the root is nothing"},
        {"/Nope/Door", nullptr, "no such root"},
    };
    // For "./Door//Seat" the dot stays at Body, Door is entered, the empty part is skipped and
    // Seat is found. For "../../.." the first step reaches Car and the next leaves the tree, so
    // the result is null.
    for (const Case& c : cases) {
        EXPECT_EQ(NodeReference::find(body, c.path), c.expected) << c.path << ": " << c.why;
    }
}

TEST_F(NodeReferenceTest, ASceneFindsItsReferencesBeforeAnythingWakesAndWarnsOncePerMissingPath) {
    engine::SceneManager& scenes = runtime.scenes();
    scenes.clearBuild();
    const int index = scenes.addToBuild("Garage", [](engine::Scene&) {
        GameObject& car = GameObject::create("Car");
        // The component is added and its paths are set before any target exists. This works
        // because nothing is searched until the builder has returned.
        auto& holder = car.addComponent<ReferenceHolder>();
        holder.wheel.setPath("Wheel");
        // One path relative to the car, one from the scene's roots, and one that matches nothing.
        holder.doors = {NodeReference("Door"), NodeReference("/Shed"), NodeReference("Boot")};
        holder.seat.setPath("/Shed/Seat");
        // Built after the car: references may point at anything in the scene.
        child(car, "Wheel");
        child(car, "Door");
        child(GameObject::create("Shed"), "Seat");
    });
    scenes.loadSceneImmediate(index);
    GameObject* car = GameObject::find("Car");
    ASSERT_NE(car, nullptr);
    auto& holder = *car->getComponent<ReferenceHolder>();
    EXPECT_EQ(holder.wheel.get(), &car->transform().find("Wheel")->gameObject());
    EXPECT_EQ(holder.wheelAtAwake, holder.wheel.get()) << "found before awake";
    // A missing target keeps its place in the list as a null entry, so the other entries keep
    // their index.
    ASSERT_EQ(holder.doors.size(), 3u);
    EXPECT_EQ(holder.doors[0].get(), &car->transform().find("Door")->gameObject());
    EXPECT_EQ(holder.doors[1].get(), GameObject::find("Shed"));
    EXPECT_EQ(holder.doors[2].get(), nullptr);
    EXPECT_EQ(holder.seat.get(), GameObject::find("Shed/Seat")) << "references inside records are found too";
    EXPECT_EQ(
        logs.countContaining("Node reference \"Boot\" (setting \"doors\" of ReferenceHolder on \"Car\") "
                             "finds nothing"),
        1);

    // Later builds in the same scene search only their own new references.
    engine::instantiate(engine::Prefab{"Trailer",
                                       [](GameObject& root) {
                                           // Same order as in the scene: the path is set first and
                                           // its target is created after it.
                                           root.addComponent<ReferenceHolder>().wheel.setPath("Axle");
                                           child(root, "Axle");
                                       }},
                        {}, engine::Quaternion::identity());
    // The total is still 1 after the second build, so Axle was found and the car's missing Boot
    // was left alone.
    EXPECT_EQ(logs.countContaining("finds nothing"), 1)
        << "the missing door is not searched or reported again";
    GameObject* trailer = GameObject::find("Trailer(Clone)");
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->getComponent<ReferenceHolder>()->wheelAtAwake,
              GameObject::find("Trailer(Clone)/Axle"));
}

TEST_F(NodeReferenceTest, ADestroyedTargetReadsAsNullAndCodeMayPointStraightAtAnObject) {
    GameObject& a = GameObject::create("A");
    // Starts with a path that matches nothing, to show that set() replaces it and clears the text.
    NodeReference ref("Missing");
    ref.set(&a);
    EXPECT_TRUE(ref.path().empty()) << "a direct target is not searched for later";
    EXPECT_EQ(ref.get(), &a);
    engine::Object::destroy(a);
    // Destruction takes effect at the end of this frame. After it the reference yields null by
    // itself, with no call to clear it.
    runtime.step(0.02f);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
}

// Copies the characters only, without a terminating zero, as the importer takes a plain byte
// buffer.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST_F(NodeReferenceTest, ModelExtrasSetReferencesAndTextListsFoundWhenTheModelIsBuilt) {
    // Nodes 1 to 4 are gear, wheel, doorL and bad, all children of plane. The paths of gear start
    // at gear itself, so "../wheel" goes up to plane and down again. There is no doorR or none,
    // and the settings of bad all have the wrong kind.
    const auto r =
        engine::importGltfMemory(bytesOf(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
      "nodes": [
        {"name": "plane", "children": [1, 2, 3, 4]},
        {"name": "gear", "extras": {"components": {"ReferenceHolder": {
            "wheel": "../wheel", "doors": ["../doorL", "../doorR", "../none"], "seat": {"at": "/plane/doorL"},
            "names": ["left", "right"]}}}},
        {"name": "wheel"}, {"name": "doorL"},
        {"name": "bad", "extras": {"components": {"ReferenceHolder": {
            "wheel": 3, "doors": "doorL", "names": ["a", 1]}}}}]})"));
    ASSERT_TRUE(r.ok()) << r.error();
    GameObject& plane = *r->roots[0];
    const auto& gear = *plane.transform().find("gear")->gameObject().getComponent<ReferenceHolder>();
    EXPECT_EQ(gear.wheel.path(), "../wheel");
    // The wheel comes after gear in the node list, yet it was already found at awake, so the whole
    // model is built before paths are resolved.
    EXPECT_EQ(gear.wheelAtAwake, &plane.transform().find("wheel")->gameObject());
    ASSERT_EQ(gear.doors.size(), 3u);
    EXPECT_EQ(gear.doors[0].get(), &plane.transform().find("doorL")->gameObject());
    EXPECT_EQ(gear.doors[1].get(), nullptr);
    EXPECT_EQ(gear.doors[2].get(), nullptr);
    // The path from the scene's roots and the relative path lead to the same object.
    EXPECT_EQ(gear.seat.get(), gear.doors[0].get());
    EXPECT_EQ(gear.names, (std::vector<std::string>{"left", "right"}));
    EXPECT_EQ(logs.countContaining("\"../doorR\""), 1);
    EXPECT_EQ(logs.countContaining("\"../none\""), 1);

    // Three wrong settings give one warning each and do not fail the import, which was reported as
    // ok above.
    const auto& bad = *plane.transform().find("bad")->gameObject().getComponent<ReferenceHolder>();
    EXPECT_TRUE(bad.wheel.path().empty()) << "a value of the wrong kind leaves the setting unchanged";
    EXPECT_TRUE(bad.doors.empty());
    EXPECT_TRUE(bad.names.empty()) << "a list with one wrong element is refused whole";
    EXPECT_EQ(logs.countContaining("\"wheel\" must be a node path text"), 1);
    EXPECT_EQ(logs.countContaining("\"doors\" must be a list of node path texts"), 1);
    EXPECT_EQ(logs.countContaining("\"names\" must be a list of texts"), 1);
}

TEST_F(NodeReferenceTest, JsonRecordsReadPathsAndTextLists) {
    GameObject& go = GameObject::create("Holder");
    auto& holder = go.addComponent<ReferenceHolder>();
    // Here the fields are set on a live object. The checks look at the stored paths only, as no
    // objects named W, A or B exist.
    const auto good = engine::applyJsonFields(R"({"wheel": "W", "doors": ["A", "B"], "names": []})", holder);
    // Fields with the wrong kind of value are listed in wrongType apart from ok, so both are
    // checked. The empty list for names counts as a valid value.
    EXPECT_TRUE(good.ok() && good.wrongType.empty());
    EXPECT_EQ(holder.wheel.path(), "W");
    ASSERT_EQ(holder.doors.size(), 2u);
    EXPECT_EQ(holder.doors[1].path(), "B");
    EXPECT_TRUE(holder.names.empty());
    // A list where one path is expected and a boolean inside a text list give two entries in
    // wrongType, and wheel keeps the "W" set before.
    const auto wrong = engine::applyJsonFields(R"({"wheel": ["W"], "names": [true]})", holder);
    EXPECT_EQ(wrong.wrongType.size(), 2u);
    EXPECT_EQ(holder.wheel.path(), "W");
}

} // namespace
