#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

// The id of a parameter or state name: 32-bit FNV-1a of its bytes. Compute it once, where the
// name is written (`static constexpr int kStart = AnimatorHash("Start");`), and pass the id.
constexpr int AnimatorHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

enum class AnimatorParameterType : std::uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    int id = 0;  // AnimatorHash(name)
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// "if" and "ifNot" test a bool ("if" also a trigger); "greater", "less", "equals" and "notEqual" an
// int; "greater" and "less" a float, against the threshold.
enum class AnimatorConditionMode : std::uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    int parameter = 0;  // index into AnimatorController::parameters()
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
};

// A way from one state (or from any state) to a destination. It is taken when every condition holds
// and, with an exit time, once the source state's normalised time (elapsed / clip length, counting
// loops) has reached exitTime. Taking it consumes the triggers its conditions name. The destination
// then fades in over `duration` seconds, starting at the normalised time `offset`.
struct AnimatorTransition {
    int destination = 0;  // index into AnimatorController::states()
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.1f;
    float offset = 0.0f;
    // Any-state transitions only: whether one may restart the state it leads to.
    bool canTransitionToSelf = true;
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;  // AnimatorHash(name)
    int clip = -1;     // index into AnimatorController::clips(); -1 for a state without motion
    float speed = 1.0f;
    std::vector<AnimatorTransition> transitions;
};

// A state machine of motions over named parameters, loaded from a designer's file.
//
// File format (JSON, under assets/Anim/):
//   {
//     "parameters": [ {"name": "IsNitro", "type": "bool", "default": false},
//                     {"name": "Start", "type": "trigger"}, ... ],   // float, int, bool, trigger
//     "defaultState": "Idle",                                        // optional: else the first
//     "states": [ {"name": "Idle", "clip": "Anim/Clips/CarIdle", "speed": 1,
//                  "transitions": [ {"to": "Launch", "conditions": [ {"parameter": "Start",
//                                    "mode": "if"} ], "duration": 0.1} ]}, ... ],
//     "anyStateTransitions": [ {"to": "Shift", "conditions": [...], "duration": 0.05,
//                               "canTransitionToSelf": true} ]
//   }
// A transition takes "conditions", "hasExitTime", "exitTime" (normalised), "duration" (seconds,
// default 0.1), "offset" (normalised) and, from any state, "canTransitionToSelf" (default true).
// A condition takes "parameter", "mode" (see AnimatorConditionMode, written in lower camel case) and
// "threshold".
//
// Bad elements are logged with the file and the element and left out, the rest plays: a transition
// to an unknown state or over an unknown parameter (or a mode the parameter's kind has no use for),
// a state whose clip is missing or unreadable (it stays, without motion), a duplicate name. Any-state
// transitions are tried before the current state's own, each list in file order.
class AnimatorController {
public:
    // Gives the clip at a resource path, or throws (an AssetError names the clip file); see
    // AnimationLibrary for the cached one.
    using ClipSource = std::function<std::shared_ptr<const AnimationClip>(std::string_view resourcePath)>;

    // `file` names the controller in errors. Throws AssetError for malformed JSON or a top level
    // that is not an object with arrays where the format has them.
    static AnimatorController Parse(std::string_view text, std::string file, const ClipSource& clips);
    // The controller at "<resourcePath>.json" in the data folder; AssetError when it is missing.
    static AnimatorController Load(std::string_view resourcePath, const ClipSource& clips);

    const std::string& file() const { return file_; }
    std::span<const AnimatorParameter> parameters() const { return parameters_; }
    std::span<const AnimatorState> states() const { return states_; }
    std::span<const AnimatorTransition> anyStateTransitions() const { return anyState_; }
    // Distinct clips of the states, shared with every other user of the same clip.
    std::span<const std::shared_ptr<const AnimationClip>> clips() const { return clips_; }
    // -1 when the controller has no states.
    int defaultState() const { return defaultState_; }

    // Index of the parameter with that id, or -1.
    int FindParameter(int id) const;
    // Index of the state with that name hash, or -1.
    int FindState(int nameHash) const;

private:
    friend class AnimatorControllerReader;

    std::string file_;
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> anyState_;
    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    int defaultState_ = -1;
};

}  // namespace engine
