/*
 * Builds a mixer from descriptions or from a settings asset, moves it between snapshots and works
 * out the level and gain of its groups. Load and FromAsset read and check the asset, then pass
 * plain descriptions to Create, which checks them again and links the objects. Groups are made
 * first, because parameters and snapshot levels refer to them by their index in groups_.
 * TransitionToSnapshot notes where each group starts and where it goes, Update moves the levels
 * between the two, and exposed parameters are added only when a level is asked for.
 */
#include "engine/audio/AudioMixer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"

namespace engine {

// The parameters are summed on each call and never written into snapshotVolume_, so a transition
// cannot overwrite what SetFloat set, and a new value counts at once.
float AudioMixerGroup::volume() const {
    return snapshotVolume_ + mixer_->ParameterSum(mixer_->IndexOf(*this));
}

// Multiplying gains amounts to adding decibels: a group at -6 dB under a master at -14 dB gives
// -20 dB, a gain of 0.1. Silence is judged group by group, so one group at or below kSilence makes
// the product 0 for everything beneath it, while two groups at -50 dB still leave a tiny gain.
float AudioMixerGroup::gain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* group = this; group != nullptr; group = group->parent_) {
        gain *= AudioMixer::DecibelsToGain(group->volume());
    }
    return gain;
}

// A group of another mixer makes IndexOf throw std::logic_error, so it never reads a level that
// belongs to a different group.
float AudioMixerSnapshot::volume(const AudioMixerGroup& group) const {
    return volumes_[mixer_->IndexOf(group)];
}

void AudioMixerSnapshot::TransitionTo(float seconds) const {
    mixer_->TransitionToSnapshot(*this, seconds);
}

