/*
 * Measures the synthesised sounds instead of comparing them with stored recordings: levels,
 * spectra, pitch, loop seams, musical key and the files written from them. Tests of the whole set
 * share one lazily built catalogue, while the others call the generator they need directly. Most
 * checks turn samples into a level or a spectrum and compare ratios, so they hold whatever the
 * absolute scale of the spectrum. Two orders matter: the seam test picks loops by their position
 * in the list, and the file test pairs each written file with the catalogue entry at the same
 * index.
 */
#include "tools/soundgen/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioLoader.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/support/TempDir.h"
#include "tools/soundgen/Dsp.h"

namespace soundgen {
namespace {

using namespace engine::testing;

// Built on the first call and kept for the rest of the run, so references into it stay valid
// between tests.
const std::vector<Sound>& Catalogue() {
    static const std::vector<Sound> sounds = AllSounds();
    return sounds;
}

// The order is part of the contract: the seam test picks its steady loops by index. With three
// engine classes in front, 3 is the red zone, 4 the nitro, and 5 and 6 the music.
std::vector<Sound> Loops() {
    std::vector<Sound> loops;
    for (const EngineClass& engine : EngineClasses()) {
        loops.push_back(EngineLoop(engine));
    }
    loops.push_back(RedZoneLoop());
    loops.push_back(NitroLoop());
    loops.push_back(MenuMusic());
    loops.push_back(RaceMusic());
    return loops;
}

// Takes the spectrum to hold half as many bins as its transform had samples, reaching up to half
// the sample rate. 4096 bins, for example, are kRate / 8192 Hz apart.
double BinWidth(const std::vector<double>& spectrum) {
    return static_cast<double>(kRate) / static_cast<double>(spectrum.size() * 2);
}

// A partial seldom falls exactly on a bin, so the strongest of the nearest three counts. The
// frequency must lie at least one bin inside both ends of the spectrum, or the neighbours are out
// of range.
double MagnitudeNear(const std::vector<double>& spectrum, double frequency) {
    const auto bin = static_cast<std::size_t>(std::lround(frequency / BinWidth(spectrum)));
    return std::max({spectrum[bin - 1], spectrum[bin], spectrum[bin + 1]});
}

TEST(SoundsTest, EveryClipTheGameNamesIsMadeAudibleAndWithinFullScale) {
    const std::set<std::string> expected = {"engine_loop_compact",
                                            "engine_loop_muscle",
                                            "engine_loop_super",
                                            "engine_redzone",
                                            "launch",
                                            "shift",
                                            "shift_bad",
                                            "nitro_start",
                                            "nitro_loop",
                                            "start3",
                                            "start2",
                                            "start1",
                                            "start0",
                                            "button_click",
                                            "gift_box_open",
                                            "carousel_swipe",
                                            "music_menu",
                                            "music_race"};
    std::set<std::string> made;
    for (const Sound& sound : Catalogue()) {
        made.insert(sound.name);
        // Stops the test here, because front() and back() below need at least one sample.
        ASSERT_FALSE(sound.samples.empty()) << sound.name;
        // Tested apart from the peak: every ordered comparison with NaN is false, so a search for
        // the maximum can pass over one.
        EXPECT_TRUE(std::all_of(sound.samples.begin(), sound.samples.end(), [](float s) {
            return std::isfinite(s);
        })) << sound.name;
        EXPECT_LE(Peak(sound.samples), 1.0f) << sound.name;
        EXPECT_GE(Peak(sound.samples), 0.5f) << sound.name;
        // Effects may be placed in the world: mono. Music is stereo.
        EXPECT_EQ(sound.channels, sound.music ? 2 : 1) << sound.name;
        // Loops are exempt, since they need not touch silence where their end meets their start;
        // the seam test checks that join.
        if (!sound.loop) {
            EXPECT_LT(std::abs(sound.samples.front()), 0.01f) << sound.name << " starts from silence";
            EXPECT_LT(std::abs(sound.samples.back()), 0.01f) << sound.name << " ends in silence";
        }
    }
    EXPECT_EQ(made, expected);
}

TEST(SoundsTest, EachEngineLoopIsAHarmonicSeriesOfItsFiringFrequency) {
    for (const EngineClass& engine : EngineClasses()) {
        const Sound loop = EngineLoop(engine);
        const std::vector<double> spectrum = Spectrum(loop.samples);
        std::vector<double> band;
        for (std::size_t i = static_cast<std::size_t>(50 / BinWidth(spectrum));
             i < static_cast<std::size_t>(3000 / BinWidth(spectrum)); ++i) {
            band.push_back(spectrum[i]);
        }
        // The median stands for the floor between the harmonics: the peaks fill few of the bins
        // and hardly move it, where a mean would rise with them. The reordering touches only the
        // copied band, so the spectrum can still be looked up by frequency.
        std::nth_element(band.begin(), band.begin() + static_cast<std::ptrdiff_t>(band.size() / 2),
                         band.end());
        const double floor = band[band.size() / 2];
        const double f = FiringFrequency(engine);
        // In a four-stroke engine each cylinder fires once every two turns. Four cylinders at 3000
        // rpm give 50 turns a second times 2, or 100 Hz.
        EXPECT_NEAR(f, engine.rpm / 60.0 * engine.cylinders / 2.0, f * 0.02) << engine.name;
        for (int k = 1; k <= 6; ++k) {
            EXPECT_GT(MagnitudeNear(spectrum, k * f), 10.0 * floor) << engine.name << " harmonic " << k;
        }
        // Half-way between the first harmonics there is far less.
        EXPECT_LT(MagnitudeNear(spectrum, 1.5 * f), 0.3 * MagnitudeNear(spectrum, f)) << engine.name;
    }
    // The classes differ in pitch at the same engine pitch: compact buzzes lowest, the V12 sings highest.
    EXPECT_LT(FiringFrequency(EngineClasses()[0]), FiringFrequency(EngineClasses()[1]));
    EXPECT_LT(FiringFrequency(EngineClasses()[1]), FiringFrequency(EngineClasses()[2]));
}

TEST(SoundsTest, LoopsRunIntoTheirStartWithoutASeam) {
    const std::vector<Sound> loops = Loops();
    for (const Sound& sound : loops) {
        EXPECT_TRUE(sound.loop) << sound.name;
        for (int channel = 0; channel < sound.channels; ++channel) {
            const std::vector<float> samples = ChannelOf(sound.samples, sound.channels, channel);
            const std::size_t n = samples.size();
            // A cut shows as a kink: the second difference over the seam is no larger than anywhere
            // inside the loop.
            const auto kink = [&](std::size_t i) {
                // Zero on a straight line and large at a jump: 0, 0.1, 0.2 gives 0, but 0, 0.1,
                // -0.4 gives 0.6. Indices wrap round the loop, and adding n before subtracting 1
                // keeps the unsigned index from going below zero at i = 0.
                return std::abs(samples[(i + 1) % n] - 2.0f * samples[i % n] + samples[(i + n - 1) % n]);
            };
            float inside = 0.0f;
            // From 2 to n - 3 the kinks read samples 1 to n - 2 only, so neither of the two
            // samples that meet at the seam can raise the limit it is judged by.
            for (std::size_t i = 2; i + 2 < n; ++i) {
                inside = std::max(inside, kink(i));
            }
            // The two positions whose three samples straddle the seam: n - 1 reads on into sample
            // 0, and 0 reads back to sample n - 1.
            for (const std::size_t i : {n - 1, std::size_t{0}}) {
                EXPECT_LE(kink(i), inside) << sound.name << " channel " << channel;
            }
        }
    }
    // The steady loops also keep their level over the seam.
    for (const std::size_t steady : {0u, 1u, 2u, 4u}) {
        // The red zone is left out because its level drops out by design, and the music because
        // its level follows the notes. Those left are mono effects, so their samples can be
        // windowed without separating channels.
        const std::vector<float>& samples = loops[steady].samples;
        const std::string& name = loops[steady].name;
        const std::size_t window = Samples(0.05);
        const double before = Rms(Window(samples, samples.size() - window, window));
        const double after = Rms(Window(samples, 0, window));
        EXPECT_LT(std::abs(Decibels(after / before)), 1.5) << name;
    }
}

TEST(SoundsTest, TheCountdownBeepsAtTheBuiltInTonesPitches) {
    for (const int count : {3, 2, 1}) {
        const Sound beep = CountdownBeep(count);
        EXPECT_EQ(beep.name, "start" + std::to_string(count));
        // The tolerance is 1 %, well inside a semitone, which is about 6 %.
        EXPECT_NEAR(PeakFrequency(beep.samples, kRate), 440.0, 4.4) << count;
        EXPECT_NEAR(static_cast<double>(beep.samples.size()) / kRate, 0.2, 0.001) << count;
    }
    // Count 0 is the go signal: an octave above the other beeps and three times as long.
    const Sound go = CountdownBeep(0);
    EXPECT_NEAR(PeakFrequency(go.samples, kRate), 880.0, 8.8);
    EXPECT_NEAR(static_cast<double>(go.samples.size()) / kRate, 0.6, 0.001);
}

TEST(SoundsTest, TheRedZoneStuttersAndTheLaunchRevsUp) {
    // The limiter: the level in 5 ms steps drops out twelve times a second.
    const std::vector<float> redZone = RedZoneLoop().samples;
    std::vector<double> level;
    for (std::size_t at = 0; at + Samples(0.005) <= redZone.size(); at += Samples(0.005)) {
        level.push_back(Rms(Window(redZone, at, Samples(0.005))));
    }
    std::vector<double> sorted = level;
    std::sort(sorted.begin(), sorted.end());
    // Serves as the normal level as long as the dropouts take up less than half of the steps.
    const double median = sorted[sorted.size() / 2];
    int dropouts = 0;
    for (std::size_t i = 0; i < level.size(); ++i) {
        const bool quiet = level[i] < 0.35 * median;
        // Only the step where the level falls is counted, so a dropout lasting several steps
        // counts once. The first step looks back to the last one, so a dropout running across the
        // loop's seam is not counted twice.
        const bool wasQuiet = level[(i + level.size() - 1) % level.size()] < 0.35 * median;
        dropouts += quiet && !wasQuiet ? 1 : 0;
    }
    EXPECT_EQ(dropouts, 12) << "in its one second";

    // The launch's engine note climbs: its strongest low partial lies higher late than early.
    const std::vector<float> launch = Launch().samples;
    // The frequency of the strongest bin between 120 and 700 Hz, in the 8192 samples that start at
    // the given second.
    const auto lowPeak = [&](double from) {
        const std::vector<double> spectrum = Spectrum(Window(launch, Samples(from), 8192));
        std::size_t best = static_cast<std::size_t>(120 / BinWidth(spectrum));
        for (std::size_t i = best; i < static_cast<std::size_t>(700 / BinWidth(spectrum)); ++i) {
            best = spectrum[i] > spectrum[best] ? i : best;
        }
        return static_cast<double>(best) * BinWidth(spectrum);
    };
    EXPECT_GT(lowPeak(1.0), 1.8 * lowPeak(0.02));
}

TEST(SoundsTest, TheMusicIsWholeBarsInItsKey) {
    const int majorScale[] = {0, 2, 4, 5, 7, 9, 11};
    const Sound menu = MenuMusic();
    const Sound race = RaceMusic();
    // The pairs hold pointers, so the long sample buffers are not copied; menu and race must
    // outlive the loop.
    for (const auto& [sound, info] : {std::pair{&menu, MenuMusicInfo()}, std::pair{&race, RaceMusicInfo()}}) {
        // Stereo samples are interleaved, so half their number is the length in frames. Every bar
        // has four beats: 8 bars at 120 bpm would last 8 * 4 * 60 / 120 = 16 seconds.
        EXPECT_EQ(sound->samples.size() / 2, Samples(info.bars * 4 * 60.0 / info.bpm)) << sound->name;
        // The energy of each pitch class between 130 Hz (above the kick drum) and 2 kHz.
        const std::vector<float> left = ChannelOf(sound->samples, 2, 0);
        double chroma[12] = {};
        for (std::size_t at = 0; at + 16384 <= left.size(); at += 16384) {
            const std::vector<double> spectrum = Spectrum(Window(left, at, 16384));
            for (std::size_t i = 1; i < spectrum.size(); ++i) {
                const double hz = static_cast<double>(i) * BinWidth(spectrum);
                if (hz < 130.0 || hz > 2000.0) {
                    continue;
                }
                // Counts semitones from A at 440 Hz, and adding 9 makes C class 0. The 1200 is a
                // multiple of 12 that keeps the sum positive, since % of a negative number would
                // give a negative index. Middle C, about 261.6 Hz, is -9 + 9 + 1200, which is
                // class 0.
                const int pitchClass =
                    static_cast<int>(std::lround(12.0 * std::log2(hz / 440.0)) + 9 + 1200) % 12;
                chroma[pitchClass] += spectrum[i] * spectrum[i];
            }
        }
        // The share of the energy on each major scale's notes (a minor key's is its relative major's):
        // the piece's own scale holds most of it, and more than any other.
        const auto share = [&](int major) {
            double inKey = 0.0;
            double total = 0.0;
            for (int pc = 0; pc < 12; ++pc) {
                total += chroma[pc];
                for (const int step : majorScale) {
                    // The seven steps are distinct, so each pitch class is added at most once and
                    // the share stays between 0 and 1.
                    inKey += (major + step) % 12 == pc ? chroma[pc] : 0.0;
                }
            }
            return inKey / total;
        };
        // A natural minor scale has the notes of the major scale three semitones up: A minor,
        // tonic 9, gives (9 + 3) % 12 = 0, C major.
        const int relativeMajor = info.minor ? (info.tonic + 3) % 12 : info.tonic;
        for (int other = 0; other < 12; ++other) {
            if (other != relativeMajor) {
                EXPECT_GT(share(relativeMajor), share(other)) << sound->name << " against " << other;
            }
        }
        // Energy spread evenly over all twelve classes would score only 7 / 12, about 0.58.
        EXPECT_GT(share(relativeMajor), 0.8) << sound->name;
    }
}

TEST(SoundsTest, TheWrittenFilesReadBackAsTheEnginesClips) {
    engine::testing::TempDir dir;
    const auto files = WriteAll(dir.path());
    // The loop below indexes the catalogue by file, so the counts have to agree first.
    ASSERT_EQ(files.size(), Catalogue().size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Sound& sound = Catalogue()[i];
        const auto clip = engine::LoadAudioFile(files[i]);
        EXPECT_EQ(clip->name(), sound.name);
        EXPECT_EQ(clip->sampleRate(), kRate);
        EXPECT_EQ(clip->channels(), sound.channels);
        EXPECT_EQ(clip->frameCount(), sound.samples.size() / static_cast<std::size_t>(sound.channels))
            << sound.name;
        // Levels are compared, not single samples. Ogg music is compressed with loss and gets half
        // a decibel, while the WAV effects must come back almost exactly.
        EXPECT_NEAR(Decibels(Rms(clip->samples()) / Rms(sound.samples)), 0.0, sound.music ? 0.5 : 0.01)
            << sound.name;
        EXPECT_EQ(files[i].extension(), sound.music ? ".ogg" : ".wav");
    }
}

}  // namespace
}  // namespace soundgen
