#include "engine/backend/openal/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine::openal {

namespace {

using VoiceId = AudioDevice::VoiceId;

// A streamed voice keeps this many buffers of this many frames queued (about 0.35 s at 48 kHz).
constexpr int kStreamBuffers = 4;
constexpr std::size_t kStreamFrames = 4096;
// The most the loopback device mixes in one piece.
constexpr std::size_t kMaxRenderFrames = 2048;
// Gains may rise this far above a clip's own level (+12 dB), for groups raised above 0 dB.
constexpr float kMaxGain = 4.0f;
// The resampler used for pitch, pinned so later library versions keep the budget (32 voices at 200
// times real time on one core): in OpenAL Soft 1.19 cubic costs four times as much, and the game's
// engine sounds are low-passed well below where linear interpolation aliases at three times pitch.
constexpr std::string_view kResampler = "Linear";

// Whether the data folder held the configuration OpenAL Soft reads on its first use. OpenAL Soft's
// own log is off unless ALSOFT_LOGLEVEL asks for it: a machine without sound would otherwise get its
// lines besides the game's one.
bool PrepareLibrary() {
    static std::once_flag once;
    static bool configured = false;
    std::call_once(once, [] {
        ::setenv("ALSOFT_LOGLEVEL", "0", 0);
        if (std::getenv("ALSOFT_CONF") != nullptr) {
            configured = true;
            return;
        }
        const std::array<std::string_view, 0> asGiven{};
        if (const auto file = Resources::Find("Audio/alsoft.conf", asGiven)) {
            const std::string path = std::filesystem::absolute(*file).string();
            configured = ::setenv("ALSOFT_CONF", path.c_str(), 0) == 0;
        }
    });
    return configured;
}

extern "C" {
// Takes ALSA's error lines (snd_lib_error_handler_t) and drops them.
static void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}
}

// While OpenAL Soft probes its back ends, ALSA's error lines are dropped: on a machine without a
// sound card it prints several before OpenAL Soft gives up, and the game says it runs silent in one
// line of its own. ALSA is reached only if it is installed; nothing else changes.
class QuietAlsa {
public:
    QuietAlsa() : library_(::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        if (library_ != nullptr) {
            setHandler_ = reinterpret_cast<SetHandler>(::dlsym(library_, "snd_lib_error_set_handler"));
        }
        if (setHandler_ != nullptr) {
            setHandler_(&DropAlsaError);
        }
    }
    ~QuietAlsa() {
        if (setHandler_ != nullptr) {
            setHandler_(nullptr);
        }
        if (library_ != nullptr) {
            ::dlclose(library_);
        }
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* library_;
    SetHandler setHandler_ = nullptr;
};

// Engine coordinates (+z forward) to OpenAL's (+z towards the listener's back).
std::array<ALfloat, 3> ToAl(Vector3 v) {
    return {v.x, v.y, -v.z};
}

template <class F>
F AlcFunction(ALCdevice* device, const char* name) {
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

enum class Fade : std::uint8_t {
    None,
    In,        // playing at gain 0 until one mixing step has passed, then the gain is raised
    OutStop,   // gain lowered to 0; stopped once the step that fades it has been mixed
    OutPause,  // the same, then paused
};

struct Voice {
    ALuint source = 0;
    bool inUse = false;
    bool releasing = false;  // its owner let it go: freed once silent
    std::shared_ptr<const AudioClip> clip;
    VoiceParams params;
    bool spatial = false;     // placed in the world (fixed at Play)
    bool flatStereo = false;  // a mono clip played flat from a stereo copy, at its exact level
    bool paused = false;
    Fade fade = Fade::None;
    std::int64_t fadeMark = 0;
    // Streaming.
    std::unique_ptr<AudioStream> stream;
    bool streamEnded = false;
    std::vector<ALuint> buffers;
    std::vector<ALuint> freeBuffers;
};

struct CachedBuffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
};

// Everything both devices share: voices, buffers, fades, streams. The context is made current
// before every call into OpenAL, so several devices may live side by side.
template <class Base>
class Device : public Base {
public:
    Device(ALCdevice* device, ALCcontext* context, bool loopback, std::string name)
        : device_(device), context_(context), loopback_(loopback), name_(std::move(name)) {
        MakeCurrent();
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(0.0f);
        getInteger64_ = AlcFunction<LPALCGETINTEGER64VSOFT>(device_, "alcGetInteger64vSOFT");
        hasDisconnect_ = alcIsExtensionPresent(device_, "ALC_EXT_disconnect") == ALC_TRUE;
        if (!loopback_ && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device") == ALC_TRUE) {
            pauseDevice_ = AlcFunction<LPALCDEVICEPAUSESOFT>(device_, "alcDevicePauseSOFT");
            resumeDevice_ = AlcFunction<LPALCDEVICERESUMESOFT>(device_, "alcDeviceResumeSOFT");
        }
        if (alIsExtensionPresent("AL_SOFT_source_resampler") == AL_TRUE) {
            auto resamplerName = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
            const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
            for (ALint i = 0; resamplerName != nullptr && i < count; ++i) {
                if (const ALchar* text = resamplerName(AL_RESAMPLER_NAME_SOFT, i);
                    text && kResampler == text) {
                    resampler_ = i;
                }
            }
        }
        ALCint rate = 0;
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
        sampleRate_ = std::max(1, rate);
        ALCint refresh = 0;
        alcGetIntegerv(device_, ALC_REFRESH, 1, &refresh);
        updateFrames_ = loopback_ ? kMixStepFrames : std::max(1, sampleRate_ / std::max(1, refresh));
        opened_ = std::chrono::steady_clock::now();
    }

