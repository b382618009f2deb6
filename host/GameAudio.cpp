/*
 * Opens the output a run asked for, builds the audio system on it and loads the mixer's installer,
 * then offers both to the game through the project container. The constructor makes everything
 * that Install binds, and Install adds the click source, which lives in the persistent scene. The
 * container holds references into this object, so it has to end first.
 */
#include "host/GameAudio.h"

#include <utility>

#include "content/audio/SoundSources.h"
#include "content/audio/UiSoundSource.h"
#include "content/scenes/RaceSounds.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/openal/OpenAlDevice.h"
#include "engine/di/Container.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/audio/AudioMixerController.h"
#include "game/ui/UiAudio.h"

namespace host {

namespace {

// A null device covers two cases: Silent, where the audio system still runs with no device, and
// None, for which the host creates no GameAudio at all.
std::unique_ptr<engine::AudioDevice> OpenDevice(GameAudioOptions::Output output) {
    switch (output) {
        case GameAudioOptions::Output::Speakers:
            return engine::openal::OpenOutputDevice();
        case GameAudioOptions::Output::Loopback:
            return engine::openal::OpenLoopbackDevice();
        case GameAudioOptions::Output::None:
        case GameAudioOptions::Output::Silent:
            break;
    }
    return nullptr;
}

// The race HUD's tutorial freeze moves the mix to the controller's tutorial snapshot and back.
class TutorialSnapshots final : public game::TutorialMixer {
public:
    explicit TutorialSnapshots(engine::di::Container& container)
        : controller_(container.Resolve<game::AudioMixerController>("TutorialSnapshots")) {}

    void TransitionTo(Snapshot snapshot, float seconds) override {
        const game::AudioMixerController::Settings& settings = controller_.m_settings();
        const auto& target =
            snapshot == Snapshot::InTutorial ? settings.m_InTutorial : settings.m_InGameSnapshot;
        // A snapshot missing from the settings is skipped, so the mix stays as it is.
        if (target) {
            target->TransitionTo(seconds);
        }
    }

private:
    game::AudioMixerController& controller_;
};

}  // namespace

// A recording path wins over noSound: ForGame(true, "run.wav") gives Loopback and records, while
// ForGame(true) gives Silent.
GameAudioOptions GameAudioOptions::ForGame(bool noSound, std::filesystem::path audioOut) {
    GameAudioOptions options;
    if (!audioOut.empty()) {
        options.output = Output::Loopback;
        options.recordTo = std::move(audioOut);
    } else {
        options.output = noSound ? Output::Silent : Output::Speakers;
    }
    return options;
}

GameAudio::GameAudio(engine::Engine& engine, const GameAudioOptions& options)
    : engine_(engine),
      system_(std::make_unique<engine::AudioSystem>(engine, OpenDevice(options.output))),
      installer_(std::make_unique<game::AudioMixerInstaller>(game::AudioMixerInstaller::FromAsset())) {
    if (options.output == GameAudioOptions::Output::Loopback && !options.recordTo.empty()) {
        system_->RecordTo(options.recordTo);
    }
}

// Defaulted here because the header only forward-declares the member types, and unique_ptr needs
// them complete to delete them.
GameAudio::~GameAudio() = default;

void GameAudio::Install(engine::di::Container& project) {
    project.Bind<engine::AudioSystem>().FromInstance(*system_);
    project.Install(*installer_);
    project.Bind<TutorialSnapshots>().AsSingle().To<game::TutorialMixer>();

    const engine::AudioMixer& mixer = *installer_->m_settings.m_audioMixer;
    const auto sounds = engine::SettingsAsset::Load(content::RaceSounds::kAsset);
    // The click sound is optional: when the asset yields no settings, clicks_ stays null and
    // game::UiAudioSource is left unbound.
    if (const auto settings = content::SoundSourceSettings::Read(sounds, "m_uiSound", mixer)) {
        engine::SceneObject& object = engine_.persistentScene().CreateObject("UiSound");
        clicks_ = std::make_unique<content::UiSoundSource>(
            content::AddSoundSource(project, object, *settings, mixer));
        project.Bind<content::UiSoundSource>().FromInstance(*clicks_).To<game::UiAudioSource>();
    }
}

const engine::AudioMixer& GameAudio::mixer() const {
    return *installer_->m_settings.m_audioMixer;
}

}  // namespace host
