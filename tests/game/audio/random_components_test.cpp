/*
 * Checks two components that lean on engine::Random: one raises its event with a percentage
 * chance, the other plays a set of clips in random passes. The trigger is judged by counting
 * listener calls, the player by measuring how loud each clip's tone is in the rendered sound. The
 * generator is seeded before the draws that are counted in bulk or sorted into passes.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/random/Random.h"
#include "game/audio/RandomAudioPlayer.h"
#include "game/audio/RandomTriggerEvent.h"
#include "tests/game/audio/AudioFixture.h"

namespace game {
namespace {

TEST(RandomTriggerEventTest, FiresWithItsChanceInPercent) {
    engine::Random::Seed(7);
    engine::Engine engine;
    auto& trigger = engine.CreateScene("Main").CreateObject("Trigger").AddComponent<RandomTriggerEvent>();
    int fired = 0;
    trigger.m_event.AddListener([&] { ++fired; });
    // The listener stays subscribed throughout, so the shared counter is zeroed before each batch
    // of 10000 calls.
    const auto tries = [&](float probability) {
        trigger.m_probability = probability;
        fired = 0;
        for (int i = 0; i < 10000; ++i) {
            trigger.CallEvent();
        }
        return fired;
    };
    EXPECT_EQ(tries(0.0f), 0);
    EXPECT_GE(tries(100.0f), 9990);
    // 10 % of 10000: the mean 1000 with a standard deviation of 30.
    const int tenPercent = tries(10.0f);
    // Both bounds lie four standard deviations from the mean: 1000 - 4 * 30 = 880 and 1000 + 4 *
    // 30 = 1120.
    EXPECT_GT(tenPercent, 880);
    EXPECT_LT(tenPercent, 1120);
    // Never tried by itself with both flags off.
    fired = 0;
    trigger.m_probability = 100.0f;
    trigger.enabled(false);
    trigger.enabled(true);
    EXPECT_EQ(fired, 0);
    trigger.m_callOnEnable = true;
    trigger.enabled(false);
    trigger.enabled(true);
    EXPECT_EQ(fired, 1);
}

TEST(RandomTriggerEventTest, TriesOnceOnCreationWhenAsked) {
    engine::Engine engine;
    engine::SceneObject& object = engine.CreateScene("Main").CreateObject("Trigger");
    int fired = 0;
    {
        // The flags and the listener are set inside the batch's scope and the count is read after
        // it closes: a try made before they were in place would not be counted.
        engine::Engine::AwakeBatch batch(engine);
        auto& trigger = object.AddComponent<RandomTriggerEvent>();
        trigger.m_callOnAwake = true;
        trigger.m_probability = 100.0f;
        trigger.m_event.AddListener([&] { ++fired; });
    }
    EXPECT_EQ(fired, 1);
}

class RandomAudioPlayerTest : public testing::AudioTest {};

TEST_F(RandomAudioPlayerTest, PlaysEachClipOncePerPassOverWhatThePlays) {
    engine::Random::Seed(3);
    engine::SceneObject& object = engine.CreateScene("Main").CreateObject("Player");
    engine::AudioSource& source = AddSource(object, "Sound", 200.0);
    source.Play();
    auto& player = object.AddComponent<RandomAudioPlayer>();
    std::vector<std::shared_ptr<const engine::AudioClip>> clips;
    // All three clips share the name "hit", so only these tones, kept apart from the source's 200
    // Hz, tell them from each other.
    const double tones[] = {500.0, 800.0, 1100.0};
    for (const double hz : tones) {
        clips.push_back(std::make_shared<const engine::AudioClip>(
            "hit", 44100, 1, engine::testing::Sine(hz, 0.3, 44100, 0.25)));
    }
    player.m_audioClips.Load(clips);
    Frames(5);
    // A pass plays every clip once, each over the looping clip of the source.
    std::map<int, int> heard;
    for (int i = 0; i < 3; ++i) {
        player.PlayRandom();
        Frames(12);
        EXPECT_GT(LevelAt(200.0), 10.0) << "the source's clip goes on";
        for (int t = 0; t < 3; ++t) {
            if (LevelAt(tones[t]) > 10.0) {
                ++heard[t];
            }
        }
        Frames(15);
    }
    // A clip repeated within the pass would show as a 2 here, and the clip it displaced would have
    // no entry.
    EXPECT_EQ(heard, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));

    // On an inactive object nothing plays and nothing is drawn: the next pass is still whole.
    object.SetActive(false);
    // Had this call used up a clip, the three plays below would run into another pass and could
    // repeat a tone.
    player.PlayRandom();
    Frames(12);
    for (const double hz : tones) {
        EXPECT_LT(LevelAt(hz), 1.0) << hz;
    }
    object.SetActive(true);
    source.Play();
    heard.clear();
    for (int i = 0; i < 3; ++i) {
        player.PlayRandom();
        Frames(12);
        for (int t = 0; t < 3; ++t) {
            heard[t] += LevelAt(tones[t]) > 10.0 ? 1 : 0;
        }
        Frames(15);
    }
    EXPECT_EQ(heard, (std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}));
}

}  // namespace
}  // namespace game
