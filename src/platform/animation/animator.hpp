#pragma once

#include "platform/animation/animator_controller.hpp"
#include "platform/component.hpp"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// What a layer is playing, as Animator::getCurrentAnimatorStateInfo reports it.
struct AnimatorStateInfo {
    std::string name;     ///< short state name (empty when nothing plays)
    std::string fullPath; ///< "Layer.State"
    std::string tag;
    int shortNameHash{0};
    int fullPathHash{0};
    /// Seconds in the state divided by the clip length: the fraction is the progress through the
    /// current loop; it goes on past 1, looping or not.
    float normalizedTime{0.0f};
    float length{0.0f}; ///< clip length in seconds
    float speed{1.0f};
    bool loop{false};

    /// True for the short name or the full path.
    [[nodiscard]] bool isName(std::string_view n) const { return n == name || n == fullPath; }
    [[nodiscard]] bool isTag(std::string_view t) const { return t == tag; }
};

/// Plays an animation graph: parameters drive transitions between timed states on each layer.
/// It advances once per frame after every other behaviour's update, on game time × speed.
/// Headless it animates nothing; its states and times drive game logic and the drawing host.
class Animator final : public Behaviour {
    ENGINE_COMPONENT(Animator)
  public:
    static constexpr int kExecutionOrder = 1'000'000;
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;

    [[nodiscard]] int executionOrder() const override { return kExecutionOrder; }
    void update() override;
    void fields(FieldVisitor& visitor) override;

    /// Uses a graph: parameters, states and weights go back to their defaults.
    void setController(std::shared_ptr<const AnimatorController> controller);
    [[nodiscard]] std::shared_ptr<const AnimatorController> controller();
    /// Resource name of the graph, looked up in Resources when no graph was set directly.
    std::string controllerName;
    /// Multiplies every state's speed.
    float speed{1.0f};

    void setFloat(std::string_view name, float value);
    [[nodiscard]] float getFloat(std::string_view name);
    void setInteger(std::string_view name, int value);
    [[nodiscard]] int getInteger(std::string_view name);
    void setBool(std::string_view name, bool value);
    /// Also reads a trigger (set until a transition uses it).
    [[nodiscard]] bool getBool(std::string_view name);
    /// Sets a trigger; it stays set until a transition that tests it fires (or resetTrigger).
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    [[nodiscard]] bool hasParameter(std::string_view name);

    /// Plays a state now. layer -1: the first layer that has it. normalizedTime kKeepTime: from the
    /// start, unless the state is already playing, which then goes on. The name may be "Layer.State".
    void play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    /// The same by hash; hash 0 means the state the layer is playing (so play(0, 0, 0) restarts it).
    void play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);

    [[nodiscard]] AnimatorStateInfo getCurrentAnimatorStateInfo(int layer);
    [[nodiscard]] int layerCount();
    [[nodiscard]] std::string getLayerName(int layer);
    /// Index of the layer with that name, or -1.
    [[nodiscard]] int getLayerIndex(std::string_view name);
    [[nodiscard]] float getLayerWeight(int layer);
    /// Weight 0 to 1; the base layer always weighs 1.
    void setLayerWeight(int layer, float weight);

    /// Moves every layer on by seconds of state time (already scaled), then takes at most one
    /// transition per layer. update() calls it with the frame's game time.
    void advance(float seconds);

    /// The hash used for state names (32-bit FNV-1a).
    [[nodiscard]] static int stringToHash(std::string_view text);

  private:
    struct Parameter {
        std::string name;
        AnimatorParameterType type{AnimatorParameterType::Float};
        float f{0.0f};
        int i{0};
        bool b{false};
    };
    struct Condition {
        AnimatorConditionMode mode{AnimatorConditionMode::If};
        int parameter{-1};
        float threshold{0.0f};
    };
    struct Transition {
        int from{-1}; ///< -1: any state
        int to{0};
        std::vector<Condition> conditions;
        bool hasExitTime{false};
        float exitTime{1.0f};
        float offset{0.0f};
        bool canTransitionToSelf{false};
    };
    struct Layer {
        std::string name;
        std::vector<AnimatorState> states;
        std::vector<Transition> transitions; ///< any-state transitions first, then in listed order
        int defaultState{0};
        int current{-1};
        double time{0.0}; ///< seconds in the current state
        float weight{1.0f};
    };

    void resolveController();
    void rebuild();
    Parameter* findParameter(std::string_view name, AnimatorParameterType type, const char* operation);
    [[nodiscard]] bool conditionsHold(const Transition& t) const;
    [[nodiscard]] static bool exitReached(const Transition& t, const AnimatorState& state, double before,
                                          double after);
    void startState(Layer& layer, int state, float normalizedTime);
    Layer* layerAt(int index, const char* operation);
    void warnOnce(const std::string& text);

    std::shared_ptr<const AnimatorController> m_controller;
    std::string m_resolvedName;
    std::vector<Parameter> m_parameters;
    std::vector<Layer> m_layers;
    std::vector<std::string> m_warned;
};

} // namespace engine
