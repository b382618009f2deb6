// The car view's sounds, measured in the mix a player would hear (OpenAL Soft's loopback device):
// every source plays a tone of its own, so a source is recognised by its frequency.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/openal/OpenAlDevice.h"
#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/Engine.h"
#include "game/presentation/CarView.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "tests/engine/audio/SignalMeasure.h"
#include "tests/game/presentation/PresentationFixture.h"

namespace game {
namespace {

using namespace engine::testing;
using Rarity = TransmissionUpRarity;
using RaceState = DragRaceManager::RaceState;

// The device, the clips and the measurements share this rate, so a frequency in hertz means the
// same in each of them.
constexpr int kRate = engine::openal::kOutputSampleRate;
constexpr float kFrame = 1.0f / 60.0f;
// Samples in one step of the world, rounded down. A rate of 48000, for example, would give 800.
constexpr std::size_t kFrameSamples = kRate / 60;

// The tones, far enough apart to tell in a stretch of a few frames.
constexpr double kLoop = 400.0, kLaunch = 700.0, kShift = 900.0, kBad = 1100.0, kNitroStart = 1300.0,
                 kNitroLoop = 1500.0, kRedZone = 1700.0, kIdle = 500.0;

// The amplitude of one frequency in a stretch of samples (a Hann-windowed single-bin transform).
double ToneLevel(std::span<const float> samples, double frequency) {
    const std::size_t n = samples.size();
    // A single sample would make the window below divide by n - 1 = 0, and an empty stretch has
    // nothing to measure.
    if (n < 2) {
        return 0.0;
    }
    std::complex<double> sum;
    double window = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // The weight falls to zero at both ends, so a tone cut off in mid-cycle spills little into
        // its neighbours. Six frames last 0.1 s, which separates tones about 20 Hz apart or more;
        // three frames need about 40 Hz.
        const double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) /
                                              static_cast<double>(n - 1));
        const double phase = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / kRate;
        sum += w * static_cast<double>(samples[i]) * std::polar(1.0, -phase);
        window += w;
    }
    // A real tone puts half its amplitude at the positive frequency and half at the negative one,
    // hence the factor of two. Dividing by the summed weights undoes the window: a tone of
    // amplitude 0.5 gives a sum of about 0.25 times window, and so reads 0.5.
    return 2.0 * std::abs(sum) / window;
}

// Stepping the world makes the audio system mix, the capture callback appends the result to mix,
// and the measuring methods read the end of that recording. A test calls Build, then one of the
// view's Create methods, then drives the race state or the engine's events. It has to step some
// frames before it measures, or the window still holds sound from before the event.
class CarViewSoundsTest : public ::testing::Test {
protected:
    CarViewSoundsTest() {
        engine::Random::Seed(21);
        system = std::make_unique<engine::AudioSystem>(world, engine::openal::OpenLoopbackDevice(kRate));
        // The blocks arrive with two interleaved channels. Keeping one gives a plain run of
        // samples, in which a frame is kFrameSamples long.
        system->SetCapture([this](std::span<const float> block) {
            const auto left = ChannelOf(block, 2, 0);
            mix.insert(mix.end(), left.begin(), left.end());
        });
        // The bindings come before anything is added through or injected by the container, since
        // those calls look them up.
        container.Bind<engine::AudioSystem>().FromInstance(*system);
        engine::SceneObject& managerObject = scene.CreateObject("DragRaceManager");
        manager = &managerObject.AddComponent<DragRaceManager>();
        manager->m_carsLayerName = "Default";
        container.Bind<DragRaceManager>().FromInstance(*manager);
        container.AddComponent<engine::AudioListener>(scene.CreateObject("Listener"));
    }

