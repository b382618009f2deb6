/*
 * Composes two looping stereo tracks from formulas. The voices give the value of a note at a time
 * since its start, and Loop mixes them into two circular buffers, so a note begun near the end
 * sounds on at the beginning. When the notes are in, Master filters both channels, levels them
 * together and interleaves them into a Sound. The length of a track comes only from its tempo and
 * its number of bars.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/soundgen/Dsp.h"
#include "tools/soundgen/Sounds.h"

namespace soundgen {

namespace {

// Equal temperament with note 69 at 440 Hz; 12 notes lower halves the frequency, so 57 gives 220.
double Hz(int midiNote) {
    return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0);
}

// A stereo loop being mixed: every note is added circularly, so tails run on into the start.
struct Loop {
    // The right buffer takes its size from the left, which relies on left being declared before
    // right.
    explicit Loop(double seconds) : left(Samples(seconds), 0.0), right(left.size(), 0.0) {}

    // pan: -1 left ... 1 right, equal power.
    template <class F>
    void Add(double start, double length, double pan, double gain, F&& voice) {
        // Maps the pan to a quarter circle, where the squares of the two gains sum to the square
        // of the gain. In the middle both sides get about 0.707 of it; at -1 the left gets all.
        const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
        const double l = gain * std::cos(angle);
        const double r = gain * std::sin(angle);
        std::vector<double> mono;
        mono.reserve(Samples(length) + 1);
        // The voice runs once per sample, for the left side, and its values are kept. The right
        // side replays them, which works because the same start, length and buffer size make
        // AddCircular visit the same samples in the same order.
        AddCircular(left, start, length, [&](double t) {
            const double v = voice(t);
            mono.push_back(v);
            return l * v;
        });
        std::size_t i = 0;
        AddCircular(right, start, length, [&](double) { return r * mono[i++]; });
    }

    std::vector<double> left;
    std::vector<double> right;
};

double Envelope(double t, double length, double attack, double release) {
    // The lowest of full level, rise and fall wins, so a short note may never reach 1. With length
    // 1, attack 0.25 and release 0.6, the level is 0.5 at t = 0.125 and again at t = 0.7.
    return std::min({1.0, t / attack, std::max(0.0, (length - t) / release)});
}

// A soft pad: detuned harmonics, slow in and out.
double Pad(int note, double length, double t, double detune) {
    const double f = Hz(note) * detune;
    double sum = 0.0;
    for (int k = 1; k <= 6; ++k) {
        // The divisor is 1 for the fundamental and 3.1 for the second harmonic, so the upper ones
        // fall away quickly and the sound stays soft.
        sum += std::sin(kTau * f * k * t) / (k * k * 0.7 + 0.3);
    }
    return Envelope(t, length, 0.25, 0.6) * sum;
}

double Bass(int note, double length, double t) {
    const double f = Hz(note);
    const double body =
        std::sin(kTau * f * t) + 0.35 * std::sin(kTau * 2 * f * t) + 0.12 * std::sin(kTau * 3 * f * t);
    // The middle factor sinks from 1 towards 0.65, which stresses the start of the note.
    return Envelope(t, length, 0.004, 0.04) * (0.65 + 0.35 * std::exp(-t / 0.12)) * body;
}

double Pluck(int note, double t) {
    const double f = Hz(note);
    double sum = 0.0;
    for (int k = 1; k <= 5; ++k) {
        // Higher harmonics die sooner, at a rate of 6 per second for the first and 18 for the
        // fifth, so the note begins bright and turns mellow.
        sum += std::exp(-t * (3.0 + 3.0 * k)) * std::sin(kTau * f * k * t) / k;
    }
    return std::min(1.0, t / 0.002) * sum;
}

double Stab(int note, double length, double t) {
    const double f = Hz(note);
    double sum = 0.0;
    // Up to the sixth harmonic: the seventh is a flat seventh, out of the key on most chords.
    for (int k = 1; k <= 6; ++k) {
        sum += std::sin(kTau * f * k * t) / k;
    }
    return Envelope(t, length, 0.003, 0.05) * std::exp(-t / 0.2) * sum;
}

double Kick(double t) {
    // The frequency term drops from 120 towards 45 within a fraction of a second, which gives the
    // thump.
    const double f = 45.0 + 75.0 * std::exp(-t / 0.03);
    return std::exp(-t / 0.22) * std::sin(kTau * f * t);
}

struct Drums {
    explicit Drums(std::uint64_t seed) {
        // Both noises come from one generator, the hat first, so changing the hat's length would
        // change the snare as well. They are made once, and hits of the same drum share the same
        // noise.
        Noise random(seed);
        hat.resize(Samples(0.08));
        snare.resize(Samples(0.2));
        for (double& s : hat) {
            s = random.White();
        }
        for (double& s : snare) {
            s = random.White();
        }
        Biquad::HighPass(7000.0, 0.707).InPlace(hat);
        Biquad::BandPass(1900.0, 0.8).InPlace(snare);
    }
    // Rounding can reach one past the end: the hat has 3528 samples, and a time just short of 0.08
    // s rounds to 3528, so the index is held at the last one.
    double Hat(double t) const { return hat[std::min(hat.size() - 1, Samples(t))] * std::exp(-t / 0.025); }
    double Snare(double t) const {
        return snare[std::min(snare.size() - 1, Samples(t))] * std::exp(-t / 0.09) +
               0.5 * std::exp(-t / 0.04) * std::sin(kTau * Hz(55) * t);
    }
    std::vector<double> hat;
    std::vector<double> snare;
};

Sound Master(std::string name, Loop& loop, double cutoff) {
    // The filters run as loops, or their settling would be heard as a jump at the seam. They
    // change the level, so the peak is measured after them.
    for (auto* channel : {&loop.left, &loop.right}) {
        Biquad::LowPass(cutoff, 0.707).LoopInPlace(*channel);
        Biquad::HighPass(30.0, 0.707).LoopInPlace(*channel);
    }
    // One peak for both channels keeps the balance between left and right.
    double peak = 0.0;
    for (std::size_t i = 0; i < loop.left.size(); ++i) {
        peak = std::max({peak, std::abs(loop.left[i]), std::abs(loop.right[i])});
    }
    Sound sound{std::move(name), 2, {}, true, true};
    sound.samples.reserve(loop.left.size() * 2);
    for (std::size_t i = 0; i < loop.left.size(); ++i) {
        // Left and right alternate. The loudest sample comes out at exactly 0.85, and one at half
        // the peak at about 0.55 rather than 0.425, so the soft clip lifts the quieter parts.
        sound.samples.push_back(
            static_cast<float>(0.85 * Saturate(1.2 * loop.left[i] / peak) / std::tanh(1.2)));
        sound.samples.push_back(
            static_cast<float>(0.85 * Saturate(1.2 * loop.right[i] / peak) / std::tanh(1.2)));
    }
    return sound;
}

}  // namespace

MusicInfo MenuMusicInfo() {
    return {96.0, 4, 0, false};
}
MusicInfo RaceMusicInfo() {
    return {128.0, 4, 9, true};
}

Sound MenuMusic() {
    // C major, relaxed: C - Am - F - G, a bar each; pad, walking bass, a plucked arpeggio, soft drums.
    const MusicInfo info = MenuMusicInfo();
    const double beat = 60.0 / info.bpm;
    const double bar = 4 * beat;
    // At 96 beats a minute a beat lasts 0.625 s and a bar 2.5 s, so four bars make 10 s. The
    // chords and roots are indexed by bar, so the number of bars must not exceed their four
    // entries.
    Loop loop(info.bars * bar);
    const std::array<std::array<int, 3>, 4> chords = {
        {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    const std::array<int, 4> roots = {36, 33, 29, 31};
    Drums drums(101);
    for (int b = 0; b < info.bars; ++b) {
        const double at = b * bar;
        for (const int note : chords[static_cast<std::size_t>(b)]) {
            // The pad outlasts its bar by 0.6 s, which is also its release time, so it fades just
            // as the next chord swells; the last bar's pad fades over the first. The two copies,
            // tuned slightly apart and panned to opposite sides, widen the sound.
            loop.Add(at, bar + 0.6, -0.5, 0.10, [&](double t) { return Pad(note, bar + 0.6, t, 0.997); });
            loop.Add(at, bar + 0.6, 0.5, 0.10, [&](double t) { return Pad(note, bar + 0.6, t, 1.003); });
        }
        const int root = roots[static_cast<std::size_t>(b)];
        // Start and length in beats. The same length goes to the mixer and to the voice, so the
        // envelope reaches zero where the note is cut.
        const double bassRhythm[][2] = {{0.0, 1.4}, {1.5, 0.45}, {2.0, 1.0}, {3.0, 0.9}};
        const int bassNotes[] = {root, root + 12, root + 7, root + 12};
        for (int i = 0; i < 4; ++i) {
            loop.Add(at + bassRhythm[i][0] * beat, bassRhythm[i][1] * beat, 0.0, 0.32,
                     [&](double t) { return Bass(bassNotes[i], bassRhythm[i][1] * beat, t); });
        }
        const int arpeggio[] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int i = 0; i < 8; ++i) {
            // The pattern picks notes of the bar's chord, an octave up: the first bar plays 72,
            // 76, 79, 76, 72, 79, 76, 79.
            const int note = chords[static_cast<std::size_t>(b)][static_cast<std::size_t>(arpeggio[i])] + 12;
            loop.Add(at + i * beat / 2, 0.9, -0.25, 0.16, [&](double t) { return Pluck(note, t); });
        }
        for (int i = 0; i < 4; ++i) {
            if (i % 2 == 0) {
                loop.Add(at + i * beat, 0.5, 0.0, 0.35, Kick);
            }
            loop.Add(at + (i + 0.5) * beat, 0.08, 0.3, 0.05, [&](double t) { return drums.Hat(t); });
        }
    }
    return Master("music_menu", loop, 9000.0);
}

Sound RaceMusic() {
    // A minor, driving: Am - F - C - G; sixteenth bass, four on the floor, off-beat stabs, a riff.
    const MusicInfo info = RaceMusicInfo();
    const double beat = 60.0 / info.bpm;
    const double bar = 4 * beat;
    Loop loop(info.bars * bar);
    const std::array<std::array<int, 3>, 4> chords = {
        {{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}};
    const std::array<int, 4> roots = {33, 29, 36, 31};
    const std::array<int, 8> riff = {69, 72, 76, 74, 72, 69, 67, 69};
    Drums drums(202);
    for (int b = 0; b < info.bars; ++b) {
        const double at = b * bar;
        const int root = roots[static_cast<std::size_t>(b)];
        for (int i = 0; i < 16; ++i) {
            // The third of each four sixteenths jumps an octave: root 33 gives 33, 33, 45, 33.
            const int note = root + (i % 4 == 2 ? 12 : 0);
            // Sounding for nine tenths of its step leaves a short gap, so repeated notes stay
            // separate.
            loop.Add(at + i * beat / 4, beat / 4 * 0.9, 0.0, 0.30,
                     [&](double t) { return Bass(note, beat / 4 * 0.9, t); });
            loop.Add(at + i * beat / 4, 0.08, i % 2 == 0 ? 0.35 : -0.35, i % 4 == 2 ? 0.07 : 0.04,
                     [&](double t) { return drums.Hat(t); });
        }
        for (int i = 0; i < 4; ++i) {
            loop.Add(at + i * beat, 0.5, 0.0, 0.45, Kick);
            // The snare falls on the second and fourth beats, together with the kick.
            if (i % 2 == 1) {
                loop.Add(at + i * beat, 0.2, 0.1, 0.28, [&](double t) { return drums.Snare(t); });
            }
            for (const int note : chords[static_cast<std::size_t>(b)]) {
                loop.Add(at + (i + 0.5) * beat, beat * 0.45, -0.4, 0.06,
                         [&](double t) { return Stab(note, beat * 0.45, t); });
            }
        }
        // The riff plays in the first and third bars and rests in the others; its eight half-beat
        // steps fill a bar.
        if (b % 2 == 0) {
            for (int i = 0; i < 8; ++i) {
                const int note = riff[static_cast<std::size_t>(i)];
                loop.Add(at + i * beat / 2, 0.35, 0.4, 0.10, [&](double t) { return Pluck(note + 12, t); });
            }
        }
    }
    return Master("music_race", loop, 10000.0);
}

}  // namespace soundgen
