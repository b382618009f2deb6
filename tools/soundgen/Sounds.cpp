#include "tools/soundgen/Sounds.h"

#include <algorithm>
#include <cmath>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

namespace {

Sound Mono(std::string name, const std::vector<double>& samples, bool loop) {
    Sound sound{std::move(name), 1, {}, loop, false};
    sound.samples.reserve(samples.size());
    for (const double s : samples) {
        sound.samples.push_back(static_cast<float>(s));
    }
    return sound;
}

// One exhaust pulse: a few damped resonances struck at once, with a burst of combustion noise.
// Higher resonances ring shorter.
double Pulse(const EngineClass& engine, double t, double noise) {
    double sum = 0.0;
    for (std::size_t j = 0; j < engine.formants.size(); ++j) {
        const double decay = engine.decay / (1.0 + 0.8 * static_cast<double>(j));
        const double amplitude = 1.0 / (1.0 + 0.6 * static_cast<double>(j));
        sum += amplitude * std::exp(-t / decay) * std::sin(kTau * engine.formants[j] * t);
    }
    const double attack = std::min(1.0, t / 0.0004);
    return attack * (sum + engine.rasp * noise * std::exp(-t / 0.0015));
}

// Whole firing cycles (every cylinder once) in a loop of `seconds` at `rpm`: the loop repeats exactly.
struct Firing {
    std::size_t length;
    int firings;
    double frequency;
};
Firing FitFirings(const EngineClass& engine, double rpm, double seconds) {
    const std::size_t length = Samples(seconds);
    const double wanted = rpm / 60.0 * engine.cylinders / 2.0;
    const int cycles =
        std::max(1, static_cast<int>(std::lround(Seconds(length) * wanted / engine.cylinders)));
    const int firings = cycles * engine.cylinders;
    return {length, firings, firings / Seconds(length)};
}

// The engine's pulse train, circular over the loop; `fires(k, t)` may skip a firing.
template <class Skip>
std::vector<double> PulseTrain(const EngineClass& engine, const Firing& firing, std::uint64_t seed,
                               Skip&& skip) {
    std::vector<double> buffer(firing.length, 0.0);
    Noise random(seed);
    // Each cylinder's own strength and timing, fixed for the engine: the uneven beat of a real one.
    std::vector<double> strength(static_cast<std::size_t>(engine.cylinders));
    std::vector<double> shift(strength.size());
    for (std::size_t c = 0; c < strength.size(); ++c) {
        strength[c] = 1.0 + engine.unevenness * random.White();
        shift[c] = 0.08 * engine.unevenness * random.White() / firing.frequency;
    }
    const double pulseLength = 6.0 * engine.decay + 0.01;
    for (int k = 0; k < firing.firings; ++k) {
        const auto cylinder = static_cast<std::size_t>(k % engine.cylinders);
        const double start = k / firing.frequency + shift[cylinder];
        if (skip(k, start)) {
            continue;
        }
        const double gain = strength[cylinder] * (1.0 + 0.06 * random.White());
        Noise burst(seed * 7919 + static_cast<std::uint64_t>(k));
        AddCircular(buffer, start, pulseLength,
                    [&](double t) { return gain * Pulse(engine, t, burst.White()); });
    }
    return buffer;
}

// Intake and mechanical noise, band-limited and pulsing with the firing, circular over the loop.
void AddBreath(std::vector<double>& buffer, double frequency, double amount, std::uint64_t seed) {
    Noise random(seed);
    std::vector<double> breath(buffer.size());
    for (double& s : breath) {
        s = random.White();
    }
    Biquad::BandPass(1800.0, 0.7).LoopInPlace(breath);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double phase = std::fmod(Seconds(i) * frequency, 1.0);
        buffer[i] += amount * breath[i] * (0.55 + 0.45 * std::cos(kTau * phase));
    }
}