    ~Device() override {
        MakeCurrent();
        for (Voice& voice : voices_) {
            if (voice.source != 0) {
                alSourceStop(voice.source);
                alSourcei(voice.source, AL_BUFFER, 0);
                alDeleteSources(1, &voice.source);
            }
            if (!voice.buffers.empty()) {
                alDeleteBuffers(static_cast<ALsizei>(voice.buffers.size()), voice.buffers.data());
            }
        }
        for (const auto& [key, cached] : buffers_) {
            alDeleteBuffers(1, &cached.buffer);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    std::string name() const override { return name_; }

    AudioDeviceTiming timing() const override {
        AudioDeviceTiming timing{sampleRate_, updateFrames_, 0.0};
        if (getInteger64_ != nullptr && !loopback_) {
            ALCint64SOFT latency = 0;
            getInteger64_(device_, ALC_DEVICE_LATENCY_SOFT, 1, &latency);
            timing.latencySeconds = static_cast<double>(latency) / 1e9;
        }
        return timing;
    }

    bool connected() override {
        if (!hasDisconnect_) {
            return true;
        }
        ALCint value = ALC_TRUE;
        alcGetIntegerv(device_, ALC_CONNECTED, 1, &value);
        return value == ALC_TRUE;
    }

    VoiceId CreateVoice() override {
        MakeCurrent();
        for (std::size_t i = 0; i < voices_.size(); ++i) {
            if (!voices_[i].inUse) {
                voices_[i].inUse = true;
                return static_cast<VoiceId>(i + 1);
            }
        }
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || source == 0) {
            return 0;
        }
        alSourcef(source, AL_MAX_GAIN, kMaxGain);
        if (resampler_) {
            alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, *resampler_);
        }
        Voice& voice = voices_.emplace_back();
        voice.source = source;
        voice.inUse = true;
        return static_cast<VoiceId>(voices_.size());
    }

    void DestroyVoice(VoiceId id) override {
        Voice* voice = Find(id);
        if (voice == nullptr) {
            return;
        }
        MakeCurrent();
        if (IsFinished(*voice)) {
            Release(*voice);
            return;
        }
        if (voice->paused) {
            HardStop(*voice);
            Release(*voice);
            return;
        }
        StopVoice(*voice);
        voice->releasing = true;
    }

