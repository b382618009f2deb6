#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/Object.h"

namespace engine {

class SceneObject;
class Transform;

// Connects the curves of a controller's clips to the nodes under an animated object, and writes
// blended poses to those nodes.
//
// A curve's path is looked up under the root with Transform::Find ("Body/Spoiler"); a path of one
// name that is not a direct child is searched among all descendants, first in pre-order, so a clip
// written for "Body" fits a model whatever depth its body sits at. A curve whose node is missing is
// logged once per Bind, naming the clip file, the path and the animated object, and left out.
//
// Apply writes only the components (position x, rotation, ...) some clip of the controller animates;
// one that the clips being sampled leave alone takes the value it had at Bind ("write defaults"), so
// a state's motion ends cleanly when the state is left. Rotations blend along the shorter arc; a
// relative clip's angles turn the node from its rest rotation, about its own axes.
// Nodes destroyed since Bind are skipped.
class AnimationBinding {
public:
    void Bind(const AnimatorController& controller, Transform& root);
    void Clear();

    // clipA / clipB index the controller's clips (-1: no motion); weightB 0 ... 1 is clipB's share.
    void Apply(int clipA, float timeA, int clipB, float timeB, float weightB);

    int nodeCount() const { return static_cast<int>(nodes_.size()); }
    // The number of curves bound, over all clips.
    int boundCurveCount() const;

private:
    static constexpr int kChannels = kAnimatedPropertyCount;

    struct Node {
        Transform* transform = nullptr;
        Ref<SceneObject> object;
        std::uint16_t mask = 0;  // bit per AnimatedProperty
        std::array<float, kChannels> rest{};
        Quaternion restRotation;
    };
    struct BoundClip {
        const AnimationClip* clip = nullptr;
        std::size_t firstChannel = 0;  // its curves' entries in channels_
    };

    void Sample(int clip, float time, std::vector<float>& pose) const;
    bool IsRelative(int clip) const;
    Quaternion RotationOf(const Node& node, const float* pose, bool relative) const;

    std::vector<Node> nodes_;
    std::vector<BoundClip> clips_;
    std::vector<int> channels_;  // per curve of every clip in turn: node * kChannels + property, or -1
    std::vector<float> rest_;
    std::vector<float> poseA_;
    std::vector<float> poseB_;
};

}  // namespace engine
