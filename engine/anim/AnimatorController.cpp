/*
 * Reads an animator controller from JSON and answers lookups by hashed name. Parse and Load give
 * the document to a single-use AnimatorControllerReader, which fills its controller in dependency
 * order: parameters, then states with their clips, then transitions, then the default state. Names
 * in the file become indexes into the controller's own vectors, so each step can refer only to
 * what earlier steps kept. A wrong top-level structure throws AssetError, while a bad element is
 * logged and left out.
 */
#include "engine/anim/AnimatorController.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimFile.h"
#include "engine/resources/SettingsAsset.h"

namespace engine {

namespace {

// The position in each table is the enum value: ReadName casts it to the enum, and ReadCondition
// indexes back to print names. Reordering either enum without its table would silently change what
// files mean.
constexpr std::array<std::string_view, 4> kTypeNames = {"float", "int", "bool", "trigger"};
constexpr std::array<std::string_view, 6> kModeNames = {"if",   "ifNot",  "greater",
                                                        "less", "equals", "notEqual"};

// Reads a required string and turns its position in names into the enum value, so "bool" in
// kTypeNames gives the parameter type with value 2. The match is exact, including case.
template <class Enum, std::size_t N>
Enum ReadName(const nlohmann::json& node, std::string_view field,
              const std::array<std::string_view, N>& names) {
    std::string text;
    asset::Read(node, field, text);
    const auto it = std::find(names.begin(), names.end(), text);
    if (it == names.end()) {
        std::string expected;
        for (std::string_view name : names) {
            // The separator is skipped while the list is still empty, which gives "float, int,
            // bool, trigger" with no leading comma.
            expected += expected.empty() ? "" : ", ";
            expected += name;
        }
        throw asset::FieldError(std::string(field),
                                fmt::format("unknown \"{}\" (expected {})", text, expected));
    }
    return static_cast<Enum>(it - names.begin());
}

// The value argument is both the default and the result, so an absent field returns it after the
// same check. With nonNegative false, -0.5 passes; with true, it is rejected.
float ReadFinite(const nlohmann::json& node, std::string_view field, float value, bool nonNegative) {
    asset::ReadOptional(node, field, value);
    if (!std::isfinite(value) || (nonNegative && value < 0.0f)) {
        throw asset::FieldError(std::string(field), fmt::format("expected a {}number, found {}",
                                                                nonNegative ? "non-negative " : "", value));
    }
    return value;
}

// Decides which comparisons make sense for a parameter type. A bool can be tested both ways and a
// trigger only for being set; an int allows all four number modes, a float only greater and less.
// The last return is reached only by a value outside the enum.
bool ModeFits(AnimatorParameterType type, AnimatorConditionMode mode) {
    using M = AnimatorConditionMode;
    switch (type) {
        case AnimatorParameterType::Bool:
            return mode == M::If || mode == M::IfNot;
        case AnimatorParameterType::Trigger:
            return mode == M::If;
        case AnimatorParameterType::Int:
            return mode == M::Greater || mode == M::Less || mode == M::Equals || mode == M::NotEqual;
        case AnimatorParameterType::Float:
            return mode == M::Greater || mode == M::Less;
    }
    return false;
}

}  // namespace

// Builds a controller element by element, logging and leaving out what cannot be used.
class AnimatorControllerReader {
public:
    AnimatorControllerReader(std::string file, const AnimatorController::ClipSource& clips)
        : clipSource_(clips) {
        // Set before anything is read, because file() takes the name for error messages from here.
        controller_.file_ = std::move(file);
    }