    void Play(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceParams& params,
              double offsetSeconds) override {
        Voice* voice = Find(id);
        if (voice == nullptr || voice->releasing) {
            return;
        }
        MakeCurrent();
        HardStop(*voice);
        if (!clip || clip->frameCount() == 0) {
            return;
        }
        voice->params = params;
        voice->spatial = params.spatial && clip->channels() == 1;
        voice->flatStereo = !voice->spatial && clip->channels() == 1;
        voice->paused = false;
        const auto offsetFrames = static_cast<std::size_t>(
            std::clamp(offsetSeconds, 0.0, static_cast<double>(clip->length())) * clip->sampleRate());
        const ALuint source = voice->source;
        alSourcef(source, AL_GAIN, 0.0f);
        ApplyParams(*voice, false);
        if (clip->streamed()) {
            try {
                voice->stream = AudioClip::OpenStream(clip);
                Skip(*voice->stream, offsetFrames);
            } catch (const AudioFileError& error) {
                log::Error(fmt::format("{}; the sound does not play", error.what()));
                voice->stream.reset();
                return;
            }
            voice->clip = std::move(clip);
            voice->streamEnded = false;
            alSourcei(source, AL_LOOPING, AL_FALSE);
            if (voice->buffers.empty()) {
                voice->buffers.resize(kStreamBuffers);
                alGenBuffers(kStreamBuffers, voice->buffers.data());
                voice->freeBuffers = voice->buffers;
            }
            Refill(*voice);
        } else {
            const ALuint buffer = BufferFor(clip, voice->flatStereo);
            if (buffer == 0) {
                return;
            }
            voice->clip = std::move(clip);
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
            alSourcei(source, AL_LOOPING, voice->params.loop ? AL_TRUE : AL_FALSE);
            alSourcei(source, AL_SAMPLE_OFFSET,
                      static_cast<ALint>(std::min(offsetFrames, voice->clip->frameCount() - 1)));
        }
        alSourcePlay(source);
        StartFade(*voice, Fade::In);
    }

    void Set(VoiceId id, const VoiceParams& params) override {
        Voice* voice = Find(id);
        if (voice == nullptr || !voice->clip) {
            return;
        }
        MakeCurrent();
        // Only what changed: every change makes the mixer work out the voice again.
        const VoiceParams old = std::exchange(voice->params, params);
        const ALuint source = voice->source;
        if (params.pitch != old.pitch) {
            alSourcef(source, AL_PITCH, std::clamp(params.pitch, 0.01f, 10.0f));
        }
        if (params.gain != old.gain && voice->fade == Fade::None && !voice->paused) {
            alSourcef(source, AL_GAIN, std::max(0.0f, params.gain));
            gainMoved_ = true;
        }
        if (voice->spatial && (params.position != old.position || params.minDistance != old.minDistance ||
                               params.maxDistance != old.maxDistance)) {
            ApplyParams(*voice, false);
        }
        if (params.loop != old.loop && !voice->clip->streamed()) {
            alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
        }
    }

    void Stop(VoiceId id) override {
        if (Voice* voice = Find(id)) {
            MakeCurrent();
            StopVoice(*voice);
        }
    }

    void Pause(VoiceId id) override {
        Voice* voice = Find(id);
        if (voice == nullptr || !voice->clip || voice->paused || voice->fade == Fade::OutStop) {
            return;
        }
        MakeCurrent();
        voice->paused = true;
        if (voice->fade == Fade::None && State(*voice) == AL_PLAYING) {
            alSourcef(voice->source, AL_GAIN, 0.0f);
            StartFade(*voice, Fade::OutPause);
        } else {
            // Not heard yet: nothing to fade.
            alSourcePause(voice->source);
            voice->fade = Fade::None;
        }
    }

    void Resume(VoiceId id) override {
        Voice* voice = Find(id);
        if (voice == nullptr || !voice->paused) {
            return;
        }
        MakeCurrent();
        voice->paused = false;
        if (voice->fade == Fade::OutPause) {
            voice->fade = Fade::None;
            alSourcef(voice->source, AL_GAIN, std::max(0.0f, voice->params.gain));
            gainMoved_ = true;
        } else if (State(*voice) == AL_PAUSED) {
            alSourcef(voice->source, AL_GAIN, 0.0f);
            alSourcePlay(voice->source);
            StartFade(*voice, Fade::In);
        }
    }

    bool finished(VoiceId id) override {
        Voice* voice = Find(id);
        if (voice == nullptr) {
            return true;
        }
        MakeCurrent();
        return IsFinished(*voice);
    }

    void SetListener(Vector3 position, Vector3 forward, Vector3 up) override {
        MakeCurrent();
        const auto p = ToAl(position);
        const auto f = ToAl(forward);
        const auto u = ToAl(up);
        alListener3f(AL_POSITION, p[0], p[1], p[2]);
        const ALfloat orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void Update() override {
        MakeCurrent();
        FillStreams();
        AdvanceFades();
        PurgeBuffers();
    }

    void PauseOutput(bool paused) override {
        if (paused == outputPaused_) {
            return;
        }
        outputPaused_ = paused;
        MakeCurrent();
        if (!paused) {
            if (resumeDevice_ != nullptr) {
                resumeDevice_(device_);
            }
            alListenerf(AL_GAIN, 1.0f);
            gainMoved_ = true;
            return;
        }
        // The whole mix fades out over the next mixing step, which the output device is let to play
        // before it stops mixing: no click, and every stream and voice stays where it was.
        alListenerf(AL_GAIN, 0.0f);
        gainMoved_ = true;
        if (pauseDevice_ == nullptr) {
            return;
        }
        const std::int64_t from = MixedFrames();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
        while (MixedFrames() - from < 2 * static_cast<std::int64_t>(updateFrames_) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pauseDevice_(device_);
    }

protected:
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context_) {
            alcMakeContextCurrent(context_);
        }
    }

