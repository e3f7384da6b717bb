/*
 * Runs layered animation state machines: every layer holds a current state and a clock in seconds,
 * and advance moves the clock and follows transitions. resolveController looks the controller up
 * by name on first use, and rebuild turns it into flat parameter and layer lists where transitions
 * refer to states and parameters by index. Gameplay code writes parameters through the setters;
 * advance reads them when it tests transitions and clears the triggers that a taken transition
 * tested. rebuild drops transitions with unknown states or ill-fitting conditions, so the stepping
 * code indexes without checking again. Parameters are shared by all layers, so a trigger used up
 * by one layer is already gone for the layers after it.
 */
#include "platform/animation/animator.hpp"

#include "platform/log.hpp"
#include "platform/prefab.hpp"
#include "platform/registry.hpp"
#include "platform/runtime.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A zero, negative or NaN length counts as one second, so the divisions by it in exitReached and
// getCurrentAnimatorStateInfo stay defined.
float clipLength(const AnimatorState& s) {
    return s.length > 0.0f ? s.length : 1.0f;
}

bool isNumeric(AnimatorParameterType t) {
    return t == AnimatorParameterType::Float || t == AnimatorParameterType::Int;
}

// rebuild keeps a transition only if its conditions pass this test, which lets conditionsHold read
// the bool or the number without looking for a mismatch. A trigger fits If but not IfNot.
bool conditionFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
    case AnimatorConditionMode::If:
        return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::IfNot:
        return type == AnimatorParameterType::Bool;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
        return isNumeric(type);
    }
    return false;
}

const char* typeText(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float:
        return "float";
    case AnimatorParameterType::Int:
        return "int";
    case AnimatorParameterType::Bool:
        return "bool";
    case AnimatorParameterType::Trigger:
        return "trigger";
    }
    return "?";
}

} // namespace

// 32-bit FNV-1a over the bytes, relying on unsigned wrap-around. The cast to unsigned char keeps
// UTF-8 bytes above 127 from being sign-extended into the upper bits. The result may be negative
// as an int, and play(int) gives the value 0 a meaning of its own.
int Animator::stringToHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void Animator::fields(FieldVisitor& visitor) {
    visitor.field("controllerName", controllerName);
    visitor.field("speed", speed);
}

// A speed of zero or below makes the step non-positive, and advance then does nothing, so the
// component's speed can pause the animator but not run it backwards.
void Animator::update() {
    advance(Time::deltaTime() * speed);
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    m_controller = std::move(controller);
    // Marking the present name as resolved keeps resolveController from loading by that name after
    // a null controller was set here on purpose.
    m_resolvedName = controllerName;
    rebuild();
}

std::shared_ptr<const AnimatorController> Animator::controller() {
    resolveController();
    return m_controller;
}

void Animator::resolveController() {
    // A loader may fill controllerName after the component was added; look it up on first use.
    if (m_controller || controllerName.empty() || controllerName == m_resolvedName) {
        return;
    }
    // Stored before the load, so a name that fails is looked up and warned about once, not on
    // every call. Setting a different controllerName permits another try as long as no controller
    // is held.
    m_resolvedName = controllerName;
    m_controller = Resources::load<AnimatorController>(controllerName);
    if (!m_controller) {
        Log::warning("Animator: no animator controller named '" + controllerName + "'");
    }
    rebuild();
}

// Remembers the full text per animator, so a call repeated every frame logs once, while the same
// problem with another parameter name still gets its own line.
void Animator::warnOnce(const std::string& text) {
    if (std::find(m_warned.begin(), m_warned.end(), text) != m_warned.end()) {
        return;
    }
    m_warned.push_back(text);
    Log::warning(text);
}

