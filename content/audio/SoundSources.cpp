/*
 * Turns one record of a settings asset into SoundSourceSettings and builds an engine audio source
 * from them. Read does the checking and AddSoundSource relies on it, so both need the same mixer:
 * a group name found in one need not exist in another.
 */
#include "content/audio/SoundSources.h"

#include "content/audio/GameClips.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/di/Container.h"
#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"

namespace content {

std::optional<SoundSourceSettings> SoundSourceSettings::Read(const engine::SettingsAsset& asset,
                                                             std::string_view path,
                                                             const engine::AudioMixer& mixer) {
    if (asset.Find(path) == nullptr) {
        return std::nullopt;
    }
    const auto field = [path](std::string_view name) { return engine::asset::JoinPath(path, name); };
    SoundSourceSettings settings;
    settings.m_clip = asset.Get<std::string>(field("m_clip"), "");
    settings.m_stream = asset.Get<bool>(field("m_stream"), false);
    settings.m_loop = asset.Get<bool>(field("m_loop"), false);
    // The volume is read just when the record has one, so a record without it keeps the default of
    // 1.0, while a written 1.2 is out of range and refused.
    if (asset.Has(field("m_volume"))) {
        settings.m_volume = asset.GetInRange<float>(field("m_volume"), 0.0f, 1.0f);
    }
    settings.m_group = asset.Get<std::string>(field("m_group"), "");
    // An empty name means no group, so it is not looked up and cannot fail.
    if (!settings.m_group.empty() && mixer.FindGroup(settings.m_group) == nullptr) {
        throw engine::AssetError(asset.file(), field("m_group"),
                                 "the mixer '" + mixer.name() + "' has no group '" + settings.m_group + "'");
    }
    return settings;
}

engine::AudioSource& AddSoundSource(engine::di::Container& container, engine::SceneObject& object,
                                    const SoundSourceSettings& settings, const engine::AudioMixer& mixer) {
    auto& source = container.AddComponent<engine::AudioSource>(object);
    if (!settings.m_clip.empty()) {
        source.clip(GameClip(settings.m_clip, settings.m_stream ? engine::AudioLoadMode::Stream
                                                                : engine::AudioLoadMode::Whole));
    }
    source.loop(settings.m_loop);
    source.volume(settings.m_volume);
    // With an empty name the output group is never set, which is how the source bypasses the
    // mixer.
    if (!settings.m_group.empty()) {
        source.outputAudioMixerGroup(mixer.FindGroup(settings.m_group));
    }
    return source;
}

}  // namespace content