    // Frames mixed so far; the loopback device counts what it rendered.
    std::int64_t MixedFrames() const {
        if (loopback_) {
            return rendered_;
        }
        if (getInteger64_ != nullptr) {
            ALCint64SOFT clock = 0;
            getInteger64_(device_, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
            return static_cast<std::int64_t>(static_cast<double>(clock) * sampleRate_ / 1e9);
        }
        const std::chrono::duration<double> since = std::chrono::steady_clock::now() - opened_;
        return static_cast<std::int64_t>(since.count() * sampleRate_);
    }

    bool FadesPending() const {
        return std::any_of(voices_.begin(), voices_.end(),
                           [](const Voice& voice) { return voice.inUse && voice.fade != Fade::None; });
    }

    void FillStreams() {
        for (Voice& voice : voices_) {
            if (voice.inUse && voice.stream) {
                Refill(voice);
            }
        }
    }

    // Completes the fades whose step has been mixed, and frees released voices that fell silent.
    void AdvanceFades() {
        const std::int64_t now = MixedFrames();
        // The loopback device mixes a step per render call; an output device may be in the middle
        // of one, so two must pass.
        const std::int64_t needed = loopback_ ? 1 : 2 * static_cast<std::int64_t>(updateFrames_);
        for (Voice& voice : voices_) {
            if (!voice.inUse) {
                continue;
            }
            if (voice.fade != Fade::None && now - voice.fadeMark >= needed) {
                const Fade fade = voice.fade;
                voice.fade = Fade::None;
                if (fade == Fade::In) {
                    alSourcef(voice.source, AL_GAIN, std::max(0.0f, voice.params.gain));
                    gainMoved_ = true;
                } else if (fade == Fade::OutStop) {
                    HardStop(voice);
                } else {
                    alSourcePause(voice.source);
                }
            }
            if (voice.releasing && IsFinished(voice)) {
                Release(voice);
            }
        }
    }

    std::int64_t rendered_ = 0;
    // A gain was changed since the last mixing step: OpenAL ramps it over the next piece it mixes.
    bool gainMoved_ = false;
    ALCdevice* device_;

private:
    Voice* Find(VoiceId id) {
        if (id == 0 || id > voices_.size() || !voices_[id - 1].inUse) {
            return nullptr;
        }
        return &voices_[id - 1];
    }

    ALint State(const Voice& voice) const {
        ALint state = AL_INITIAL;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        return state;
    }

    bool IsFinished(const Voice& voice) const {
        if (!voice.clip) {
            return true;
        }
        if (voice.paused || voice.fade == Fade::OutPause) {
            return false;
        }
        const ALint state = State(voice);
        if (state == AL_PLAYING || state == AL_PAUSED) {
            return false;
        }
        // A stream that ran dry is restarted by the next refill; it is done only at its end.
        return !voice.stream || voice.streamEnded;
    }

    void StartFade(Voice& voice, Fade fade) {
        voice.fade = fade;
        voice.fadeMark = MixedFrames();
    }

    void StopVoice(Voice& voice) {
        if (!voice.clip || voice.fade == Fade::OutStop) {
            return;
        }
        if (voice.fade == Fade::None && !voice.paused && State(voice) == AL_PLAYING) {
            alSourcef(voice.source, AL_GAIN, 0.0f);
            StartFade(voice, Fade::OutStop);
            return;
        }
        // Silent already (paused, not heard yet, or ended): stop at once.
        HardStop(voice);
    }

    // Stops at once and lets go of the clip; only for a voice that is silent.
    void HardStop(Voice& voice) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);  // also empties a stream's queue
        voice.freeBuffers = voice.buffers;
        voice.stream.reset();
        voice.streamEnded = false;
        voice.clip.reset();
        voice.fade = Fade::None;
        voice.paused = false;
    }