    AnimatorController Read(const nlohmann::json& root) {
        const nlohmann::json* parameters = nullptr;
        const nlohmann::json* states = nullptr;
        const nlohmann::json* anyState = nullptr;
        // These errors concern the document as a whole, so they become an AssetError and end the
        // load. Later errors are confined to one element by ReadElement.
        try {
            if (!root.is_object()) {
                asset::ThrowWrongType(root, "an object");
            }
            parameters = &anim_file::ArrayMember(root, "parameters");
            states = &anim_file::ArrayMember(root, "states");
            anyState = &anim_file::ArrayMember(root, "anyStateTransitions");
        } catch (const asset::FieldError& error) {
            throw AssetError(file(), error.path(), error.problem());
        }

        // Parameters come first because conditions look them up by name. A condition on a
        // parameter left out here finds nothing, and its transition is then left out too.
        for (std::size_t i = 0; i < parameters->size(); ++i) {
            anim_file::ReadElement(file(), anim_file::Indexed("parameters", i), "the parameter is left out",
                                   [&] { ReadParameter((*parameters)[i]); });
        }
        // Every state's name first, so transitions may lead to states written after them.
        std::vector<bool> stateRead(states->size(), false);
        for (std::size_t i = 0; i < states->size(); ++i) {
            stateRead[i] =
                anim_file::ReadElement(file(), anim_file::Indexed("states", i), "the state is left out",
                                       [&] { ReadState((*states)[i], anim_file::Indexed("states", i)); });
        }
        // Here i walks the JSON array and state walks states_, which has no entry for states that
        // were left out. If entry 1 of three failed, entry 2 has i = 2 but state = 1. Using i for
        // both would give transitions to the wrong state or run past the end.
        for (std::size_t i = 0, state = 0; i < states->size(); ++i) {
            if (!stateRead[i]) {
                continue;
            }
            const std::string where = anim_file::Indexed("states", i) + ".transitions";
            // Stays null when the member cannot be read; the state then remains, without
            // transitions.
            const nlohmann::json* transitions = nullptr;
            anim_file::ReadElement(
                file(), anim_file::Indexed("states", i), "the state has no transitions",
                [&] { transitions = &anim_file::ArrayMember((*states)[i], "transitions"); });
            if (transitions) {
                // The reference into states_ stays valid during the call because no state is added
                // after the first pass.
                ReadTransitions(*transitions, where, controller_.states_[state].transitions, false);
            }
            // Also reached when the transitions were unreadable, since that state still holds a
            // place in states_.
            ++state;
        }
        ReadTransitions(*anyState, "anyStateTransitions", controller_.anyState_, true);

        if (!controller_.states_.empty()) {
            // Set before the name is read, so a missing, mistyped or unknown defaultState leaves
            // the first kept state as the default. With the first entry of the file left out, that
            // is the next one that could be read.
            controller_.defaultState_ = 0;
            anim_file::ReadElement(file(), "defaultState", "the first state is the default", [&] {
                std::string name;
                if (asset::ReadOptional(root, "defaultState", name)) {
                    const int index = controller_.FindState(AnimatorHash(name));
                    if (index < 0) {
                        // The field path is empty because ReadElement above has already been given
                        // "defaultState".
                        throw asset::FieldError("", fmt::format("no state named \"{}\"", name));
                    }
                    controller_.defaultState_ = index;
                }
            });
        }
        // A member is not moved implicitly on return, so the move avoids copying the controller.
        // It also leaves the reader empty: Read may be called once per reader.
        return std::move(controller_);
    }

private:
    const std::string& file() const { return controller_.file_; }

    void ReadParameter(const nlohmann::json& node) {
        AnimatorParameter parameter;
        asset::Read(node, "name", parameter.name);
        parameter.id = AnimatorHash(parameter.name);
        parameter.type = ReadName<AnimatorParameterType>(node, "type", kTypeNames);
        switch (parameter.type) {
            case AnimatorParameterType::Float:
                parameter.defaultFloat = ReadFinite(node, "default", 0.0f, false);
                break;
            case AnimatorParameterType::Int:
                asset::ReadOptional(node, "default", parameter.defaultInt);
                break;
            case AnimatorParameterType::Bool:
                asset::ReadOptional(node, "default", parameter.defaultBool);
                break;
            case AnimatorParameterType::Trigger:
                break;
        }
        // Compared by id and not by name, because lookups go by id: two different names with the
        // same hash could not be told apart. The first one stays and the later one is rejected,
        // with a message that says which of the two cases it is.
        if (const int existing = controller_.FindParameter(parameter.id); existing >= 0) {
            const std::string& other = controller_.parameters_[static_cast<std::size_t>(existing)].name;
            throw asset::FieldError(
                "name", other == parameter.name
                            ? fmt::format("a second parameter named \"{}\"", other)
                            : fmt::format("\"{}\" has the same id as \"{}\"", parameter.name, other));
        }
        controller_.parameters_.push_back(std::move(parameter));
    }