    // A car whose eight sources each play their own tone, at the designer volume given.
    test::TestCar& Build(float volume = 0.5f, bool withLoopClip = true) {
        // Held open until Build returns, so the sources are wired and the view and engine injected
        // before the new components wake.
        engine::Engine::AwakeBatch batch(world);
        car = test::BuildTestCar(scene, animations, effects);
        engine::SceneObject& sounds = scene.CreateObject("Sounds", &car.root->transform());
        const auto source = [&](const char* name, double frequency, bool loop, bool withClip = true) {
            engine::AudioSource& s =
                container.AddComponent<engine::AudioSource>(scene.CreateObject(name, &sounds.transform()));
            // Without a clip the source still exists and can be assigned to the view, but it adds
            // no tone to the mix.
            if (withClip) {
                s.clip(std::make_shared<const engine::AudioClip>(name, kRate, 1,
                                                                 Sine(frequency, 2.0, kRate, 1.0)));
            }
            s.loop(loop);
            s.volume(volume);
            return engine::Ref<engine::AudioSource>(s);
        };
        CarView& view = *car.view;
        view.m_audioSource = source("EngineLoop", kLoop, true, withLoopClip);
        view.m_audioSourceRaceStart = source("Launch", kLaunch, false);
        view.m_audioSourceSwitchGear = source("Shift", kShift, false);
        view.m_audioSourceSwitchGearBad = source("ShiftBad", kBad, false);
        view.m_audioSourceNitroStart = source("NitroStart", kNitroStart, false);
        view.m_audioSourceNitroLoop = source("NitroLoop", kNitroLoop, true);
        view.m_audioSourceEngineLoopRedZone = source("RedZone", kRedZone, true);
        view.m_audioSourceIdle = source("Idle", kIdle, true);
        // The view and the engine were made by BuildTestCar without this container, so they are
        // injected by hand.
        container.Inject(view);
        container.Inject(*car.carEngine);
        return car;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Step(kFrame);
        }
    }
    int FramesMixed() const { return static_cast<int>(mix.size() / kFrameSamples); }
    // The level of a tone over the last `frames` frames mixed.
    double Level(double frequency, int frames = 6) const {
        const std::size_t count = static_cast<std::size_t>(frames) * kFrameSamples;
        return ToneLevel(Window(mix, mix.size() - std::min(count, mix.size()), count), frequency);
    }
    // Finds the strongest peak, so it tells the loop's frequency only while the loop is the
    // loudest tone. At least the given number of frames must have been mixed already.
    double LoopFrequency(int frames = 6) const {
        const std::size_t count = static_cast<std::size_t>(frames) * kFrameSamples;
        return PeakFrequency(Window(mix, mix.size() - count, count), kRate);
    }

    engine::CaptureLogSink log;
    // Declared before system and scene, which are both made from it.
    engine::Engine world;
    std::unique_ptr<engine::AudioSystem> system;
    engine::di::Container container;
    engine::Scene& scene = world.CreateScene("Race");
    DragRaceManager* manager = nullptr;
    engine::AnimationLibrary animations;
    engine::FxLibrary effects;
    test::TestCar car;
    std::vector<float> mix;
};

TEST_F(CarViewSoundsTest, TheEngineLoopPlaysFromStartingToGameOverWithItsPitchOnTheRevs) {
    Build();
    car.view->CreateDragCar(true, 1.0f, false);
    Frames(10);
    EXPECT_LT(Level(kLoop * 0.6), 0.01) << "silent before the race starts";
    manager->m_raceState.m_curState(RaceState::Starting);
    Frames(12);
    // Gear 0 with the gauge at rest: pitch 0.6.
    EXPECT_NEAR(LoopFrequency(), kLoop * 0.6, 4.0);
    // Half the usual window, because the level is still climbing and a longer stretch would reach
    // further back into the quiet start.
    const double early = Level(kLoop * 0.6, 3);
    Frames(70);
    const double faded = Level(kLoop * 0.6, 6);
    EXPECT_GT(early, 0.05) << "fading in";
    EXPECT_NEAR(faded, 0.5, 0.06) << "at its designed volume after a second";
    EXPECT_GT(faded, early * 1.5);

    car.carEngine->PushGas();  // revving: the pitch climbs towards 3 in gear 0
    Frames(120);
    // Pitch above 0.9, up from 0.6 at rest. This rules out a pitch that never moved, while the
    // next line ties the sound to the value the view reports.
    EXPECT_GT(LoopFrequency(3), kLoop * 0.9);
    EXPECT_NEAR(LoopFrequency(3), kLoop * car.view->m_enginePitch(), kLoop * 0.05);

    manager->m_raceState.m_curState(RaceState::Racing);
    Frames(6);
    EXPECT_GT(Level(kLaunch), 0.2) << "the launch sound at GO";
    // Taken before the game ends, so the check after the stop listens at the frequency that was
    // sounding.
    const double revved = kLoop * car.view->m_enginePitch();
    EXPECT_GT(Level(revved, 3), 0.3);
    manager->m_raceState.m_curState(RaceState::GameOver);
    Frames(6);
    // Three of the six frames are measured, which leaves out the moment of the stop itself.
    EXPECT_LT(Level(revved, 3), 0.01) << "stopped at game over";
}