void Finish(std::vector<double>& buffer, double brightness, double drive, double peak, bool loop) {
    auto lowPass = Biquad::LowPass(brightness, 0.707);
    auto dc = Biquad::HighPass(25.0, 0.707);
    if (loop) {
        lowPass.LoopInPlace(buffer);
        dc.LoopInPlace(buffer);
    } else {
        lowPass.InPlace(buffer);
        dc.InPlace(buffer);
    }
    Normalize(buffer, 1.0);
    for (double& s : buffer) {
        s = Saturate(drive * s);
    }
    Normalize(buffer, peak);
}

std::vector<double> WhiteNoise(std::size_t length, std::uint64_t seed) {
    Noise random(seed);
    std::vector<double> out(length);
    for (double& s : out) {
        s = random.White();
    }
    return out;
}

// Noise through a band-pass whose centre moves from `from` to `to` Hz (exponentially) over the sound.
std::vector<double> SweptNoise(std::size_t length, double from, double to, double q, std::uint64_t seed) {
    Noise random(seed);
    std::vector<double> out(length);
    Biquad filter = Biquad::BandPass(from, q);
    for (std::size_t i = 0; i < length; ++i) {
        if (i % 32 == 0) {
            const double x = static_cast<double>(i) / static_cast<double>(length);
            // Keeps its state: only the coefficients move.
            Biquad next = Biquad::BandPass(from * std::pow(to / from, x), q);
            filter = filter.WithCoefficientsOf(next);
        }
        out[i] = filter(random.White());
    }
    return out;
}

double Bell(double frequency, double t) {
    const double partials[][3] = {{1.0, 1.0, 0.6}, {2.76, 0.4, 0.3}, {5.40, 0.2, 0.15}, {8.93, 0.08, 0.08}};
    double sum = 0.0;
    for (const auto& p : partials) {
        sum += p[1] * std::exp(-t / p[2]) * std::sin(kTau * frequency * p[0] * t);
    }
    return std::min(1.0, t / 0.002) * sum;
}

}  // namespace

std::vector<EngineClass> EngineClasses() {
    return {
        // A small four: a buzzing, raspy note an octave above the big engines at the same pitch.
        {"engine_loop_compact", 4, 2600.0, {160.0, 420.0, 950.0, 2300.0}, 0.004, 0.12, 0.35, 4200.0},
        // A cross-plane V8: deep, with the lumpy beat of its uneven banks.
        {"engine_loop_muscle", 8, 1900.0, {95.0, 230.0, 520.0, 1250.0}, 0.007, 0.32, 0.18, 2600.0},
        // A V12: smooth and high, a dense series of harmonics.
        {"engine_loop_super", 12, 2300.0, {210.0, 480.0, 1100.0, 2600.0}, 0.0035, 0.06, 0.12, 5200.0},
    };
}

double FiringFrequency(const EngineClass& engine) {
    return FitFirings(engine, engine.rpm, 1.6).frequency;
}

Sound EngineLoop(const EngineClass& engine) {
    const Firing firing = FitFirings(engine, engine.rpm, 1.6);
    std::vector<double> buffer =
        PulseTrain(engine, firing, static_cast<std::uint64_t>(engine.cylinders * 7 + 1),
                   [](int, double) { return false; });
    AddBreath(buffer, firing.frequency, 0.25, 17);
    Finish(buffer, engine.brightness, 1.6, 0.8, true);
    return Mono(engine.name, buffer, true);
}