float AudioMixer::DecibelsToGain(float decibels) {
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // as gain 0 instead of reaching the voices.
    if (!(decibels > kSilence)) {
        return 0.0f;
    }
    return std::pow(10.0f, decibels / 20.0f);
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name, const std::vector<GroupDesc>& groups,
                                               const std::vector<ParameterDesc>& parameters,
                                               const std::vector<SnapshotDesc>& snapshots,
                                               std::string_view startSnapshot) {
    // The constructor is private, so std::make_shared could not call it. The mixer has to be owned
    // by a shared_ptr from here on, because FindGroup and FindSnapshot below use shared_from_this.
    std::shared_ptr<AudioMixer> mixer(new AudioMixer(std::move(name)));
    const std::string& mixerName = mixer->name_;
    if (groups.empty() || !groups.front().parent.empty()) {
        throw std::invalid_argument(
            fmt::format("mixer '{}': the first group is the master group, without a parent", mixerName));
    }
    for (const GroupDesc& desc : groups) {
        // The new group is not in the list yet, so a hit here is an earlier group with the same
        // name.
        if (desc.name.empty() || mixer->FindGroup(desc.name)) {
            throw std::invalid_argument(
                fmt::format("mixer '{}': group name '{}' is empty or used twice", mixerName, desc.name));
        }
        auto group = std::make_unique<AudioMixerGroup>();
        group->mixer_ = mixer.get();
        group->name_ = desc.name;
        // The master is recognised by being the first element itself, by address, not by its name.
        if (&desc != &groups.front()) {
            if (desc.parent.empty()) {
                throw std::invalid_argument(fmt::format(
                    "mixer '{}': group '{}' needs a parent; only the master has none", mixerName, desc.name));
            }
            // Only groups already added can be found, so a group cannot name itself or a later
            // one. That keeps the parent chain free of loops, which gain() needs in order to end.
            const auto parent = mixer->FindGroup(desc.parent);
            if (!parent) {
                throw std::invalid_argument(
                    fmt::format("mixer '{}': group '{}' names parent '{}', not a group before it", mixerName,
                                desc.name, desc.parent));
            }
            // The plain pointer stays good while groups_ grows: the vector moves its unique_ptrs,
            // not the groups they own.
            group->parent_ = parent.get();
        }
        mixer->groups_.push_back(std::move(group));
    }
    for (const ParameterDesc& desc : parameters) {
        float ignored = 0.0f;
        // GetFloat serves only as a test for whether the name exists already; the value it fills
        // in is dropped.
        if (desc.name.empty() || mixer->GetFloat(desc.name, ignored)) {
            throw std::invalid_argument(
                fmt::format("mixer '{}': parameter name '{}' is empty or used twice", mixerName, desc.name));
        }
        const auto group = mixer->FindGroup(desc.group);
        if (!group) {
            throw std::invalid_argument(fmt::format("mixer '{}': parameter '{}' names no group ('{}')",
                                                    mixerName, desc.name, desc.group));
        }
        mixer->parameters_.push_back({desc.name, mixer->IndexOf(*group)});
    }
    for (const SnapshotDesc& desc : snapshots) {
        if (desc.name.empty() || mixer->FindSnapshot(desc.name)) {
            throw std::invalid_argument(
                fmt::format("mixer '{}': snapshot name '{}' is empty or used twice", mixerName, desc.name));
        }
        auto snapshot = std::make_unique<AudioMixerSnapshot>();
        snapshot->mixer_ = mixer.get();
        snapshot->name_ = desc.name;
        // Groups the snapshot does not list get 0 dB, so moving to it brings them back to 0 dB and
        // does not leave them where they were.
        snapshot->volumes_.assign(mixer->groups_.size(), 0.0f);
        for (const auto& [groupName, volume] : desc.volumes) {
            const auto group = mixer->FindGroup(groupName);
            if (!group) {
                throw std::invalid_argument(
                    fmt::format("mixer '{}': snapshot '{}' sets group '{}', which it does not have",
                                mixerName, desc.name, groupName));
            }
            if (!std::isfinite(volume)) {
                throw std::invalid_argument(
                    fmt::format("mixer '{}': snapshot '{}' gives group '{}' no finite level", mixerName,
                                desc.name, groupName));
            }
            // If a snapshot lists the same group twice, the later level wins.
            snapshot->volumes_[mixer->IndexOf(*group)] = volume;
        }
        mixer->snapshots_.push_back(std::move(snapshot));
    }
    // Without a start snapshot current_ stays null and every group keeps its initial 0 dB.
    if (!startSnapshot.empty()) {
        const auto start = mixer->FindSnapshot(startSnapshot);
        if (!start) {
            throw std::invalid_argument(
                fmt::format("mixer '{}': no start snapshot '{}'", mixerName, startSnapshot));
        }
        mixer->TransitionToSnapshot(*start, 0.0f);
    }
    return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(std::string_view resourcePath) {
    const SettingsAsset asset = SettingsAsset::Load(resourcePath);
    // The mixer is named after the last part of the path: "Audio/Main" gives "Main", and a path
    // without a slash is used whole.
    const auto slash = resourcePath.rfind('/');
    return FromAsset(
        asset, std::string(slash == std::string_view::npos ? resourcePath : resourcePath.substr(slash + 1)));
}

// Makes the name and parent checks of Create beforehand, because here the index of the entry is
// known and the AssetError can point to a field such as m_groups[2].m_parent.
std::shared_ptr<AudioMixer> AudioMixer::FromAsset(const SettingsAsset& asset, std::string name) {
    // Field by field, so a designer's mistake is reported where it is.
    std::vector<GroupDesc> groups;
    // This holds the array of groups itself; its size is the count.
    const auto groupCount = asset.Get<nlohmann::json>("m_groups");
    if (!groupCount.is_array() || groupCount.empty()) {
        throw AssetError(asset.file(), "m_groups", "a mixer needs at least its master group");
    }
    for (std::size_t i = 0; i < groupCount.size(); ++i) {
        const std::string at = fmt::format("m_groups[{}]", i);
        GroupDesc desc{asset.Get<std::string>(at + ".m_name"), asset.Get<std::string>(at + ".m_parent", "")};
        if (desc.name.empty()) {
            throw AssetError(asset.file(), at + ".m_name", "a group needs a name");
        }
        for (const GroupDesc& earlier : groups) {
            if (earlier.name == desc.name) {
                throw AssetError(asset.file(), at + ".m_name", "group '" + desc.name + "' is listed twice");
            }
        }
        if (i == 0 && !desc.parent.empty()) {
            throw AssetError(asset.file(), at + ".m_parent",
                             "the first group is the master group, without a parent");
        }
        if (i > 0) {
            // At this point `groups` holds just the entries before this one, so a parent listed
            // later counts as unknown.
            const bool known = std::any_of(groups.begin(), groups.end(),
                                           [&](const GroupDesc& g) { return g.name == desc.parent; });
            if (!known) {
                throw AssetError(asset.file(), at + ".m_parent",
                                 desc.parent.empty()
                                     ? std::string("only the master group (the first) has no parent")
                                     : "'" + desc.parent + "' is not a group listed before this one");
            }
        }
        groups.push_back(std::move(desc));
    }
    const auto hasGroup = [&](const std::string& group) {
        return std::any_of(groups.begin(), groups.end(), [&](const GroupDesc& g) { return g.name == group; });
    };

    std::vector<ParameterDesc> parameters;
    const auto parameterList = asset.Get<nlohmann::json>("m_exposedParameters", nlohmann::json::array());
    for (std::size_t i = 0; i < parameterList.size(); ++i) {
        const std::string at = fmt::format("m_exposedParameters[{}]", i);
        ParameterDesc desc{asset.Get<std::string>(at + ".m_name"), asset.Get<std::string>(at + ".m_group")};
        if (desc.name.empty()) {
            throw AssetError(asset.file(), at + ".m_name", "a parameter needs a name");
        }
        for (const ParameterDesc& earlier : parameters) {
            if (earlier.name == desc.name) {
                throw AssetError(asset.file(), at + ".m_name",
                                 "parameter '" + desc.name + "' is listed twice");
            }
        }
        if (!hasGroup(desc.group)) {
            throw AssetError(asset.file(), at + ".m_group",
                             "'" + desc.group + "' is not a group of the mixer");
        }
        parameters.push_back(std::move(desc));
    }

    std::vector<SnapshotDesc> snapshots;
    const auto snapshotList = asset.Get<nlohmann::json>("m_snapshots", nlohmann::json::array());
    for (std::size_t i = 0; i < snapshotList.size(); ++i) {
        const std::string at = fmt::format("m_snapshots[{}]", i);
        SnapshotDesc desc{asset.Get<std::string>(at + ".m_name"), {}};
        if (desc.name.empty()) {
            throw AssetError(asset.file(), at + ".m_name", "a snapshot needs a name");
        }
        for (const SnapshotDesc& earlier : snapshots) {
            if (earlier.name == desc.name) {
                throw AssetError(asset.file(), at + ".m_name",
                                 "snapshot '" + desc.name + "' is listed twice");
            }
        }
        const auto volumes = asset.Get<nlohmann::json>(at + ".m_volumes", nlohmann::json::object());
        if (!volumes.is_object()) {
            throw AssetError(asset.file(), at + ".m_volumes",
                             "expected an object of group levels in decibels");
        }
        // The keys of the object are group names and the values their levels, so the error path
        // carries the group's name instead of an index.
        for (const auto& [group, value] : volumes.items()) {
            const std::string field = at + ".m_volumes." + group;
            if (!hasGroup(group)) {
                throw AssetError(asset.file(), field, "'" + group + "' is not a group of the mixer");
            }
            if (!value.is_number() || !std::isfinite(value.get<double>())) {
                throw AssetError(asset.file(), field, "expected a level in decibels, found " + value.dump());
            }
            desc.volumes.emplace_back(group, value.get<float>());
        }
        snapshots.push_back(std::move(desc));
    }

    const auto start = asset.Get<std::string>("m_startSnapshot", "");
    // An empty name means no start snapshot and is passed on as it is; any other name must match
    // one read above.
    if (!start.empty() && std::none_of(snapshots.begin(), snapshots.end(),
                                       [&](const SnapshotDesc& s) { return s.name == start; })) {
        throw AssetError(asset.file(), "m_startSnapshot", "'" + start + "' is not a snapshot of the mixer");
    }
    return Create(std::move(name), groups, parameters, snapshots, start);
}

// Compares addresses, not names, so a group of the same name in another mixer is not mistaken for
// one of this mixer's.
std::size_t AudioMixer::IndexOf(const AudioMixerGroup& group) const {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].get() == &group) {
            return i;
        }
    }
    throw std::logic_error("a group of another mixer");
}

