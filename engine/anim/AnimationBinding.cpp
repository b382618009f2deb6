/*
 * Turns animation clips into node transforms by way of flat float arrays. Bind resolves each
 * curve's path to a node once and records in channels_ which float of the pose the curve drives.
 * Apply samples up to two clips into poseA_ and poseB_, each starting from the rest values, blends
 * them and writes the components set in each node's mask. Clips are held by plain pointer, so they
 * must live until the next Bind or Clear.
 */
#include "engine/anim/AnimationBinding.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {
namespace {

// Depth first: with "A/X/Body" and "B/Body", and A before B, the deeper one under A is returned.
Transform* FindDescendant(const Transform& node, std::string_view name) {
    for (int i = 0; i < node.childCount(); ++i) {
        Transform& child = node.GetChild(i);
        if (child.name() == name) {
            return &child;
        }
        if (Transform* found = FindDescendant(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// An empty path means the root itself. The exact lookup runs first, so a direct child wins over a
// deeper node of the same name. A path with a slash gets no deeper search.
Transform* Resolve(Transform& root, std::string_view path) {
    if (path.empty()) {
        return &root;
    }
    if (Transform* found = root.Find(path)) {
        return found;
    }
    return path.find('/') == std::string_view::npos ? FindDescendant(root, path) : nullptr;
}

// The masks rely on the order of AnimatedProperty: position in bits 0 to 2, Euler angles in 3 to
// 5, scale in 6 to 8. The fixed offsets 3 and 6 used below rely on it too.
constexpr std::uint16_t kPositionBits = 0b000000111;
constexpr std::uint16_t kEulerBits = 0b000111000;
constexpr std::uint16_t kScaleBits = 0b111000000;

}  // namespace

void AnimationBinding::Clear() {
    nodes_.clear();
    clips_.clear();
    channels_.clear();
    rest_.clear();
    poseA_.clear();
    poseB_.clear();
}

void AnimationBinding::Bind(const AnimatorController& controller, Transform& root) {
    Clear();
    // Sized up front: one allocation each however many clips and nodes there are.
    std::size_t curveCount = 0;
    for (const auto& clip : controller.clips()) {
        curveCount += clip->curves().size();
    }
    clips_.reserve(controller.clips().size());
    channels_.reserve(curveCount);
    // An upper bound, since a curve adds at most one node.
    nodes_.reserve(curveCount);
    for (const auto& clip : controller.clips()) {
        // The clip's curves start at the current end of channels_: if the first clip has 4 curves,
        // the second starts at 4.
        clips_.push_back({clip.get(), channels_.size()});
        for (const AnimationCurveBinding& curve : clip->curves()) {
            Transform* target = Resolve(root, curve.path);
            if (!target) {
                log::Error(fmt::format("{}: curve {}: no node \"{}\" under '{}'; the curve is left out",
                                       clip->file(), ToString(curve.property), curve.path, root.name()),
                           &root.gameObject());
                // The missing curve still takes an entry, because Sample finds curve i at
                // firstChannel + i; without it the later curves would drive the wrong channels.
                channels_.push_back(-1);
                continue;
            }
            // Curves of different clips that move the same node share one entry, so its mask
            // covers them all.
            auto it = std::find_if(nodes_.begin(), nodes_.end(),
                                   [&](const Node& n) { return n.transform == target; });
            if (it == nodes_.end()) {
                Node node;
                node.transform = target;
                node.object = target->gameObject().ref();
                // Rest values are the node's values at this moment, so binding again while a pose
                // is applied makes that pose the new rest.
                const Vector3 position = target->localPosition();
                const Vector3 euler = target->localEulerAngles();
                const Vector3 scale = target->localScale();
                node.restRotation = target->localRotation();
                node.rest = {position.x, position.y, position.z, euler.x, euler.y,
                             euler.z,    scale.x,    scale.y,    scale.z};
                nodes_.push_back(node);
                it = nodes_.end() - 1;
            }
            const int property = static_cast<int>(curve.property);
            it->mask = static_cast<std::uint16_t>(it->mask | (1u << property));
            // With nine channels per node, property 4 of node 2 gets channel 2 * 9 + 4 = 22.
            channels_.push_back(static_cast<int>(it - nodes_.begin()) * kChannels + property);
        }
    }
    rest_.reserve(nodes_.size() * kChannels);
    for (const Node& node : nodes_) {
        rest_.insert(rest_.end(), node.rest.begin(), node.rest.end());
    }
    // This also gives both poses their size: Sample copies into them without resizing.
    poseA_ = rest_;
    poseB_ = rest_;
}

int AnimationBinding::boundCurveCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(), [](int c) { return c >= 0; }));
}

void AnimationBinding::Sample(int clip, float time, std::vector<float>& pose) const {
    std::copy(rest_.begin(), rest_.end(), pose.begin());
    // An index outside the clips, such as -1 for no motion, leaves the pose at rest.
    if (clip < 0 || clip >= static_cast<int>(clips_.size())) {
        return;
    }
    const BoundClip& bound = clips_[static_cast<std::size_t>(clip)];
    const auto curves = bound.clip->curves();
    const bool relative = bound.clip->relative();
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const int channel = channels_[bound.firstChannel + i];
        if (channel < 0) {
            continue;
        }
        const float value = curves[i].curve.Evaluate(time);
        float& out = pose[static_cast<std::size_t>(channel)];
        if (!relative) {
            // Relative scale multiplies and the other properties add: with rest 2 and a curve
            // value of 1.5, scale becomes 3 and position 3.5.
            out = value;
        } else if (channel % kChannels >= static_cast<int>(AnimatedProperty::ScaleX)) {
            out = rest_[static_cast<std::size_t>(channel)] * value;
        } else {
            out = rest_[static_cast<std::size_t>(channel)] + value;
        }
    }
}