TEST_F(CarViewSoundsTest, ShiftsSoundByGradeAndTheTopGearFadesTheLoopToThirtyPercentOverThreeSeconds) {
    Build();
    car.view->CreateDragCar(true, 1.0f, false);
    manager->m_raceState.m_curState(RaceState::Starting);
    // A second and a half, enough for the loop to finish fading in before its level serves as a
    // baseline.
    Frames(90);
    // Only the event is raised; the engine itself does not shift or rev. The loop therefore stays
    // at pitch 0.6 and can be measured at the same frequency throughout.
    car.carEngine->m_onTransmissionUp.Say(2, Rarity::Nice, 0.0f);
    Frames(6);
    EXPECT_GT(Level(kShift), 0.2);
    EXPECT_LT(Level(kBad), 0.02);
    car.carEngine->m_onTransmissionUp.Say(2, Rarity::Bad, 0.0f);
    Frames(6);
    EXPECT_GT(Level(kBad), 0.2);

    const double before = Level(kLoop * 0.6, 6);
    ASSERT_GT(before, 0.3);
    car.carEngine->m_onTransmissionUp.Say(3, Rarity::Normal, 0.0f);  // 4 gears: the top one
    Frames(90);
    const double halfway = Level(kLoop * 0.6, 6);
    Frames(110);
    const double after = Level(kLoop * 0.6, 6);
    // 90 frames are 1.5 s, half of the three-second fade from 1 to 0.3: 1 - 0.7 * 0.5 = 0.65.
    EXPECT_NEAR(halfway / before, 0.65, 0.08);
    // 200 frames in all, or 3.3 s, so the fade has ended and the level must hold at 0.3 instead of
    // falling further.
    EXPECT_NEAR(after / before, 0.3, 0.04);
}

TEST_F(CarViewSoundsTest, TheRedZoneLoopPlaysWhileOverRevvingButNeverInTheTopGear) {
    // The engine really revs in this test, so the loop goes without a clip and puts no moving tone
    // beside the red zone's.
    Build(0.5f, false);
    car.view->CreateDragCar(true, 1.0f, false);
    manager->m_raceState.m_curState(RaceState::Starting);
    CarEngine& engine = *car.carEngine;
    engine.SetEnabled(true);  // the launch into gear 1
    Frames(4);
    EXPECT_LT(Level(kRedZone), 0.02);
    // Waits for the revs to pass into the bad range, for at most 30 simulated seconds. The
    // assertion after the loop tells a timeout from success.
    for (int i = 0; i < 1800 && engine.GetTransmissionUpRarity() != Rarity::Bad; ++i) {
        Frames(1);
    }
    ASSERT_EQ(engine.GetTransmissionUpRarity(), Rarity::Bad);
    Frames(6);
    EXPECT_GT(Level(kRedZone), 0.3) << "over-revving in gear 1";
    engine.TransmissionUp();
    Frames(6);
    EXPECT_LT(Level(kRedZone, 3), 0.02) << "stopped by the shift";
    // The launch went into gear 1 and the first shift into gear 2, so this one reaches gear 3, the
    // last index of four gears.
    engine.TransmissionUp();
    ASSERT_EQ(engine.m_transmission(), engine.m_transmissionCount() - 1);
    for (int i = 0; i < 3600 && engine.GetTransmissionUpRarity() != Rarity::Bad; ++i) {
        Frames(1);
    }
    // Proves the car is over-revving again, so the silence below comes from the gear and not from
    // low revs.
    ASSERT_EQ(engine.GetTransmissionUpRarity(), Rarity::Bad);
    Frames(10);
    EXPECT_LT(Level(kRedZone), 0.02) << "nowhere higher to shift";
}