    void ReadState(const nlohmann::json& node, const std::string& where) {
        AnimatorState state;
        asset::Read(node, "name", state.name);
        state.nameHash = AnimatorHash(state.name);
        // Unlike the times of a transition, the speed may be negative; it only has to be finite.
        state.speed = ReadFinite(node, "speed", 1.0f, false);
        // Checked before the clip is fetched, so a rejected state neither loads a clip nor adds
        // one to clips_.
        if (const int existing = controller_.FindState(state.nameHash); existing >= 0) {
            const std::string& other = controller_.states_[static_cast<std::size_t>(existing)].name;
            throw asset::FieldError("name",
                                    other == state.name
                                        ? fmt::format("a second state named \"{}\"", other)
                                        : fmt::format("\"{}\" has the same id as \"{}\"", state.name, other));
        }
        std::string clipPath;
        if (asset::ReadOptional(node, "clip", clipPath) && !clipPath.empty()) {
            // A clip that cannot be had leaves the state without motion; its transitions still work.
            anim_file::ReadElement(file(), where + ".clip",
                                   fmt::format("state \"{}\" plays no motion", state.name),
                                   [&] { state.clip = ClipIndex(clipPath); });
        }
        controller_.states_.push_back(std::move(state));
    }

    // Returns the clip's index in clips_, adding it on first use. Both kinds of failure leave as
    // FieldError, and the caller then keeps the state without motion.
    int ClipIndex(const std::string& path) {
        std::shared_ptr<const AnimationClip> clip;
        try {
            clip = clipSource_(path);
        } catch (const AssetError& error) {
            // The AssetError concerns the clip's own file; as a FieldError it is reported against
            // the state that names the clip, and the rest of the controller still loads.
            throw asset::FieldError("", fmt::format("clip \"{}\" cannot be used: {}", path, error.what()));
        }
        if (!clip) {
            throw asset::FieldError("", fmt::format("no clip \"{}\"", path));
        }
        auto& clips = controller_.clips_;
        // Compares pointers, not contents. Two states naming one path share an index when the
        // source returns the same object for it, as AnimationLibrary::Clip does; a source that
        // builds a new clip per call gets an entry per state.
        const auto it = std::find(clips.begin(), clips.end(), clip);
        if (it != clips.end()) {
            return static_cast<int>(it - clips.begin());
        }
        clips.push_back(std::move(clip));
        return static_cast<int>(clips.size()) - 1;
    }