Sound RedZoneLoop() {
    EngineClass screaming = EngineClasses()[1];
    screaming.decay = 0.0025;
    screaming.rasp = 0.4;
    // 7200 rpm, cut by the limiter 12 times a second: the last 30 % of every cut cycle has no
    // ignition, and the first firing after a cut pops.
    const Firing firing = FitFirings(screaming, 7200.0, 1.0);
    constexpr int kCuts = 12;
    const double cycle = Seconds(firing.length) / kCuts;
    std::vector<double> buffer = PulseTrain(screaming, firing, 91, [&](int, double start) {
        const double phase = std::fmod(std::max(0.0, start), cycle) / cycle;
        return phase > 0.7;
    });
    Noise random(5);
    for (int cut = 0; cut < kCuts; ++cut) {
        AddCircular(buffer, cut * cycle, 0.03,
                    [&](double t) { return 2.5 * random.White() * std::exp(-t / 0.006); });
    }
    AddBreath(buffer, firing.frequency, 0.35, 23);
    // With the ignition cut the whole engine note sinks, and comes back within a few milliseconds.
    // The pulses' offset goes first, or the gate would cut steps into it that the final filters ring on.
    Biquad::HighPass(40.0, 0.707).LoopInPlace(buffer);
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const double phase = std::fmod(Seconds(i), cycle) / cycle;
        const double edge = 0.003 / cycle;
        const double into = std::clamp((phase - 0.7) / edge, 0.0, 1.0);
        const double out = std::clamp((1.0 - phase) / edge, 0.0, 1.0);
        buffer[i] *= 1.0 - 0.9 * std::min(into, out);
    }
    Finish(buffer, 5500.0, 1.6, 0.8, true);
    return Mono("engine_redzone", buffer, true);
}

Sound Launch() {
    const std::size_t length = Samples(1.8);
    std::vector<double> buffer(length, 0.0);
    // The engine flares from 2000 to 6500 rpm while the tyres break loose.
    EngineClass engine = EngineClasses()[1];
    engine.decay = 0.005;
    double phase = 0.0;
    int firing = 0;
    Noise random(3);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = Seconds(i);
        const double rpm = 2000.0 + 4500.0 * (1.0 - std::exp(-t / 0.45));
        phase += rpm / 60.0 * engine.cylinders / 2.0 / kRate;
        if (phase >= 1.0) {
            phase -= 1.0;
            const double level = std::min(1.0, t / 0.03) * (t > 1.3 ? std::exp(-(t - 1.3) / 0.18) : 1.0);
            const double gain = level * (1.0 + engine.unevenness * std::sin(1.7 * ++firing));
            Noise burst(static_cast<std::uint64_t>(firing));
            Add(buffer, t, 0.05, [&](double s) { return gain * Pulse(engine, s, burst.White()); });
        }
    }
    Normalize(buffer, 0.6);
    // Tyre squeal: a whistling band of noise with a wavering tone inside it.
    std::vector<double> squeal = WhiteNoise(length, 11);
    Biquad::BandPass(2600.0, 2.5).InPlace(squeal);
    Normalize(squeal, 1.0);
    double squealPhase = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = Seconds(i);
        const double envelope =
            std::min(1.0, std::max(0.0, (t - 0.05) / 0.15)) * std::exp(-std::max(0.0, t - 0.4) / 0.45);
        // A squeal wavering by 2 % seven times a second.
        squealPhase += 1180.0 * (1.0 + 0.02 * std::sin(kTau * 7.0 * t)) / kRate;
        const double tone = std::sin(kTau * squealPhase) + 0.5 * std::sin(2.0 * kTau * squealPhase);
        buffer[i] += envelope * (0.45 * squeal[i] + 0.18 * tone * (0.7 + 0.3 * random.White()));
    }
    Finish(buffer, 7000.0, 1.3, 0.9, false);
    FadeEdges(buffer, 0.004);
    return Mono("launch", buffer, false);
}