    void Release(Voice& voice) {
        HardStop(voice);
        voice.inUse = false;
        voice.releasing = false;
        voice.params = {};
    }

    void ApplyParams(const Voice& voice, bool withGain) {
        const ALuint source = voice.source;
        const VoiceParams& params = voice.params;
        alSourcef(source, AL_PITCH, std::clamp(params.pitch, 0.01f, 10.0f));
        if (withGain) {
            alSourcef(source, AL_GAIN, std::max(0.0f, params.gain));
        }
        if (voice.spatial) {
            const auto p = ToAl(params.position);
            alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
            alSource3f(source, AL_POSITION, p[0], p[1], p[2]);
            alSourcef(source, AL_REFERENCE_DISTANCE, std::max(0.01f, params.minDistance));
            alSourcef(source, AL_MAX_DISTANCE, std::max(params.minDistance, params.maxDistance));
            alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_FALSE);
        } else {
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
    }

    static void Skip(AudioStream& stream, std::size_t frames) {
        std::vector<float> scratch(std::min<std::size_t>(frames, kStreamFrames) *
                                   static_cast<std::size_t>(stream.channels()));
        while (frames > 0) {
            const std::size_t want = std::min(frames, kStreamFrames);
            const std::size_t got = stream.Read(
                std::span<float>(scratch.data(), want * static_cast<std::size_t>(stream.channels())));
            if (got == 0) {
                return;
            }
            frames -= got;
        }
    }

    // Decodes `frames` of the voice's stream into scratch_, rewinding a looping stream at its end.
    std::size_t ReadStream(Voice& voice, std::size_t frames) {
        AudioStream& stream = *voice.stream;
        const auto channels = static_cast<std::size_t>(stream.channels());
        scratch_.resize(frames * channels);
        std::size_t got = 0;
        bool rewound = false;
        while (got < frames) {
            const std::size_t n =
                stream.Read(std::span<float>(scratch_.data() + got * channels, (frames - got) * channels));
            got += n;
            if (n > 0) {
                rewound = false;
                continue;
            }
            if (!voice.params.loop || rewound) {
                voice.streamEnded = true;
                break;
            }
            stream.Rewind();
            rewound = true;
        }
        return got;
    }

    void Refill(Voice& voice) {
        const ALuint source = voice.source;
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            voice.freeBuffers.push_back(buffer);
        }
        while (!voice.streamEnded && !voice.freeBuffers.empty()) {
            std::size_t frames = 0;
            try {
                frames = ReadStream(voice, kStreamFrames);
            } catch (const AudioFileError& error) {
                log::Error(fmt::format("{}; the sound stops", error.what()));
                voice.streamEnded = true;
            }
            if (frames == 0) {
                break;
            }
            const int channels = voice.stream->channels();
            const float* data = scratch_.data();
            if (voice.flatStereo) {
                expanded_.resize(frames * 2);
                for (std::size_t f = 0; f < frames; ++f) {
                    expanded_[2 * f] = expanded_[2 * f + 1] = scratch_[f];
                }
                data = expanded_.data();
            }
            const bool stereo = channels == 2 || voice.flatStereo;
            const ALuint buffer = voice.freeBuffers.back();
            voice.freeBuffers.pop_back();
            alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data,
                         static_cast<ALsizei>(frames * (stereo ? 2u : 1u) * sizeof(float)),
                         voice.stream->sampleRate());
            alSourceQueueBuffers(source, 1, &buffer);
        }
        // A stream that ran dry (a stall longer than its queue) picks up again.
        ALint queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (queued > 0 && !voice.paused && voice.fade != Fade::OutStop && State(voice) == AL_STOPPED &&
            !voice.streamEnded) {
            alSourcePlay(source);
        }
    }

    // The OpenAL buffer holding a clip in memory, made on first use and shared by every voice; a mono
    // clip played flat gets a stereo copy.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip, bool asStereo) {
        const auto key = std::make_pair(clip.get(), asStereo);
        if (const auto found = buffers_.find(key); found != buffers_.end()) {
            if (!found->second.clip.expired()) {
                return found->second.buffer;
            }
            alDeleteBuffers(1, &found->second.buffer);
            buffers_.erase(found);
        }
        const std::vector<float>* samples = &clip->samples();
        if (asStereo) {
            expanded_.resize(samples->size() * 2);
            for (std::size_t i = 0; i < samples->size(); ++i) {
                expanded_[2 * i] = expanded_[2 * i + 1] = (*samples)[i];
            }
            samples = &expanded_;
        }
        const bool stereo = asStereo || clip->channels() == 2;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, samples->data(),
                     static_cast<ALsizei>(samples->size() * sizeof(float)), clip->sampleRate());
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            log::Error(fmt::format("audio clip \"{}\": OpenAL cannot hold it ({})", clip->name(),
                                   alGetString(error)));
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers_[key] = CachedBuffer{clip, buffer};
        return buffer;
    }

    // Buffers of clips nobody holds any more; no voice plays them, as a voice holds its clip.
    void PurgeBuffers() {
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
    }

    ALCcontext* context_;
    bool loopback_;
    std::string name_;
    LPALCGETINTEGER64VSOFT getInteger64_ = nullptr;
    bool hasDisconnect_ = false;
    LPALCDEVICEPAUSESOFT pauseDevice_ = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice_ = nullptr;
    bool outputPaused_ = false;
    std::optional<ALint> resampler_;
    int sampleRate_ = 0;
    int updateFrames_ = 0;
    std::chrono::steady_clock::time_point opened_;
    std::vector<Voice> voices_;
    std::map<std::pair<const AudioClip*, bool>, CachedBuffer> buffers_;
    std::vector<float> scratch_;
    std::vector<float> expanded_;
};

