/*
 * Turns JSON text into an AnimatorController, giving up at the first rule the text breaks.
 * loadAnimatorController checks and reads a file, then passes its text to parseAnimatorController.
 * Parsing follows the order of dependence: parameters first, then per layer the states, the
 * default state and the transitions, because default states and transitions refer to states by
 * name and conditions refer to parameters. The graph is built in a local value, so a failure drops
 * whatever was gathered, and nothing is kept between calls.
 */
#include "platform/animation/animator_controller_file.hpp"

#include "platform/json/json_value.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// 4 × 1,048,576 = 4,194,304 bytes. A file of exactly this size is still read, since the test is
// greater-than.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20u;

// The index of a name is cast straight to AnimatorParameterType, so the order must follow the
// enum's values: "Bool" sits at index 2, the value of AnimatorParameterType::Bool. Reordering one
// side alone would change what existing files mean.
constexpr std::array<std::string_view, 4> kTypeNames{"Float", "Int", "Bool", "Trigger"};
// Tied to AnimatorConditionMode in the same way: "Equals" is at index 4, and so is the enumerator.
constexpr std::array<std::string_view, 6> kModeNames{"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};

// Compares exactly, so "float" does not match "Float" and gives -1. Callers must rule out -1
// before casting the result to an enum.
template <std::size_t N> int indexOf(const std::array<std::string_view, N>& names, const std::string& name) {
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The fallbacks passed in repeat the member defaults of the structs in animator_controller.hpp,
// for instance 1 for length and speed; change both together.
float number(const JsonValue& object, std::string_view member, float fallback) {
    return static_cast<float>(object.member(member).asNumber(fallback));
}

} // namespace

Result<AnimatorController> parseAnimatorController(std::string_view text) {
    Result<JsonValue> parsed = JsonValue::parse(text);
    if (!parsed) {
        return fail("animation graph: " + parsed.error());
    }
    const JsonValue& root = parsed.value();
    if (!root.isObject()) {
        return fail("animation graph: the document is not an object");
    }
    AnimatorController graph;
    graph.name = root.member("name").asString();
    const JsonValue parameters = root.member("parameters");
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const JsonValue p = parameters.at(i);
        AnimatorParameter parameter;
        parameter.name = p.member("name").asString();
        const std::string type = p.member("type").asString("Float");
        const int kind = indexOf(kTypeNames, type);
        if (parameter.name.empty() || kind < 0) {
            return fail("animation graph: parameter " + std::to_string(i) +
                        " has no name or an unknown type \"" + type + "\"");
        }
        // Conditions refer to parameters by name alone, so a second one of the same name would be
        // ambiguous even with another type.
        for (const AnimatorParameter& other : graph.parameters) {
            if (other.name == parameter.name) {
                return fail("animation graph: parameter \"" + parameter.name + "\" is listed twice");
            }
        }
        parameter.type = static_cast<AnimatorParameterType>(kind);
        // One JSON value fills all three defaults whatever the type, and the type decides which
        // one counts. A default of 2.7 gives defaultFloat 2.7 and defaultInt 2, as the cast drops
        // the fraction.
        const JsonValue value = p.member("default");
        parameter.defaultFloat = static_cast<float>(value.asNumber(0.0));
        parameter.defaultInt = static_cast<int>(value.asNumber(0.0));
        parameter.defaultBool = value.asBool(false);
        graph.parameters.push_back(std::move(parameter));
    }
    const auto hasParameter = [&graph](const std::string& name) {
        return std::any_of(graph.parameters.begin(), graph.parameters.end(),
                           [&name](const AnimatorParameter& p) { return p.name == name; });
    };
    const JsonValue layers = root.member("layers");
    if (layers.size() == 0) {
        return fail("animation graph: it has no layers");
    }
    for (std::size_t l = 0; l < layers.size(); ++l) {
        const JsonValue lv = layers.at(l);
        AnimatorLayer layer;
        // The fallback is the name the struct starts with, "Base Layer".
        layer.name = lv.member("name").asString(layer.name);
        layer.defaultWeight = number(lv, "defaultWeight", 1.0f);
        const JsonValue states = lv.member("states");
        for (std::size_t s = 0; s < states.size(); ++s) {
            const JsonValue sv = states.at(s);
            AnimatorState state;
            state.name = sv.member("name").asString();
            if (state.name.empty()) {
                return fail("animation graph: layer \"" + layer.name + "\" has a state without a name");
            }
            // Only this layer's states are compared, so two layers may both have an "Idle".
            for (const AnimatorState& other : layer.states) {
                if (other.name == state.name) {
                    return fail("animation graph: state \"" + state.name + "\" is listed twice");
                }
            }
            state.length = number(sv, "length", 1.0f);
            state.loop = sv.member("loop").asBool(false);
            state.speed = number(sv, "speed", 1.0f);
            state.tag = sv.member("tag").asString();
            layer.states.push_back(std::move(state));
        }
        // Captures the layer by reference, so it must not be used after the layer is moved into
        // the graph below.
        const auto hasState = [&layer](const std::string& name) {
            return std::any_of(layer.states.begin(), layer.states.end(),
                               [&name](const AnimatorState& s) { return s.name == name; });
        };
        layer.defaultState = lv.member("defaultState").asString();
        if (!layer.defaultState.empty() && !hasState(layer.defaultState)) {
            return fail("animation graph: the default state \"" + layer.defaultState + "\" is not a state");
        }
        const JsonValue transitions = lv.member("transitions");
        for (std::size_t t = 0; t < transitions.size(); ++t) {
            const JsonValue tv = transitions.at(t);
            AnimatorTransition transition;
            transition.from = tv.member("from").asString();
            transition.to = tv.member("to").asString();
            // "Any State" is special only as a source. As a target it passes only if the layer
            // really has a state of that name. Both ends must be in this layer, so a transition
            // cannot cross layers.
            if ((transition.from != AnimatorTransition::kAnyState && !hasState(transition.from)) ||
                !hasState(transition.to)) {
                return fail("animation graph: transition \"" + transition.from + "\" -> \"" + transition.to +
                            "\" names a state the layer does not have");
            }
            transition.hasExitTime = tv.member("hasExitTime").asBool(false);
            transition.exitTime = number(tv, "exitTime", 1.0f);
            transition.duration = number(tv, "duration", 0.0f);
            transition.offset = number(tv, "offset", 0.0f);
            transition.canTransitionToSelf = tv.member("canTransitionToSelf").asBool(false);
            const JsonValue conditions = tv.member("conditions");
            for (std::size_t c = 0; c < conditions.size(); ++c) {
                const JsonValue cv = conditions.at(c);
                AnimatorCondition condition;
                const std::string mode = cv.member("mode").asString("If");
                const int m = indexOf(kModeNames, mode);
                condition.parameter = cv.member("parameter").asString();
                // Checked before the cast below, so a mode of -1 never reaches the enum.
                if (m < 0 || !hasParameter(condition.parameter)) {
                    return fail("animation graph: transition \"" + transition.from + "\" -> \"" +
                                transition.to + "\" tests \"" + condition.parameter + "\" by \"" + mode +
                                "\", an unknown parameter or mode");
                }
                condition.mode = static_cast<AnimatorConditionMode>(m);
                condition.threshold = number(cv, "threshold", 0.0f);
                transition.conditions.push_back(std::move(condition));
            }
            // Appending keeps the file's order among the transitions. The move comes last because
            // the error messages above still read from and to.
            layer.transitions.push_back(std::move(transition));
        }
        graph.layers.push_back(std::move(layer));
    }
    return graph;
}

Result<AnimatorController> loadAnimatorController(const std::string& path) {
    std::error_code ec;
    // With an error code the call reports failure as false instead of throwing, so a directory or
    // a path that cannot be examined ends here too.
    if (!std::filesystem::is_regular_file(path, ec)) {
        return fail("animation graph: no such file: " + path);
    }
    // On failure file_size returns the largest uintmax_t, which also exceeds the limit, so a file
    // of unknown size is refused before it is read.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes) {
        return fail("animation graph: " + path + " is larger than 4 MiB");
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A failed open sets the stream's fail bit and the copy does not clear it, so testing once
    // here is enough.
    if (!in) {
        return fail("animation graph: cannot read " + path);
    }
    Result<AnimatorController> graph = parseAnimatorController(text.str());
    if (!graph) {
        // Parser messages do not know the file, so the path is added: "animation graph: it has no
        // layers (walk.json)".
        return fail(graph.error() + " (" + path + ")");
    }
    return graph;
}

} // namespace engine