Sound Shift() {
    const std::size_t length = Samples(0.45);
    std::vector<double> buffer(length, 0.0);
    // The gearbox's clunk: a falling thump with a hard click on top.
    Add(buffer, 0.0, 0.2, [](double t) {
        const double f = 60.0 + 50.0 * std::exp(-t / 0.02);
        return std::exp(-t / 0.035) * std::sin(kTau * f * t);
    });
    Noise random(8);
    std::vector<double> click = WhiteNoise(Samples(0.02), 9);
    Biquad::BandPass(3200.0, 1.5).InPlace(click);
    Add(buffer, 0.0, 0.02,
        [&](double t) { return 2.5 * click[std::min(click.size() - 1, Samples(t))] * std::exp(-t / 0.004); });
    // The blow-off valve's hiss.
    std::vector<double> hiss = WhiteNoise(length, 10);
    Biquad::HighPass(2200.0, 0.707).InPlace(hiss);
    Biquad::LowPass(9000.0, 0.707).InPlace(hiss);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = Seconds(i) - 0.025;
        if (t > 0.0) {
            buffer[i] += 0.5 * hiss[i] * std::min(1.0, t / 0.012) * std::exp(-t / 0.12);
        }
    }
    Finish(buffer, 12000.0, 1.2, 0.85, false);
    FadeEdges(buffer, 0.002);
    return Mono("shift", buffer, false);
}

Sound BadShift() {
    const std::size_t length = Samples(0.75);
    std::vector<double> buffer(length, 0.0);
    // Teeth grinding: rough noise chopped by the gears' mesh, metal partials beating against each other.
    std::vector<double> grind = WhiteNoise(length, 21);
    Biquad::BandPass(1700.0, 3.0).InPlace(grind);
    Normalize(grind, 1.0);
    const double metal[][2] = {{1230.0, 1238.0}, {1870.0, 1861.0}, {2950.0, 2962.0}, {4110.0, 4095.0}};
    for (std::size_t i = 0; i < length; ++i) {
        const double t = Seconds(i);
        const double mesh = 0.5 + 0.5 * std::copysign(1.0, std::sin(kTau * 38.0 * t));
        const double envelope = std::min(1.0, t / 0.01) * std::exp(-t / 0.28);
        double ring = 0.0;
        for (const auto& pair : metal) {
            ring += std::sin(kTau * pair[0] * t) + std::sin(kTau * pair[1] * t);
        }
        buffer[i] += envelope * (0.8 * grind[i] * (0.3 + 0.7 * mesh) + 0.08 * ring);
    }
    Add(buffer, 0.0, 0.25, [](double t) {
        return 0.9 * std::exp(-t / 0.05) * std::sin(kTau * (55.0 + 40.0 * std::exp(-t / 0.03)) * t);
    });
    Finish(buffer, 9000.0, 2.5, 0.85, false);
    FadeEdges(buffer, 0.003);
    return Mono("shift_bad", buffer, false);
}

Sound NitroStart() {
    const std::size_t length = Samples(0.9);
    std::vector<double> buffer = SweptNoise(length, 300.0, 3500.0, 3.0, 31);
    Normalize(buffer, 1.0);
    std::vector<double> hiss = WhiteNoise(length, 32);
    Biquad::HighPass(4500.0, 0.707).InPlace(hiss);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = Seconds(i);
        const double envelope = std::min(1.0, t / 0.015) * std::exp(-t / 0.5);
        buffer[i] = envelope * (buffer[i] + 0.15 * hiss[i]);
    }
    // The charge lighting: a low boom under the rush.
    Add(buffer, 0.0, 0.6, [](double t) {
        return 0.8 * std::exp(-t / 0.18) * std::sin(kTau * (48.0 + 30.0 * std::exp(-t / 0.05)) * t);
    });
    Finish(buffer, 11000.0, 1.4, 0.9, false);
    FadeEdges(buffer, 0.003);
    return Mono("nitro_start", buffer, false);
}

Sound NitroLoop() {
    const std::size_t length = Samples(2.0);
    std::vector<double> rush = WhiteNoise(length, 41);
    Biquad::BandPass(1900.0, 0.6).LoopInPlace(rush);
    std::vector<double> rumble = WhiteNoise(length, 42);
    Biquad::LowPass(180.0, 0.9).LoopInPlace(rumble);
    Normalize(rush, 1.0);
    Normalize(rumble, 1.0);
    std::vector<double> buffer(length);
    for (std::size_t i = 0; i < length; ++i) {
        // Six slow surges in the loop: whole cycles, so the seam does not show.
        const double surge = 1.0 + 0.15 * std::sin(kTau * 3.0 * Seconds(i));
        buffer[i] = surge * (rush[i] + 0.6 * rumble[i]);
    }
    Finish(buffer, 9000.0, 1.2, 0.75, true);
    return Mono("nitro_loop", buffer, true);
}