    void ReadTransitions(const nlohmann::json& list, const std::string& where,
                         std::vector<AnimatorTransition>& out, bool fromAnyState) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // ReadTransition throws before push_back runs, so out receives complete transitions
            // only, in file order. Their order is all that remains of the JSON positions.
            anim_file::ReadElement(file(), anim_file::Indexed(where, i), "the transition is left out",
                                   [&] { out.push_back(ReadTransition(list[i], fromAnyState)); });
        }
    }

    AnimatorTransition ReadTransition(const nlohmann::json& node, bool fromAnyState) {
        AnimatorTransition transition;
        std::string to;
        asset::Read(node, "to", to);
        // Searches the kept states, so a transition to a state that was left out fails here and is
        // left out as well.
        transition.destination = controller_.FindState(AnimatorHash(to));
        if (transition.destination < 0) {
            throw asset::FieldError("to", fmt::format("no state named \"{}\"", to));
        }
        asset::ReadOptional(node, "hasExitTime", transition.hasExitTime);
        // Passing the member's current value as the default keeps the struct's own initial value
        // when the field is absent. The same holds for duration and offset.
        transition.exitTime = ReadFinite(node, "exitTime", transition.exitTime, true);
        transition.duration = ReadFinite(node, "duration", transition.duration, true);
        transition.offset = ReadFinite(node, "offset", transition.offset, true);
        // Read only for any-state transitions; on a state's own transition the field is ignored
        // and the default stands.
        if (fromAnyState) {
            asset::ReadOptional(node, "canTransitionToSelf", transition.canTransitionToSelf);
        }
        const nlohmann::json& conditions = anim_file::ArrayMember(node, "conditions");
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            // A bad condition rejects the whole transition instead of being dropped alone, since
            // the transition would otherwise be taken with fewer requirements than the file
            // states.
            asset::Within(anim_file::Indexed("conditions", i),
                          [&] { transition.conditions.push_back(ReadCondition(conditions[i])); });
        }
        // With neither a condition nor an exit time, nothing would say when to take the
        // transition.
        if (transition.conditions.empty() && !transition.hasExitTime) {
            throw asset::FieldError("conditions", "a transition without conditions needs an exit time");
        }
        return transition;
    }

    // The parameter is resolved before the mode is checked, because its type decides which modes
    // are allowed. The stored parameter is an index into parameters_, not the hashed id.
    AnimatorCondition ReadCondition(const nlohmann::json& node) {
        AnimatorCondition condition;
        std::string name;
        asset::Read(node, "parameter", name);
        condition.parameter = controller_.FindParameter(AnimatorHash(name));
        if (condition.parameter < 0) {
            throw asset::FieldError("parameter", fmt::format("no parameter named \"{}\"", name));
        }
        condition.mode = ReadName<AnimatorConditionMode>(node, "mode", kModeNames);
        const AnimatorParameterType type =
            controller_.parameters_[static_cast<std::size_t>(condition.parameter)].type;
        // For example, "equals" on a float parameter is rejected here, while the same mode on an
        // int passes.
        if (!ModeFits(type, condition.mode)) {
            throw asset::FieldError("mode", fmt::format("\"{}\" does not apply to {} parameter \"{}\"",
                                                        kModeNames[static_cast<std::size_t>(condition.mode)],
                                                        kTypeNames[static_cast<std::size_t>(type)], name));
        }
        // Read for every mode, so a threshold that is not finite also rejects a condition on a
        // bool or trigger. An absent one is 0.
        condition.threshold = ReadFinite(node, "threshold", 0.0f, false);
        return condition;
    }

    AnimatorController controller_;
    // Only a reference: the caller's source must outlive the reader. Parse and Load use the reader
    // as a temporary within one statement, which keeps to that.
    const AnimatorController::ClipSource& clipSource_;
};

AnimatorController AnimatorController::Parse(std::string_view text, std::string file,
                                             const ClipSource& clips) {
    // The document is held in a local because the reader works on references into its JSON, and
    // the name is moved only after this use.
    const SettingsAsset asset = anim_file::ParseAsset(text, file);
    return AnimatorControllerReader(std::move(file), clips).Read(asset.json());
}

AnimatorController AnimatorController::Load(std::string_view resourcePath, const ClipSource& clips) {
    const SettingsAsset asset = anim_file::LoadAsset(resourcePath);
    return AnimatorControllerReader(asset.file(), clips).Read(asset.json());
}

// Returns an index into parameters_, or -1. The reader also calls this on the unfinished
// controller, where it finds just the parameters accepted so far.
int AnimatorController::FindParameter(int id) const {
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The index counts kept states, not entries of the file, and is the same number that transition
// destinations and the default state hold.
int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].nameHash == nameHash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace engine
