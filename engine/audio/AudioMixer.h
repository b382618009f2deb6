#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;
class SettingsAsset;

// A bus of the mixer that sources output to. Its level in decibels is the active snapshot's value
// (moving during a transition) plus every exposed parameter placed on it; what a source in the group
// hears is the product of the gains of the group and of every group above it. A handle keeps its
// mixer alive.
class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixer& audioMixer() const { return *mixer_; }
    // Null for the master group.
    const AudioMixerGroup* parent() const { return parent_; }
    // The group's own level in decibels, exposed parameters included.
    float volume() const;
    // Linear gain of the group and its parents: 0 at or below AudioMixer::kSilence.
    float gain() const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    const AudioMixerGroup* parent_ = nullptr;
    std::string name_;
    float snapshotVolume_ = 0.0f;  // decibels, as the snapshots (and transitions) set it
    float startVolume_ = 0.0f;     // where a running transition started from
    float targetVolume_ = 0.0f;    // where it goes
};

// A stored state of the mixer: one level per group, in decibels.
class AudioMixerSnapshot {
public:
    const std::string& name() const { return name_; }
    AudioMixer& audioMixer() const { return *mixer_; }
    // The level the snapshot gives a group (0 dB for groups it does not list).
    float volume(const AudioMixerGroup& group) const;
    // Moves the mixer to this snapshot over `seconds` (0: at once).
    void TransitionTo(float seconds) const;

private:
    friend class AudioMixer;
    AudioMixer* mixer_ = nullptr;
    std::string name_;
    std::vector<float> volumes_;  // by group index
};

// The game's mixer: groups in a tree under the master group, exposed parameters that add decibels
// to one group each, and snapshots between which it moves. Made from a designer's settings asset:
//
//     {
//       "m_groups": [ { "m_name": "Master" }, { "m_name": "Sound", "m_parent": "Master" } ],
//       "m_exposedParameters": [ { "m_name": "SoundVolume", "m_group": "Sound" } ],
//       "m_snapshots": [ { "m_name": "InGame", "m_volumes": { "Sound": -3.0 } } ],
//       "m_startSnapshot": "InGame"
//     }
//
// The first group is the master group; a parent must come before its children. Levels are in
// decibels; kSilence and below is silence. A transition moves every group's level linearly in
// decibels, so a fade sounds even; it advances with Update, which the audio system calls with the
// real time of each frame (so a paused game still fades). Main thread only.
class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float kSilence = -80.0f;

    struct GroupDesc {
        std::string name;
        std::string parent;  // empty for the master group only
    };
    struct ParameterDesc {
        std::string name;
        std::string group;
    };
    struct SnapshotDesc {
        std::string name;
        std::vector<std::pair<std::string, float>> volumes;
    };

    // Throws std::invalid_argument for an empty, unknown or repeated name or a missing master group.
    static std::shared_ptr<AudioMixer> Create(std::string name, const std::vector<GroupDesc>& groups,
                                              const std::vector<ParameterDesc>& parameters,
                                              const std::vector<SnapshotDesc>& snapshots,
                                              std::string_view startSnapshot = {});
    // The asset at resourcePath; throws AssetError naming the file and the field.
    static std::shared_ptr<AudioMixer> Load(std::string_view resourcePath);
    static std::shared_ptr<AudioMixer> FromAsset(const SettingsAsset& asset, std::string name);

    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    const std::string& name() const { return name_; }
    std::shared_ptr<const AudioMixerGroup> masterGroup() const;
    // Null when there is no group or snapshot of that name.
    std::shared_ptr<const AudioMixerGroup> FindGroup(std::string_view name) const;
    std::shared_ptr<const AudioMixerSnapshot> FindSnapshot(std::string_view name) const;

    // Exposed parameters, in decibels (0 until set). Return false, changing nothing, for a name the
    // mixer does not expose.
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    // Back to 0 dB.
    bool ClearFloat(std::string_view name);

    void TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float seconds);
    // The snapshot last transitioned to (the start snapshot, or none).
    const AudioMixerSnapshot* currentSnapshot() const { return current_; }
    bool inTransition() const { return transitionLeft_ > 0.0f; }
    // Advances a running transition by real seconds.
    void Update(float seconds);

    // 10^(dB/20), and 0 at or below kSilence.
    static float DecibelsToGain(float decibels);

private:
    friend class AudioMixerGroup;
    friend class AudioMixerSnapshot;
    struct Parameter {
        std::string name;
        std::size_t group;
        float value = 0.0f;
    };

    explicit AudioMixer(std::string name) : name_(std::move(name)) {}
    std::size_t IndexOf(const AudioMixerGroup& group) const;
    float ParameterSum(std::size_t group) const;

    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    std::vector<Parameter> parameters_;
    const AudioMixerSnapshot* current_ = nullptr;
    float transitionLength_ = 0.0f;
    float transitionLeft_ = 0.0f;
};

}  // namespace engine