Sound CountdownBeep(int count) {
    // The built-in tones' pitches: A4 for the counts, A5 held longer for "GO".
    const bool go = count == 0;
    const double frequency = go ? 880.0 : 440.0;
    const double seconds = go ? 0.6 : 0.2;
    std::vector<double> buffer(Samples(seconds), 0.0);
    Add(buffer, 0.0, seconds, [&](double t) {
        const double envelope = std::min(1.0, t / 0.004) * std::min(1.0, (seconds - t) / 0.03);
        const double tone = std::sin(kTau * frequency * t) + 0.22 * std::sin(kTau * 3.0 * frequency * t) +
                            0.08 * std::sin(kTau * 5.0 * frequency * t) +
                            (go ? 0.15 * std::sin(kTau * 2.0 * frequency * t) : 0.0);
        return envelope * tone;
    });
    Normalize(buffer, 0.8);
    return Mono("start" + std::to_string(count), buffer, false);
}

Sound ButtonClick() {
    std::vector<double> buffer(Samples(0.045), 0.0);
    Noise random(51);
    Add(buffer, 0.0, 0.045, [&](double t) {
        return std::exp(-t / 0.006) * std::sin(kTau * 1850.0 * t) +
               0.5 * std::exp(-t / 0.012) * std::sin(kTau * 420.0 * t) +
               0.6 * random.White() * std::exp(-t / 0.0015);
    });
    Normalize(buffer, 0.8);
    FadeEdges(buffer, 0.0005);
    return Mono("button_click", buffer, false);
}

Sound GiftBoxOpen() {
    const std::size_t length = Samples(1.6);
    std::vector<double> buffer(length, 0.0);
    // Paper and ribbon: short rustles.
    std::vector<double> paper = WhiteNoise(length, 61);
    Biquad::BandPass(3200.0, 0.9).InPlace(paper);
    Noise random(62);
    for (int i = 0; i < 7; ++i) {
        const double start = 0.02 + 0.045 * i + 0.01 * random.White();
        const double level = 0.5 + 0.3 * random.White();
        Add(buffer, start, 0.06, [&](double t) {
            return level * paper[Samples(start + t) % length] * std::sin(std::numbers::pi * t / 0.06);
        });
    }
    // The reveal: a rising C major arpeggio of bells, then a sparkle.
    const double notes[] = {1046.50, 1318.51, 1567.98, 2093.00};
    for (int i = 0; i < 4; ++i) {
        Add(buffer, 0.38 + 0.09 * i, 1.0, [&](double t) { return 0.55 * Bell(notes[i], t); });
    }
    for (int i = 0; i < 10; ++i) {
        const double start = 0.7 + 0.06 * i + 0.02 * random.White();
        const double frequency = 4200.0 + 1500.0 * random.White();
        Add(buffer, start, 0.12,
            [&](double t) { return 0.12 * std::exp(-t / 0.03) * std::sin(kTau * frequency * t); });
    }
    Normalize(buffer, 0.85);
    FadeEdges(buffer, 0.003);
    return Mono("gift_box_open", buffer, false);
}

Sound CarouselSwipe() {
    const std::size_t length = Samples(0.32);
    std::vector<double> buffer = SweptNoise(length, 600.0, 2400.0, 1.4, 71);
    for (std::size_t i = 0; i < length; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(length);
        // Quick in, slower out.
        const double envelope = x < 0.35 ? std::sin(std::numbers::pi / 2 * x / 0.35)
                                         : std::cos(std::numbers::pi / 2 * (x - 0.35) / 0.65);
        buffer[i] *= envelope * envelope;
    }
    Normalize(buffer, 0.6);
    return Mono("carousel_swipe", buffer, false);
}

}  // namespace soundgen
