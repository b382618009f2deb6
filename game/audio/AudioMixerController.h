#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/di/Container.h"
#include "game/core/Message.h"

namespace engine {
class AudioMixer;
class AudioMixerSnapshot;
class SettingsAsset;
}  // namespace engine

namespace game {

// Maps the stored sound and music switches onto the game mixer's two exposed volume parameters:
// on writes m_maxVolume, off m_minVolume. It applies them when the container starts and follows every
// later switch of GameSettings, so the settings screen never talks to the mixer. Its settings also
// carry the four snapshots the sound manager and the race HUD switch between.
class AudioMixerController final : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    struct Settings {
        std::shared_ptr<engine::AudioMixer> m_audioMixer;
        std::shared_ptr<const engine::AudioMixerSnapshot> m_inMainMenuSnapshot;
        std::shared_ptr<const engine::AudioMixerSnapshot> m_InGameSnapshot;
        std::shared_ptr<const engine::AudioMixerSnapshot> m_InRewardSnapshot;
        std::shared_ptr<const engine::AudioMixerSnapshot> m_InTutorial;
        std::string m_soundVolumeParam = "SoundVolume";
        std::string m_musicVolumeParam = "MusicVolume";
        float m_minVolume = -100.0f;
        float m_maxVolume = 0.0f;

        // The record at `path` of a settings asset: the mixer by resource path ("m_audioMixer":
        // "Audio/GameMixer") and the snapshots by name; absent snapshots are none. Throws
        // engine::AssetError naming the file and the field.
        static Settings FromAsset(const engine::SettingsAsset& asset, std::string_view path);
    };

    // Takes the bound Settings; gives the mixer to the audio system, when one is bound, so its
    // snapshot transitions advance.
    explicit AudioMixerController(engine::di::Container& container);
    ~AudioMixerController() override;

    const Settings& m_settings() const { return *_settings; }

    void Initialize() override;
    void Dispose() override;
    void OnSoundEnabledSwitch(bool soundEnabled);
    void OnMusicEnabledSwitch(bool musicEnabled);

private:
    void SetVolume(const std::string& parameter, bool enabled);

    const Settings* _settings;
    Subscription _onSoundEnabledSwitch;
    Subscription _onMusicEnabledSwitch;
};

// Binds the designer's mixer settings as the very instance it holds, and the controller under its
// own type and its interfaces, created as soon as the container starts.
class AudioMixerInstaller final : public engine::di::Installer {
public:
    static constexpr std::string_view kAssetPath = "Audio/AudioMixerInstaller";

    // Throws engine::AssetError naming the file and the field.
    static AudioMixerInstaller FromAsset(std::string_view assetPath = kAssetPath);

    void InstallBindings(engine::di::Container& container) override;

    AudioMixerController::Settings m_settings;
};

}  // namespace game
