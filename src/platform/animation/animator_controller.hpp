#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Kind of an animator parameter.
enum class AnimatorParameterType : std::uint8_t { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

/// A named parameter of an animation graph with its starting value.
struct AnimatorParameter {
    std::string name{};
    AnimatorParameterType type{AnimatorParameterType::Float};
    float defaultFloat{0.0f};
    int defaultInt{0};
    bool defaultBool{false}; ///< also the starting value of a trigger
};

/// How a transition condition tests its parameter.
enum class AnimatorConditionMode : std::uint8_t {
    If = 0,       ///< bool or trigger is set
    IfNot = 1,    ///< bool is clear
    Greater = 2,  ///< float or int > threshold
    Less = 3,     ///< float or int < threshold
    Equals = 4,   ///< float or int == threshold
    NotEqual = 5, ///< float or int != threshold
};

struct AnimatorCondition {
    AnimatorConditionMode mode{AnimatorConditionMode::If};
    std::string parameter{};
    float threshold{0.0f};
};

/// One state of a layer: a clip of a given length.
struct AnimatorState {
    std::string name{};
    float length{1.0f}; ///< clip length in seconds; 0 or less counts as 1 s
    bool loop{false};
    float speed{1.0f};
    std::string tag{};
};

/// An edge of the graph. All conditions must hold; with hasExitTime the source state must also have
/// reached exitTime (normalized). Transitions are instant: duration is kept for the drawing host only.
struct AnimatorTransition {
    static constexpr std::string_view kAnyState = "Any State";

    std::string from{}; ///< source state name, or kAnyState
    std::string to{};
    std::vector<AnimatorCondition> conditions{};
    bool hasExitTime{false};
    float exitTime{1.0f}; ///< normalized time of the source state
    float duration{0.0f}; ///< seconds of blending (not simulated)
    float offset{0.0f};   ///< normalized time the target starts at
    /// Only for any-state transitions: may it restart the state that is already playing?
    /// Off by default, so a held bool does not restart its state every frame.
    bool canTransitionToSelf{false};
};

/// A layer: states, a default state and the transitions between them.
struct AnimatorLayer {
    std::string name{"Base Layer"};
    std::vector<AnimatorState> states{};
    std::string defaultState{}; ///< empty: the first state
    std::vector<AnimatorTransition> transitions{};
    float defaultWeight{1.0f};
};

/// An animation graph shared by every animator that uses it (a resource: Resources::add/load).
struct AnimatorController {
    std::string name{};
    std::vector<AnimatorParameter> parameters{};
    std::vector<AnimatorLayer> layers{};
};

} // namespace engine