class OutputDevice final : public Device<AudioDevice> {
public:
    using Device::Device;
};

class LoopbackDevice final : public Device<LoopbackAudioDevice> {
public:
    LoopbackDevice(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
        : Device(device, context, true, "OpenAL Soft loopback"), render_(render) {}

    void Render(std::span<float> out) override {
        MakeCurrent();
        const std::size_t frames = out.size() / kChannels;
        for (std::size_t done = 0; done < frames;) {
            // A fade waits for one mixing step and a changed gain is ramped over the next, as on the
            // output device; otherwise larger pieces mix far cheaper, still short enough that a
            // stream at three times its pitch never runs dry.
            const bool ramping = gainMoved_ || FadesPending();
            const std::size_t step =
                std::min<std::size_t>(frames - done, ramping ? kMixStepFrames : kMaxRenderFrames);
            FillStreams();
            render_(device_, out.data() + done * kChannels, static_cast<ALCsizei>(step));
            gainMoved_ = false;
            rendered_ += static_cast<std::int64_t>(step);
            done += step;
            AdvanceFades();
        }
    }

private:
    LPALCRENDERSAMPLESSOFT render_;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenOutputDevice() {
    const bool configured = PrepareLibrary();
    ALCdevice* device = nullptr;
    {
        const QuietAlsa quiet;
        device = alcOpenDevice(nullptr);
    }
    if (device == nullptr) {
        log::Warning("No audio output device: the game runs silent");
        return nullptr;
    }
    // OpenAL Soft 1.19 ignores ALC_REFRESH (its configuration sets the step); later versions take it.
    const ALCint attributes[] = {ALC_FREQUENCY, kOutputSampleRate, ALC_REFRESH,
                                 (kOutputSampleRate + kMixStepFrames - 1) / kMixStepFrames, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        log::Warning("The audio output device cannot mix: the game runs silent");
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    auto output =
        std::make_unique<OutputDevice>(device, context, false, name != nullptr ? name : "OpenAL Soft");
    if (!configured) {
        log::Warning(
            fmt::format("Audio/alsoft.conf is not in the data folder: OpenAL Soft mixes with its own "
                        "buffer ({:.0f} ms)",
                        output->timing().latencySeconds * 1000.0));
    }
    return output;
}

std::unique_ptr<LoopbackAudioDevice> OpenLoopbackDevice(int sampleRate) {
    PrepareLibrary();
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        throw std::runtime_error("this OpenAL library has no loopback device (ALC_SOFT_loopback)");
    }
    const auto open = AlcFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    const auto render = AlcFunction<LPALCRENDERSAMPLESSOFT>(nullptr, "alcRenderSamplesSOFT");
    ALCdevice* device = open != nullptr ? open(nullptr) : nullptr;
    if (device == nullptr || render == nullptr) {
        throw std::runtime_error("the OpenAL loopback device cannot be opened");
    }
    // No limiter and no HRTF: what is mixed is what a test measures.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        throw std::runtime_error(fmt::format("the OpenAL loopback device cannot mix at {} Hz", sampleRate));
    }
    return std::make_unique<LoopbackDevice>(device, context, render);
}

}  // namespace engine::openal