// Several parameters may sit on one group and add up: 3 dB and -5 dB give -2 dB. With none the sum
// is 0 and the snapshot's level stands alone.
float AudioMixer::ParameterSum(std::size_t group) const {
    float sum = 0.0f;
    for (const Parameter& parameter : parameters_) {
        if (parameter.group == group) {
            sum += parameter.value;
        }
    }
    return sum;
}

std::shared_ptr<const AudioMixerGroup> AudioMixer::masterGroup() const {
    // Points at the group but shares ownership of the mixer, which is how a handle keeps the whole
    // mixer alive. front() relies on Create having refused an empty group list.
    return std::shared_ptr<const AudioMixerGroup>(shared_from_this(), groups_.front().get());
}

std::shared_ptr<const AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (const auto& group : groups_) {
        if (group->name_ == name) {
            return std::shared_ptr<const AudioMixerGroup>(shared_from_this(), group.get());
        }
    }
    return nullptr;
}

std::shared_ptr<const AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name) const {
    for (const auto& snapshot : snapshots_) {
        if (snapshot->name_ == name) {
            return std::shared_ptr<const AudioMixerSnapshot>(shared_from_this(), snapshot.get());
        }
    }
    return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    for (Parameter& parameter : parameters_) {
        if (parameter.name == name) {
            // NaN is stored as kSilence, so neither the group's sum nor a later GetFloat ever
            // yields the NaN passed in here.
            parameter.value = std::isnan(value) ? kSilence : value;
            return true;
        }
    }
    return false;
}