// An index outside the clips counts as not relative, so RotationOf then builds the rotation
// straight from the rest angles.
bool AnimationBinding::IsRelative(int clip) const {
    return clip >= 0 && clip < static_cast<int>(clips_.size()) &&
           clips_[static_cast<std::size_t>(clip)].clip->relative();
}

// For a relative clip the rest angle is subtracted again to recover the offset: rest 30 and curve
// 10 are sampled as 40, which gives back 10. Multiplying on the right of the rest rotation turns
// the node about its own axes.
Quaternion AnimationBinding::RotationOf(const Node& node, const float* pose, bool relative) const {
    if (!relative) {
        return Quaternion::Euler(pose[3], pose[4], pose[5]);
    }
    // The sampled angles are rest + offset; the offset turns the node from its rest rotation.
    return node.restRotation *
           Quaternion::Euler(pose[3] - node.rest[3], pose[4] - node.rest[4], pose[5] - node.rest[5]);
}

void AnimationBinding::Apply(int clipA, float timeA, int clipB, float timeB, float weightB) {
    if (nodes_.empty()) {
        return;
    }
    weightB = std::clamp(weightB, 0.0f, 1.0f);
    // At weight 0 the second clip is not sampled, and poseB_ may hold values of an earlier call;
    // the reads of b below are therefore made only when blending.
    const bool blend = weightB > 0.0f;
    const bool relativeA = IsRelative(clipA);
    const bool relativeB = IsRelative(clipB);
    Sample(clipA, timeA, poseA_);
    if (blend) {
        Sample(clipB, timeB, poseB_);
    }
    for (std::size_t n = 0; n < nodes_.size(); ++n) {
        const Node& node = nodes_[n];
        // Tested before node.transform is used, because that plain pointer is no longer valid once
        // the object is destroyed.
        if (!node.object) {
            continue;
        }
        const float* a = &poseA_[n * kChannels];
        const float* b = &poseB_[n * kChannels];
        const auto value = [&](int channel) {
            // Values 2 and 4 at weight 0.25 give 2.5; the weight is already clamped, so the result
            // stays between the two.
            return blend ? LerpUnclamped(a[channel], b[channel], weightB) : a[channel];
        };
        Transform& transform = *node.transform;
        if (node.mask & kPositionBits) {
            // Starts from the current position, so axes no clip animates keep what other code has
            // set.
            Vector3 position = transform.localPosition();
            for (int axis = 0; axis < 3; ++axis) {
                if (node.mask & (1u << axis)) {
                    position[axis] = value(axis);
                }
            }
            transform.localPosition(position);
        }
        // Rotation is written whole: one animated angle is enough, and the other two come from the
        // pose, not from the current transform. Blending quaternions avoids the long way round
        // that blending angles would take, as from 350 to 10 degrees through 180.
        if (node.mask & kEulerBits) {
            const Quaternion from = RotationOf(node, a, relativeA);
            transform.localRotation(blend ? Slerp(from, RotationOf(node, b, relativeB), weightB) : from);
        }
        if (node.mask & kScaleBits) {
            Vector3 scale = transform.localScale();
            for (int axis = 0; axis < 3; ++axis) {
                // Scale starts at property 6, so its y axis is bit 7 in the mask and channel 7 in
                // the pose.
                if (node.mask & (1u << (axis + 6))) {
                    scale[axis] = value(axis + 6);
                }
            }
            transform.localScale(scale);
        }
    }
}

}  // namespace engine
