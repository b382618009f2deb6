#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The game's sounds, synthesised: every clip is made here from oscillators, noise and filters, so
// the build needs no recorded audio. Each function makes the same samples on every run.
namespace soundgen {

struct Sound {
    std::string name;  // the clip's name and its file's stem
    int channels = 1;
    std::vector<float> samples;  // interleaved, at kRate
    bool loop = false;           // its end runs seamlessly into its start
    bool music = false;          // written as Ogg Vorbis, streamed by the game
};

// One class of car engine: its cylinders, the revolutions per minute the loop is recorded at (the
// game's engine pitch 1; it plays at 0.6 ... 3 of it) and its timbre.
struct EngineClass {
    std::string name;
    int cylinders = 8;
    double rpm = 2000.0;
    std::vector<double> formants;  // resonances of the exhaust pulse, Hz
    double decay = 0.006;          // of the pulse's lowest resonance, seconds
    double unevenness = 0.2;       // pulse to pulse differences between cylinders: the burble
    double rasp = 0.2;             // combustion noise in each pulse
    double brightness = 3000.0;    // low-pass of the whole, Hz
};

std::vector<EngineClass> EngineClasses();
// The firing frequency of a class's loop (cylinders / 2 per revolution, fitted to whole cycles of the
// loop): the fundamental of its harmonic series.
double FiringFrequency(const EngineClass& engine);

Sound EngineLoop(const EngineClass& engine);
// The engine bouncing off its rev limiter: high revs cut by ignition stutter.
Sound RedZoneLoop();
Sound Launch();
Sound Shift();
Sound BadShift();
Sound NitroStart();
Sound NitroLoop();
// The countdown: 3, 2, 1 short beeps, 0 the long "GO".
Sound CountdownBeep(int count);
Sound ButtonClick();
Sound GiftBoxOpen();
Sound CarouselSwipe();

// A music loop: whole bars at a tempo, in a key.
struct MusicInfo {
    double bpm;
    int bars;
    int tonic;  // pitch class, C = 0
    bool minor;
};
MusicInfo MenuMusicInfo();
MusicInfo RaceMusicInfo();
Sound MenuMusic();
Sound RaceMusic();

std::vector<Sound> AllSounds();
// Writes every sound into `folder` as <name>.wav, music as <name>.ogg; returns the files written.
std::vector<std::filesystem::path> WriteAll(const std::filesystem::path& folder);

}  // namespace soundgen