// Leaves `value` untouched when the name is unknown, so a caller can put its default there first.
bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    for (const Parameter& parameter : parameters_) {
        if (parameter.name == name) {
            value = parameter.value;
            return true;
        }
    }
    return false;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    return SetFloat(name, 0.0f);
}

void AudioMixer::TransitionToSnapshot(const AudioMixerSnapshot& snapshot, float seconds) {
    // Levels are matched to groups by index alone, so a snapshot of another mixer would set the
    // wrong groups or read past the end of its levels.
    if (snapshot.mixer_ != this) {
        throw std::invalid_argument(
            fmt::format("mixer '{}': snapshot '{}' belongs to another mixer", name_, snapshot.name_));
    }
    current_ = &snapshot;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        AudioMixerGroup& group = *groups_[i];
        // Starts from the level reached so far, not from the old target, so a transition that
        // interrupts another goes on without a jump: halfway from -10 dB to 0 dB, the next one
        // begins at -5 dB.
        group.startVolume_ = group.snapshotVolume_;
        group.targetVolume_ = snapshot.volumes_[i];
    }
    // A negative, infinite or NaN length becomes 0, a change at once.
    transitionLength_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    transitionLeft_ = transitionLength_;
    // Applies a zero-length transition right away instead of at the next frame; for a longer one
    // it leaves the levels at their start.
    Update(0.0f);
}

void AudioMixer::Update(float seconds) {
    // Before the first transition there are no start and target levels to move between.
    if (current_ == nullptr) {
        return;
    }
    // Negative time counts as none, and the remainder stops at 0, so a long frame cannot carry a
    // level past its target.
    transitionLeft_ = std::max(0.0f, transitionLeft_ - std::max(0.0f, seconds));
    // With a length of 2 s and 0.5 s left, `done` is 0.75, and a group going from 0 dB to -20 dB
    // stands at -15 dB. The zero-length case avoids dividing by 0 and goes straight to the target.
    const float done = transitionLength_ > 0.0f ? 1.0f - transitionLeft_ / transitionLength_ : 1.0f;
    for (const auto& group : groups_) {
        group->snapshotVolume_ = group->startVolume_ + (group->targetVolume_ - group->startVolume_) * done;
    }
}

}  // namespace engine
