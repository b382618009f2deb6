/*
 * Reads the mixer settings from an asset, binds them in the container and writes the stored sound
 * and music switches into the mixer. The installer binds the settings and the controller; the
 * controller resolves those settings in its constructor, applies the switches in Initialize and
 * follows them until Dispose. It keeps only a pointer to the settings, so they must outlive it.
 */
#include "game/audio/AudioMixerController.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"
#include "game/progress/GameSettings.h"

namespace game {

namespace {
std::string Field(std::string_view path, std::string_view name) {
    return engine::asset::JoinPath(path, name);
}
}  // namespace

// The mixer is loaded first because the snapshots are then looked up in it by name.
AudioMixerController::Settings AudioMixerController::Settings::FromAsset(const engine::SettingsAsset& asset,
                                                                         std::string_view path) {
    Settings settings;
    const std::string mixerPath = asset.Get<std::string>(Field(path, "m_audioMixer"));
    try {
        settings.m_audioMixer = engine::AudioMixer::Load(mixerPath);
    } catch (const engine::AssetError& error) {
        // The mixer's own file and field come first; this asset's field says who asked for it.
        throw engine::AssetError(asset.file(), Field(path, "m_audioMixer"), error.what());
    }
    // An absent or empty name gives null, which means no snapshot for that situation. A name the
    // mixer does not know is an error, so a misspelling stops the load instead of passing as an
    // absent snapshot.
    const auto snapshot = [&](std::string_view name) -> std::shared_ptr<const engine::AudioMixerSnapshot> {
        const std::string field = Field(path, name);
        const std::string snapshotName = asset.Get<std::string>(field, "");
        if (snapshotName.empty()) {
            return nullptr;
        }
        auto found = settings.m_audioMixer->FindSnapshot(snapshotName);
        if (!found) {
            throw engine::AssetError(asset.file(), field,
                                     "the mixer '" + mixerPath + "' has no snapshot '" + snapshotName + "'");
        }
        return found;
    };
    settings.m_inMainMenuSnapshot = snapshot("m_inMainMenuSnapshot");
    settings.m_InGameSnapshot = snapshot("m_InGameSnapshot");
    settings.m_InRewardSnapshot = snapshot("m_InRewardSnapshot");
    settings.m_InTutorial = snapshot("m_InTutorial");
    // The current member values serve as defaults: an asset without these four fields keeps
    // "SoundVolume", "MusicVolume", -100 and 0.
    settings.m_soundVolumeParam =
        asset.Get<std::string>(Field(path, "m_soundVolumeParam"), settings.m_soundVolumeParam);
    settings.m_musicVolumeParam =
        asset.Get<std::string>(Field(path, "m_musicVolumeParam"), settings.m_musicVolumeParam);
    settings.m_minVolume = asset.Get<float>(Field(path, "m_minVolume"), settings.m_minVolume);
    settings.m_maxVolume = asset.Get<float>(Field(path, "m_maxVolume"), settings.m_maxVolume);
    return settings;
}

AudioMixerController::AudioMixerController(engine::di::Container& container)
    : _settings(&container.Resolve<Settings>("AudioMixerController")) {
    // The audio system is optional: without one the controller is still built and writes its
    // volumes straight to the mixer.
    if (engine::AudioSystem* audio = container.TryResolve<engine::AudioSystem>()) {
        audio->AddMixer(_settings->m_audioMixer);
    }
}

AudioMixerController::~AudioMixerController() = default;

// The stored switches are applied once directly, so the mixer matches them even if neither is ever
// switched afterwards.
void AudioMixerController::Initialize() {
    GameSettings& settings = GameSettings::m_Instance();
    OnSoundEnabledSwitch(settings.m_soundEnabled());
    OnMusicEnabledSwitch(settings.m_musicEnabled());
    _onSoundEnabledSwitch =
        settings.m_onSoundEnabledSwitch.SubscribeScoped({this, &AudioMixerController::OnSoundEnabledSwitch});
    _onMusicEnabledSwitch =
        settings.m_onMusicEnabledSwitch.SubscribeScoped({this, &AudioMixerController::OnMusicEnabledSwitch});
}

void AudioMixerController::Dispose() {
    // Ending a subscription that has ended, or whose settings are gone, does nothing.
    _onSoundEnabledSwitch.Reset();
    _onMusicEnabledSwitch.Reset();
}

void AudioMixerController::OnSoundEnabledSwitch(bool soundEnabled) {
    SetVolume(_settings->m_soundVolumeParam, soundEnabled);
}

void AudioMixerController::OnMusicEnabledSwitch(bool musicEnabled) {
    SetVolume(_settings->m_musicVolumeParam, musicEnabled);
}

// With the default settings, switching sound off writes -100 to "SoundVolume" and switching it on
// writes 0.
void AudioMixerController::SetVolume(const std::string& parameter, bool enabled) {
    // A name the mixer does not expose is the mixer's concern: nothing changes.
    if (_settings->m_audioMixer) {
        _settings->m_audioMixer->SetFloat(parameter,
                                          enabled ? _settings->m_maxVolume : _settings->m_minVolume);
    }
}

AudioMixerInstaller AudioMixerInstaller::FromAsset(std::string_view assetPath) {
    const auto asset = engine::SettingsAsset::Load(assetPath);
    AudioMixerInstaller installer;
    installer.m_settings = AudioMixerController::Settings::FromAsset(asset, "m_settings");
    return installer;
}

void AudioMixerInstaller::InstallBindings(engine::di::Container& container) {
    container.Bind<AudioMixerController::Settings>().FromInstance(m_settings);
    // NonLazy matters because the stored switches reach the mixer only through a living
    // controller; waiting for someone to resolve it would leave the mixer's own volumes in force
    // until then.
    container.Bind<AudioMixerController>()
        .AsSingle()
        .To<engine::di::IInitializable, engine::di::IDisposable>()
        .NonLazy();
}

}  // namespace game
