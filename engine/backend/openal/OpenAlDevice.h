#pragma once

#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine::openal {

// The audio devices on OpenAL Soft. This folder is the only place that includes OpenAL's headers.
//
// OpenAL Soft 1.19 takes its mixing step and buffer only from its configuration file, read once per
// process before the first device opens: unless ALSOFT_CONF is set, the data folder's
// Audio/alsoft.conf is used (48 kHz, 3 steps of 256 frames: 16 ms). Later versions also take the
// ALC_REFRESH asked for here. Main thread only.

constexpr int kOutputSampleRate = 48000;
// The loopback device mixes in steps of this many frames, as the output device does, so fades and
// gain changes take the same time on both.
constexpr int kMixStepFrames = 256;

// The system's default output. Without one (no sound card, no sound server) it logs one line and
// returns null: the game runs silent.
std::unique_ptr<AudioDevice> OpenOutputDevice();

// A device that mixes into memory (ALC_SOFT_loopback), stereo floats. Throws std::runtime_error
// when the OpenAL library has no loopback device.
std::unique_ptr<LoopbackAudioDevice> OpenLoopbackDevice(int sampleRate = kOutputSampleRate);

}  // namespace engine::openal
