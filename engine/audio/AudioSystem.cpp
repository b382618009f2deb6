/*
 * Drives the audio system one frame at a time: a frame hook measures the real time since the last
 * frame and passes it to Update, which advances mixers, checks the device, places the listener,
 * syncs the sources and, on a loopback device, renders the mix. Sources and listeners are kept as
 * raw pointers, so each must be unregistered or removed before it dies while the system lives.
 * Those that outlive the system have their back pointers cleared by the destructor.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioDevice> device)
    : engine_(engine), device_(std::move(device)) {
    loopback_ = dynamic_cast<LoopbackAudioDevice*>(device_.get());
    lastRealtime_ = engine_.time().realtimeAsDouble();
    hook_ = engine_.AddFrameHook([this] {
        const double now = engine_.time().realtimeAsDouble();
        // A clock that steps backwards counts as a frame of no length, so no time below zero
        // reaches the mixers.
        const double seconds = std::max(0.0, now - lastRealtime_);
        lastRealtime_ = now;
        Update(seconds);
    });
}

AudioSystem::~AudioSystem() {
    // The hook captures `this`, so it goes first.
    engine_.RemoveFrameHook(hook_);
    for (AudioSource* source : sources_) {
        source->system_ = nullptr;
        // Voices are forgotten, not released one by one, because the device is destroyed with this
        // system.
        source->ForgetVoices();
    }
    for (AudioListener* listener : listeners_) {
        listener->system_ = nullptr;
    }
    if (recording_) {
        // An exception leaving a destructor would end the program, so a failed close is logged.
        try {
            recording_->Close();
        } catch (const std::exception& error) {
            log::Error(error.what());
        }
    }
}

void AudioSystem::SetCapture(Capture capture) {
    capture_ = std::move(capture);
}

void AudioSystem::RecordTo(const std::filesystem::path& wavFile) {
    if (loopback_ == nullptr) {
        throw std::logic_error("only a loopback audio device can record the mix");
    }
    recording_ =
        std::make_unique<WavWriter>(wavFile, loopback_->timing().sampleRate, LoopbackAudioDevice::kChannels);
    // This takes the place of any capture set before, and a later SetCapture stops feeding the
    // file. The raw pointer stays valid because recording_ owns the writer.
    SetCapture([writer = recording_.get()](std::span<const float> block) { writer->Write(block); });
}

void AudioSystem::Pause(bool paused) {
    paused_ = paused;
    if (device_) {
        device_->PauseOutput(paused);
    }
}

void AudioSystem::AddMixer(const std::shared_ptr<AudioMixer>& mixer) {
    if (!mixer) {
        return;
    }
    for (const auto& known : mixers_) {
        // An expired entry locks to null, which cannot equal the non-null `mixer`.
        if (known.lock() == mixer) {
            return;
        }
    }
    mixers_.push_back(mixer);
}

void AudioSystem::AddMixerOf(const AudioSource& source) {
    if (const auto& group = source.outputAudioMixerGroup()) {
        AddMixer(group->audioMixer().shared_from_this());
    }
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) {
        sources_.push_back(&source);
    }
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(sources_, &source);
    if (device_) {
        source.ReleaseVoices(*device_);
    }
    source.system_ = nullptr;
}

void AudioSystem::SetListener(AudioListener* listener) {
    // Erasing first moves a known listener to the back, the place Update reads. Removing the last
    // one gives hearing back to the one before it.
    std::erase(listeners_, listener);
    listeners_.push_back(listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

void AudioSystem::LoseDevice() {
    log::Warning("The audio device was lost: the game goes on silent");
    for (AudioSource* source : sources_) {
        source->ForgetVoices();
    }
    device_.reset();
    // loopback_ points at the object device_ owned, so both go together.
    loopback_ = nullptr;
}

void AudioSystem::Update(double seconds) {
    time_ += seconds;
    // Mixers advance ahead of the device check, so transitions go on in a silent run too.
    std::erase_if(mixers_, [](const std::weak_ptr<AudioMixer>& mixer) { return mixer.expired(); });
    for (AudioSource* source : sources_) {
        AddMixerOf(*source);
    }
    for (const auto& weak : mixers_) {
        if (const auto mixer = weak.lock()) {
            mixer->Update(static_cast<float>(seconds));
        }
    }
    if (device_ && !device_->connected()) {
        LoseDevice();
    }
    if (!device_) {
        for (AudioSource* source : sources_) {
            // Nothing takes requests without a device, so they are dropped here or they would pile
            // up.
            source->requests_.clear();
        }
        return;
    }
    if (!listeners_.empty()) {
        const Transform& ears = listeners_.back()->transform();
        device_->SetListener(ears.position(), ears.forward(), ears.up());
    }
    for (AudioSource* source : sources_) {
        source->Sync(*device_);
    }
    device_->Update();

    if (loopback_ == nullptr) {
        return;
    }
    // The fraction of a frame is carried over, so rounding does not add up to drift. At 48000 Hz,
    // 0.0167 s owes 801.6 frames: 801 are rendered and 0.6 is kept, so the next such frame owes
    // 802.2 and renders 802.
    framesOwed_ += seconds * loopback_->timing().sampleRate;
    const auto frames = static_cast<std::size_t>(std::floor(framesOwed_));
    framesOwed_ -= static_cast<double>(frames);
    if (frames == 0) {
        return;
    }
    block_.resize(frames * LoopbackAudioDevice::kChannels);
    loopback_->Render(block_);
    if (capture_) {
        // block_ is reused each frame, so a capture has to copy what it wants to keep.
        capture_(block_);
    }
}

}  // namespace engine
