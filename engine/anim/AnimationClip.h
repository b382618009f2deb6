#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/curve/KeyframeCurve.h"

namespace engine {

// What one curve of a clip drives on its node: a component of the local position, of the local
// rotation written as Euler angles in degrees (Quaternion's convention), or of the local scale.
enum class AnimatedProperty : std::uint8_t {
    PositionX,
    PositionY,
    PositionZ,
    EulerX,
    EulerY,
    EulerZ,
    ScaleX,
    ScaleY,
    ScaleZ,
};
inline constexpr int kAnimatedPropertyCount = 9;

// "localPosition.x", "localEulerAngles.y", "localScale.z", ... (the Transform members they set).
std::string_view ToString(AnimatedProperty property);
std::optional<AnimatedProperty> ParseAnimatedProperty(std::string_view name);

// One curve: the node it drives, by a path of names under the animated object ("Body",
// "Body/Spoiler"), and the property. Values are local values, or offsets from the rest pose in a
// relative clip.
struct AnimationCurveBinding {
    std::string path;
    AnimatedProperty property = AnimatedProperty::PositionX;
    KeyframeCurve curve;
};

// A call at a time of the clip: the Animator calls the receiver registered under `function` on it,
// with the optional parameters.
struct AnimationEvent {
    float time = 0.0f;
    std::string function;
    float floatParameter = 0.0f;
    int intParameter = 0;
    std::string stringParameter;
};

// A motion: keyframe curves on the local placement of nodes, and events at clip times.
//
// File format (JSON, under assets/Anim/):
//   {
//     "length": 0.6,            // seconds; optional, else the last key or event time
//     "loop": false,            // optional; a looping clip wraps, a single one holds its end
//     "relative": false,        // optional; values relative to the rest pose: positions and
//                               // angles added to it, scales multiplying it, so one clip fits
//                               // models whose nodes rest at different places
//     "curves": [ {"path": "Body", "property": "localEulerAngles.x",
//                  "keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0}, ...]} ],
//     "events": [ {"time": 0.6, "function": "OnExplosionDestroy",
//                  "float": 0, "int": 0, "string": ""} ]   // parameters optional
//   }
// A curve or event that cannot be read is logged with the file and the field and left out; the rest
// of the clip plays. A file that is not a clip at all is an AssetError.
class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string file, float length, bool loop, std::vector<AnimationCurveBinding> curves,
                  std::vector<AnimationEvent> events, bool relative = false);

    // `file` names the clip in errors. Throws AssetError for malformed JSON or a top level that is
    // not an object with the fields above in their types.
    static AnimationClip Parse(std::string_view text, std::string file);
    // The clip at "<resourcePath>.json" in the data folder; AssetError when it is missing.
    static AnimationClip Load(std::string_view resourcePath);

    const std::string& file() const { return file_; }
    float length() const { return length_; }
    bool loop() const { return loop_; }
    bool relative() const { return relative_; }
    std::span<const AnimationCurveBinding> curves() const { return curves_; }
    // In time order.
    std::span<const AnimationEvent> events() const { return events_; }

private:
    std::string file_;
    float length_ = 0.0f;
    bool loop_ = false;
    bool relative_ = false;
    std::vector<AnimationCurveBinding> curves_;
    std::vector<AnimationEvent> events_;
};

}  // namespace engine