TEST_F(CarViewSoundsTest, AnOpponentIsHeardOnlyThroughItsLoopRedZoneAndNitroAtItsScaledVolume) {
    Build();
    // A positional tone at a quarter volume where the car stands: what a scaled source should sound like.
    engine::AudioSource& reference =
        container.AddComponent<engine::AudioSource>(scene.CreateObject("Reference"));
    // A frequency none of the car's sources use.
    constexpr double kReference = 2000.0;
    reference.clip(
        std::make_shared<const engine::AudioClip>("reference", kRate, 1, Sine(kReference, 2.0, kRate, 1.0)));
    reference.loop(true);
    reference.volume(0.25f);
    // Placed in space like the opponent's sources, so whatever distance and panning do to the
    // level affects both alike and cancels in the ratios below.
    reference.spatialBlend(engine::AudioSource::SpatialBlend::ThreeD);
    reference.Play();
    car.view->CreateDragCar(true, 0.5f, true);
    manager->m_raceState.m_curState(RaceState::Starting);
    Frames(90);
    const double quarter = Level(kReference);
    // The later checks divide by this level, so it must be clearly audible first.
    ASSERT_GT(quarter, 0.05);
    EXPECT_NEAR(Level(kLoop * 0.6) / quarter, 1.0, 0.1) << "half the designed volume, though it faded in";
    manager->m_raceState.m_curState(RaceState::Racing);
    car.carEngine->m_onTransmissionUp.Say(1, Rarity::Normal, 0.0f);
    car.carEngine->m_onTransmissionUp.Say(2, Rarity::Normal, 0.0f);
    Frames(6);
    EXPECT_LT(Level(kLaunch), 0.01);
    EXPECT_LT(Level(kShift), 0.01);
    car.carEngine->m_onStartNitro.Say();
    Frames(6);
    // 0.5 designed times the 0.5 scale is 0.25, the reference's volume, so the ratio is 1. A
    // restart at the designed volume would give 2.
    EXPECT_NEAR(Level(kNitroLoop) / quarter, 1.0, 0.1) << "nitro restarts at its scaled volume";
    // Includes the sources that stayed silent; the reference is not under the car's root and is
    // not visited.
    for (const engine::AudioSource* source : car.root->GetComponentsInChildren<engine::AudioSource>(true)) {
        EXPECT_EQ(source->spatialBlend(), engine::AudioSource::SpatialBlend::ThreeD);
    }
}

TEST_F(CarViewSoundsTest, AScaleAboveOneChangesNothingAndOneBelowZeroSilencesTheCar) {
    Build();
    car.view->CreateDragCar(true, 1.5f, false);
    manager->m_raceState.m_curState(RaceState::Starting);
    Frames(90);
    // The scale is capped at 1: the loop keeps its 0.5, where 1.5 would have made it 0.75.
    EXPECT_NEAR(Level(kLoop * 0.6), 0.5, 0.06);
    car.view->ScaleSoundsVolume(-1.0f, false);
    // Raised after the scaling, so sounds that start later must be silent too, not just the loop
    // already playing.
    car.carEngine->m_onTransmissionUp.Say(2, Rarity::Nice, 0.0f);
    car.carEngine->m_onStartNitro.Say();
    Frames(6);
    // Measures the whole signal instead of one tone, so a sound at any frequency would show. The
    // first three frames after the change are left out.
    EXPECT_LT(Rms(Window(mix, mix.size() - 3 * kFrameSamples, 3 * kFrameSamples)), 0.002);
}

