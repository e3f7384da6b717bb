/*
 * Parses animation graphs from JSON text and checks both outcomes: a graph that an Animator can
 * play, and an error string that points at the fault. The first test follows one graph from text
 * to parsed fields and on to a component driven by hand through advance(), so a field read into
 * the wrong place shows up as a wrong current state. The second works through a table of malformed
 * graphs and then a path with no file behind it.
 */
#include "platform/animation/animator.hpp"
#include "platform/animation/animator_controller_file.hpp"
#include "platform/game_object.hpp"
#include "platform/runtime.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace engine;

// Shut leaves for Swing when Step equals 2. Swing goes back only when Open is false and exit time
// 1 is reached, the end of its 0.8 s. Open defaults to true, which keeps the way back closed until
// the test clears it.
constexpr const char* kGraph = R"({
  "name": "Door",
  "parameters": [{"name": "Step", "type": "Float"}, {"name": "Open", "type": "Bool", "default": true}],
  "layers": [{"name": "Base Layer", "defaultState": "Shut",
    "states": [{"name": "Shut", "length": 0.5, "loop": true}, {"name": "Swing", "length": 0.8, "tag": "Move"}],
    "transitions": [
      {"from": "Shut", "to": "Swing", "conditions": [{"mode": "Equals", "parameter": "Step", "threshold": 2}]},
      {"from": "Swing", "to": "Shut", "hasExitTime": true, "exitTime": 1,
       "conditions": [{"mode": "IfNot", "parameter": "Open"}]}]}]
})";

TEST(AnimatorControllerFile, ReadsAGraphThatPlays) {
    Result<AnimatorController> graph = parseAnimatorController(kGraph);
    ASSERT_TRUE(graph) << graph.error();
    EXPECT_EQ(graph->name, "Door");
    ASSERT_EQ(graph->layers.size(), 1u);
    EXPECT_FLOAT_EQ(graph->layers[0].states[1].length, 0.8f);
    EXPECT_EQ(graph->layers[0].states[1].tag, "Move");
    EXPECT_TRUE(graph->parameters[1].defaultBool);

    Runtime runtime;
    auto& animator = GameObject::create("door").addComponent<Animator>();
    // The graph is moved out here, so checks on its parsed fields have to come before this line.
    animator.setController(std::make_shared<AnimatorController>(std::move(graph.value())));
    animator.advance(0.1f);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Shut"));
    animator.setFloat("Step", 2.0f);
    animator.advance(0.1f);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Swing"));
    animator.setBool("Open", false);
    // The condition now holds, but 0.4 s is only half of Swing's 0.8 s, so the exit time still
    // blocks the change.
    animator.advance(0.4f);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Swing")) << "waits for the clip's end";
    // 0.4 s and 0.5 s make 0.9 s, past the 0.8 s end, and Shut takes over.
    animator.advance(0.5f);
    EXPECT_TRUE(animator.getCurrentAnimatorStateInfo(0).isName("Shut"));
}

TEST(AnimatorControllerFile, RefusesBrokenGraphsNamingTheFault) {
    struct Case {
        const char* text;
        const char* says;
    };
    // The parameter rows still carry a layer, so that "no layers" cannot be the complaint that
    // answers them.
    const Case cases[] = {
        {"{", "animation graph: "},
        {"[]", "not an object"},
        {R"({"layers": []})", "no layers"},
        {R"({"parameters": [{"name": "A", "type": "Vector"}], "layers": [{"states": []}]})", "unknown type"},
        {R"({"parameters": [{"name": "A"}, {"name": "A"}], "layers": [{"states": []}]})", "listed twice"},
        {R"({"layers": [{"states": [{"name": "S"}, {"name": "S"}]}]})", "\"S\" is listed twice"},
        {R"({"layers": [{"defaultState": "X", "states": [{"name": "S"}]}]})", "\"X\" is not a state"},
        {R"({"layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "T"}]}]})",
         "names a state"},
        {R"({"layers": [{"states": [{"name": "S"}], "transitions": [{"from": "Any State", "to": "S",
            "conditions": [{"mode": "If", "parameter": "Missing"}]}]}]})",
         "\"Missing\""},
    };
    for (const Case& c : cases) {
        Result<AnimatorController> graph = parseAnimatorController(c.text);
        // A text that parses has no error to search, so the test ends here and prints that text.
        ASSERT_FALSE(graph) << c.text;
        EXPECT_NE(graph.error().find(c.says), std::string::npos) << graph.error();
    }
    Result<AnimatorController> missing = loadAnimatorController("/nonexistent/graph.json");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("no such file"), std::string::npos);
}

} // namespace