// Starts from nothing: parameter values return to their defaults and layers to their default
// states with new clocks. Pointers from findParameter or layerAt do not survive this call.
void Animator::rebuild() {
    m_parameters.clear();
    m_layers.clear();
    if (!m_controller) {
        return;
    }
    const AnimatorController& c = *m_controller;
    for (const AnimatorParameter& p : c.parameters) {
        m_parameters.push_back({p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
    }
    const auto paramIndex = [&](const std::string& name) -> int {
        for (std::size_t i = 0; i < m_parameters.size(); ++i) {
            if (m_parameters[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    for (const AnimatorLayer& src : c.layers) {
        Layer layer;
        layer.name = src.name;
        layer.states = src.states;
        // The first layer has full weight whatever the controller says, and setLayerWeight leaves
        // layer 0 alone to match.
        layer.weight = m_layers.empty() ? 1.0f : std::clamp(src.defaultWeight, 0.0f, 1.0f);
        // Returns the first state of that name, or -1. It looks into the local layer, so it must
        // be used before that layer is moved into m_layers.
        const auto stateIndex = [&](const std::string& name) -> int {
            for (std::size_t i = 0; i < layer.states.size(); ++i) {
                if (layer.states[i].name == name) {
                    return static_cast<int>(i);
                }
            }
            return -1;
        };
        if (!src.defaultState.empty()) {
            const int d = stateIndex(src.defaultState);
            if (d < 0) {
                Log::error("Animator controller '" + c.name + "': layer '" + src.name +
                           "' has no default state '" + src.defaultState + "'");
            }
            // An unknown default state is reported as an error, then index 0 is used so that the
            // layer can still run.
            layer.defaultState = std::max(d, 0);
        }
        // Kept apart so that any-state transitions end up ahead of the others, with controller
        // order preserved inside both groups. advance takes the first transition that passes, so
        // with "A -> B" listed before an any-state one to C, C wins when both could fire.
        std::vector<Transition> fromAny;
        std::vector<Transition> fromState;
        for (const AnimatorTransition& t : src.transitions) {
            const std::string where = "Animator controller '" + c.name + "': transition '" + t.from +
                                      "' -> '" + t.to + "' in layer '" + src.name + "' ";
            Transition out;
            const bool any = t.from == AnimatorTransition::kAnyState;
            // In the built transition, -1 as source means any state. That is why an unknown source
            // name has to be rejected below: its -1 would otherwise let the transition fire from
            // everywhere.
            out.from = any ? -1 : stateIndex(t.from);
            out.to = stateIndex(t.to);
            if ((!any && out.from < 0) || out.to < 0) {
                Log::error(where + "names a state the layer does not have; it is ignored");
                continue;
            }
            bool valid = true;
            for (const AnimatorCondition& cond : t.conditions) {
                const int pi = paramIndex(cond.parameter);
                if (pi < 0 || !conditionFits(cond.mode, m_parameters[static_cast<std::size_t>(pi)].type)) {
                    Log::error(where + "tests parameter '" + cond.parameter +
                               "', which is missing or of another kind; it is ignored");
                    // One bad condition discards the whole transition; leaving out just that
                    // condition would make it fire more easily than the controller asks.
                    valid = false;
                    break;
                }
                out.conditions.push_back({cond.mode, pi, cond.threshold});
            }
            // Such a transition would pass both tests in advance on every step and leave its
            // source state at once.
            if (valid && out.conditions.empty() && !t.hasExitTime) {
                Log::error(where + "has neither conditions nor an exit time; it is ignored");
                valid = false;
            }
            if (!valid) {
                continue;
            }
            out.hasExitTime = t.hasExitTime;
            out.exitTime = t.exitTime;
            out.offset = t.offset;
            out.canTransitionToSelf = t.canTransitionToSelf;
            (any ? fromAny : fromState).push_back(std::move(out));
        }
        layer.transitions = std::move(fromAny);
        layer.transitions.insert(layer.transitions.end(), fromState.begin(), fromState.end());
        // advance uses current as an index into states unless it is negative, so it is set only
        // when there is a state to point at.
        if (!layer.states.empty()) {
            layer.current = layer.defaultState;
        }
        m_layers.push_back(std::move(layer));
    }
}

// Finds a parameter by name and exact type, or warns once and returns null; setters then do
// nothing and getters return zero or false. Nothing is converted: getInteger on a float parameter
// holding 3 gives 0. The pointer leads into m_parameters and is valid until the next rebuild.
Animator::Parameter* Animator::findParameter(std::string_view name, AnimatorParameterType type,
                                             const char* operation) {
    resolveController();
    if (!m_controller) {
        warnOnce("Animator on '" + this->name() + "' has no animator controller");
        return nullptr;
    }
    for (Parameter& p : m_parameters) {
        if (p.name == name) {
            // Triggers and bools share storage, as do floats and ints when read as the other.
            if (p.type == type) {
                return &p;
            }
            warnOnce(std::string(operation) + ": parameter '" + std::string(name) + "' is a " +
                     typeText(p.type) + ", not a " + typeText(type));
            return nullptr;
        }
    }
    warnOnce("Parameter '" + std::string(name) + "' does not exist.");
    return nullptr;
}

void Animator::setFloat(std::string_view name, float value) {
    if (Parameter* p = findParameter(name, AnimatorParameterType::Float, "setFloat")) {
        p->f = value;
    }
}
float Animator::getFloat(std::string_view name) {
    const Parameter* p = findParameter(name, AnimatorParameterType::Float, "getFloat");
    return p != nullptr ? p->f : 0.0f;
}
void Animator::setInteger(std::string_view name, int value) {
    if (Parameter* p = findParameter(name, AnimatorParameterType::Int, "setInteger")) {
        p->i = value;
    }
}
int Animator::getInteger(std::string_view name) {
    const Parameter* p = findParameter(name, AnimatorParameterType::Int, "getInteger");
    return p != nullptr ? p->i : 0;
}
void Animator::setBool(std::string_view name, bool value) {
    // A trigger is written as the bool it is stored as (true sets it, false resets it), the way it reads:
    // a graph may fire one reaction from a script that sets it and another that triggers it.
    resolveController();
    // Triggers are handled before findParameter, which would refuse them because their type is not
    // Bool.
    for (Parameter& p : m_parameters) {
        if (p.name == name && p.type == AnimatorParameterType::Trigger) {
            p.b = value;
            return;
        }
    }
    if (Parameter* p = findParameter(name, AnimatorParameterType::Bool, "setBool")) {
        p->b = value;
    }
}
bool Animator::getBool(std::string_view name) {
    // A trigger reads as a bool: set until a transition uses it.
    resolveController();
    for (const Parameter& p : m_parameters) {
        if (p.name == name && p.type == AnimatorParameterType::Trigger) {
            return p.b;
        }
    }
    const Parameter* p = findParameter(name, AnimatorParameterType::Bool, "getBool");
    return p != nullptr && p->b;
}
void Animator::setTrigger(std::string_view name) {
    if (Parameter* p = findParameter(name, AnimatorParameterType::Trigger, "setTrigger")) {
        p->b = true;
    }
}
void Animator::resetTrigger(std::string_view name) {
    if (Parameter* p = findParameter(name, AnimatorParameterType::Trigger, "resetTrigger")) {
        p->b = false;
    }
}
// Checks the name alone, whatever the type, and does not warn, so it suits probing for optional
// parameters.
bool Animator::hasParameter(std::string_view name) {
    resolveController();
    return std::any_of(m_parameters.begin(), m_parameters.end(),
                       [&](const Parameter& p) { return p.name == name; });
}

// A negative index is out of range here; the play methods give it their own meaning before they
// call this.
Animator::Layer* Animator::layerAt(int index, const char* operation) {
    resolveController();
    if (index < 0 || static_cast<std::size_t>(index) >= m_layers.size()) {
        warnOnce(std::string("Animator.") + operation + ": layer index " + std::to_string(index) +
                 " is out of range on '" + name() + "'");
        return nullptr;
    }
    return &m_layers[static_cast<std::size_t>(index)];
}

void Animator::startState(Layer& layer, int state, float normalizedTime) {
    const AnimatorState& s = layer.states[static_cast<std::size_t>(state)];
    if (normalizedTime == kKeepTime) {
        if (layer.current == state) {
            return;
        }
        normalizedTime = 0.0f;
    }
    if (!std::isfinite(normalizedTime)) {
        normalizedTime = 0.0f;
    }
    layer.current = state;
    layer.time = static_cast<double>(normalizedTime) * clipLength(s);
}

void Animator::play(std::string_view stateName, int layer, float normalizedTime) {
    resolveController();
    const auto matches = [&](const Layer& l, const AnimatorState& s) {
        if (s.name == stateName) {
            return true;
        }
        // Accepts "Layer.State" as well as the bare name. For "Base.Run" the sizes give 4 + 1 + 3
        // = 8; this check comes first so that the index of the dot is within the string and the
        // two parts cannot overlap.
        return stateName.size() == l.name.size() + 1 + s.name.size() && stateName.starts_with(l.name) &&
               stateName[l.name.size()] == '.' && stateName.ends_with(s.name);
    };
    // A negative layer searches all layers in order and the first match wins, so a state name used
    // in several layers starts in the lowest one.
    const std::size_t first = layer < 0 ? 0 : static_cast<std::size_t>(layer);
    const std::size_t last = layer < 0 ? m_layers.size() : first + 1;
    // Must come before the loop, which indexes m_layers with the requested layer unchecked.
    if (layer >= 0 && layerAt(layer, "play") == nullptr) {
        return;
    }
    for (std::size_t li = first; li < last; ++li) {
        Layer& l = m_layers[li];
        for (std::size_t si = 0; si < l.states.size(); ++si) {
            if (matches(l, l.states[si])) {
                startState(l, static_cast<int>(si), normalizedTime);
                return;
            }
        }
    }
    warnOnce("Animator.play: state '" + std::string(stateName) + "' could not be found on '" + name() + "'");
}

void Animator::play(int stateNameHash, int layer, float normalizedTime) {
    resolveController();
    // Hash 0 stands for the layer's current state, so play(0, layer, 0) restarts it. A negative
    // layer means layer 0 here, not a search through all of them.
    if (stateNameHash == 0) {
        Layer* l = layerAt(layer < 0 ? 0 : layer, "play");
        if (l != nullptr && l->current >= 0) {
            startState(*l, l->current, normalizedTime);
        }
        return;
    }
    const std::size_t first = layer < 0 ? 0 : static_cast<std::size_t>(layer);
    const std::size_t last = layer < 0 ? m_layers.size() : first + 1;
    if (layer >= 0 && layerAt(layer, "play") == nullptr) {
        return;
    }
    for (std::size_t li = first; li < last; ++li) {
        Layer& l = m_layers[li];
        for (std::size_t si = 0; si < l.states.size(); ++si) {
            const std::string& n = l.states[si].name;
            // Tries the short and the full path hash, so both shortNameHash and fullPathHash from
            // getCurrentAnimatorStateInfo can be passed back in.
            if (stringToHash(n) == stateNameHash || stringToHash(l.name + "." + n) == stateNameHash) {
                startState(l, static_cast<int>(si), normalizedTime);
                return;
            }
        }
    }
    warnOnce("Animator.play: no state with hash " + std::to_string(stateNameHash) + " on '" + name() + "'");
}

// A bad layer index or a layer with no current state yields a default-constructed info.
AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) {
    AnimatorStateInfo info;
    const Layer* l = layerAt(layer, "getCurrentAnimatorStateInfo");
    if (l == nullptr || l->current < 0) {
        return info;
    }
    const AnimatorState& s = l->states[static_cast<std::size_t>(l->current)];
    info.name = s.name;
    info.fullPath = l->name + "." + s.name;
    info.tag = s.tag;
    info.shortNameHash = stringToHash(info.name);
    info.fullPathHash = stringToHash(info.fullPath);
    info.length = clipLength(s);
    // Not wrapped to 0..1: 5 seconds into a 2-second clip gives 2.5, two full loops and a half.
    // The clock also runs on past the end of a clip that does not loop.
    info.normalizedTime = static_cast<float>(l->time / static_cast<double>(info.length));
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

int Animator::layerCount() {
    resolveController();
    return static_cast<int>(m_layers.size());
}

std::string Animator::getLayerName(int layer) {
    const Layer* l = layerAt(layer, "getLayerName");
    return l != nullptr ? l->name : std::string();
}

// Returns -1 without a warning for an unknown name; passing that on to play would search all
// layers.
int Animator::getLayerIndex(std::string_view name) {
    resolveController();
    for (std::size_t i = 0; i < m_layers.size(); ++i) {
        if (m_layers[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float Animator::getLayerWeight(int layer) {
    const Layer* l = layerAt(layer, "getLayerWeight");
    return l != nullptr ? l->weight : 0.0f;
}

void Animator::setLayerWeight(int layer, float weight) {
    Layer* l = layerAt(layer, "setLayerWeight");
    if (l == nullptr || layer == 0) {
        return;
    }
    // A NaN or infinite weight leaves the old one in place.
    l->weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : l->weight;
}

// All conditions must hold, and an empty list holds, which is how a transition with just an exit
// time passes. Triggers are read but not cleared here, so one stays set if another condition of
// the transition fails.
bool Animator::conditionsHold(const Transition& t) const {
    for (const Condition& c : t.conditions) {
        const Parameter& p = m_parameters[static_cast<std::size_t>(c.parameter)];
        // Ints are compared as floats because thresholds are floats. Equals and NotEqual compare
        // exactly, with no tolerance.
        const float v = p.type == AnimatorParameterType::Int ? static_cast<float>(p.i) : p.f;
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = p.b;
            break;
        case AnimatorConditionMode::IfNot:
            ok = !p.b;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            ok = v == c.threshold;
            break;
        case AnimatorConditionMode::NotEqual:
            ok = v != c.threshold;
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

// Tells whether the step from before to after, both in seconds, lets the transition leave. For a
// looping state this is true just on the step that crosses the exit point; if the conditions fail
// on that step, the transition has to wait for the next crossing.
bool Animator::exitReached(const Transition& t, const AnimatorState& state, double before, double after) {
    if (!t.hasExitTime) {
        return true;
    }
    const double len = clipLength(state);
    const double n0 = before / len;
    const double n1 = after / len;
    const double e = t.exitTime;
    if (!state.loop) {
        // A finished clip holds its last pose, so the exit point stays reached.
        return n1 >= e;
    }
    // A looping state passes an exit time below 1 once per loop; one of 1 or more only once.
    const double a = n0 - e;
    const double b = n1 - e;
    // The first exit point is still ahead. Without this test, a clock started at a negative time
    // could count a crossing one loop too early.
    if (b < 0.0) {
        return false;
    }
    if (e >= 1.0) {
        return a < 0.0;
    }
    // The floor rises when an exit point is crossed. With exit time 0.75, a step from 0.7 to 0.8
    // gives floors -1 and 0, so it passes; 0.8 to 0.9 gives 0 and 0, so it does not; 1.7 to 1.8
    // gives 0 and 1 and passes again.
    return std::floor(b) > std::floor(a);
}

void Animator::advance(float seconds) {
    resolveController();
    // Written as a negated comparison so that NaN is rejected too. A zero step tests no
    // transitions, so triggers set while time stands still wait for the next real step.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        return;
    }
    for (Layer& layer : m_layers) {
        if (layer.current < 0) {
            continue;
        }
        const AnimatorState& state = layer.states[static_cast<std::size_t>(layer.current)];
        const double before = layer.time;
        layer.time += static_cast<double>(seconds) * static_cast<double>(state.speed);
        // Takes at most one transition per layer and step, the first in list order that passes; a
        // chain of states needs one call per link.
        for (const Transition& t : layer.transitions) {
            if (t.from >= 0 && t.from != layer.current) {
                continue;
            }
            // Without this, an any-state transition whose bool stays true would restart its own
            // target on every step.
            if (t.from < 0 && t.to == layer.current && !t.canTransitionToSelf) {
                continue;
            }
            if (!exitReached(t, state, before, layer.time) || !conditionsHold(t)) {
                continue;
            }
            // The transition uses up the triggers it tested.
            for (const Condition& c : t.conditions) {
                Parameter& p = m_parameters[static_cast<std::size_t>(c.parameter)];
                if (p.type == AnimatorParameterType::Trigger) {
                    p.b = false;
                }
            }
            layer.current = t.to;
            // The offset is a fraction of the target clip: 0.5 on a 2-second clip starts at 1
            // second. Time by which the step overshot the exit point is not carried over.
            layer.time =
                static_cast<double>(t.offset) * clipLength(layer.states[static_cast<std::size_t>(t.to)]);
            break;
        }
    }
}

} // namespace engine