TEST_F(CarViewSoundsTest, ACarWithSoundsOffStaysSilentButBendsItsLoop) {
    Build();
    car.view->CreateDragCar(false, 1.0f, false);
    manager->m_raceState.m_curState(RaceState::Starting);
    car.carEngine->PushGas();
    Frames(60);
    car.carEngine->m_onTransmissionUp.Say(1, Rarity::Normal, 0.0f);
    car.carEngine->m_onStartNitro.Say();
    Frames(10);
    // The ten frames cover everything since the shift and the nitro, including the moment they
    // were raised.
    EXPECT_LT(Rms(Window(mix, mix.size() - 10 * kFrameSamples, 10 * kFrameSamples)), 0.005);
    EXPECT_NEAR(car.view->m_audioSource->pitch(), car.view->m_enginePitch(), 1e-6f);
    // Above the resting 0.6, so the equality before it was not met by two values that never moved.
    EXPECT_GT(car.view->m_enginePitch(), 0.6f);
}

TEST_F(CarViewSoundsTest, NitroBurstsAndLoopsAndTheLoopFadesOutAfterIt) {
    Build();
    car.view->CreateDragCar(true, 1.0f, false);
    manager->m_raceState.m_curState(RaceState::Starting);
    Frames(2);
    car.carEngine->m_onStartNitro.Say();
    Frames(6);
    EXPECT_GT(Level(kNitroStart), 0.3);
    EXPECT_NEAR(Level(kNitroLoop), 0.5, 0.06);
    car.carEngine->m_onEndNitro.Say();
    Frames(8);  // the fade takes a whole volume per half second: from 0.5 down to 0.23 by now
    // The window spans frames 6 to 8 of the fade, where the level falls from about 0.33 to 0.23,
    // so its average lies above the final value.
    EXPECT_NEAR(Level(kNitroLoop, 3), 0.27, 0.06);
    EXPECT_LT(Level(kNitroStart, 3), 0.02) << "the burst is cut quickly";
    // 28 frames since the end of the burn, while a fade from 0.5 needs only 15. The source must
    // then be stopped, not left playing at zero volume.
    Frames(20);
    EXPECT_LT(Level(kNitroLoop, 3), 0.01);
    EXPECT_FALSE(car.view->m_audioSourceNitroLoop->isPlaying());
    // A new burn starts both at their designed volumes again.
    car.carEngine->m_onStartNitro.Say();
    Frames(6);
    EXPECT_GT(Level(kNitroStart), 0.3);
    EXPECT_NEAR(Level(kNitroLoop), 0.5, 0.06);
}

TEST_F(CarViewSoundsTest, TheGarageIdleFallsWithTheDistanceFromTheCarouselCentre) {
    Build();
    // The first argument is the carousel's centre and the second the distance of one step, at
    // which the idle falls silent.
    car.view->CreateGarageCar({0.0f, 0.0f, 0.0f}, 4.0f);
    Frames(10);
    const double centre = Level(kIdle);
    // Full level at the centre although Build gave the source 0.5: here the distance sets the
    // volume.
    EXPECT_NEAR(centre, 1.0, 0.1);
    car.root->transform().position({2.0f, 0.0f, 0.0f});
    Frames(6);
    // Two units out of a step of four leaves 1 - 2 / 4 = 0.5. The ratio to the centre keeps the
    // check independent of the absolute level.
    EXPECT_NEAR(Level(kIdle) / centre, 0.5, 0.05) << "half a step away";
    // On the other side of the centre, so the fall must depend on the distance and not on the sign
    // of the offset.
    car.root->transform().position({-4.0f, 0.0f, 0.0f});
    Frames(6);
    EXPECT_LT(Level(kIdle, 3), 0.01) << "silent from one step away";
    EXPECT_FALSE(car.view->m_audioSourceIdle->isPlaying());
}

}  // namespace
}  // namespace game
