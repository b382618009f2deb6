/*
 * Drives a race manager through its states and checks how the sound manager responds: which source
 * plays, which mixer snapshot is current and what can be heard. Each source has a tone of its own,
 * so the level at a frequency tells whether that source is audible. The first frame sets the sound
 * manager going; from then on a newly created race manager is picked up at once, and its state
 * changes take effect within the assignment itself.
 */
#include "game/audio/SoundsManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "game/race/DragRaceManager.h"
#include "tests/game/audio/AudioFixture.h"

namespace game {
namespace {

using RaceState = DragRaceManager::RaceState;

// The sound manager with a tone of its own for every source, and a bare race manager to follow.
class SoundsManagerTest : public testing::AudioTest {
protected:
    SoundsManagerTest() {
        // The sources are children of the manager's object, so they persist with it.
        engine::SceneObject& root = scene.CreateObject("SoundsManager");
        // Makes a child object with a sounding source, files the source under its name for the
        // checks and returns the reference that is wired into the manager.
        const auto source = [&](const char* name, const char* group, double frequency) {
            engine::SceneObject& object = scene.CreateObject(name, &root.transform());
            engine::AudioSource& s = AddSource(object, group, frequency);
            sources[name] = &s;
            return engine::Ref<engine::AudioSource>(s);
        };
        const auto run = source("run", "Sound", 300.0);
        const auto music = source("music", "Music", 200.0);
        const auto menu = source("menu", "Sound", 500.0);
        const auto starting = source("starting", "Sound", 700.0);
        const auto racing = source("racing", "Sound", 900.0);
        const auto finished = source("finished", "Sound", 1100.0);
        const auto gameOver = source("gameOver", "Sound", 1300.0);
        const auto ambient = source("ambient", "Sound", 1500.0);
        // The run sound is the one source set not to loop.
        sources["run"]->loop(false);
        manager = &project->AddComponent<SoundsManager>(root);
        // The references are filled in after the component is added but before any frame is
        // stepped; the sounds are expected to start only with the first frame.
        manager->m_runGameSound = run;
        manager->m_globalMusic = music;
        manager->m_mainMenuSound = menu;
        manager->m_startingSound = starting;
        manager->m_racingSound = racing;
        manager->m_playerFinishedSound = finished;
        manager->m_gameOver = gameOver;
        manager->m_racingAmbient = ambient;
    }

    // Puts each race manager in a numbered scene of its own ("Race1", "Race2"), so a test can
    // unload one race while the sounds' scene and any other race stay.
    DragRaceManager& NewRaceManager() {
        engine::Scene& race = engine.CreateScene("Race" + std::to_string(++races));
        auto& raceManager = race.CreateObject("DragRaceManager").AddComponent<DragRaceManager>();
        raceManager.m_carsLayerName = "Default";
        return raceManager;
    }

    // The state sounds that play, by name.
    std::string Playing() const {
        // Names are joined in the fixed order of the list. Two state sounds at once would give
        // "menu starting" and fail a comparison with a single name; an empty string means that
        // none plays. The run sound, the music and the ambience are left out because they may play
        // alongside a state sound.
        std::string names;
        for (const char* name : {"menu", "starting", "racing", "finished", "gameOver"}) {
            // Uses at() because operator[] may insert and so cannot be called on the map in a
            // const method.
            if (sources.at(name)->isPlaying()) {
                names += names.empty() ? name : std::string(" ") + name;
            }
        }
        return names;
    }
    std::string Snapshot() { return mixer().currentSnapshot()->name(); }

    engine::Scene& scene = engine.CreateScene("Sounds");
    SoundsManager* manager = nullptr;
    std::map<std::string, engine::AudioSource*> sources;
    int races = 0;
};

TEST_F(SoundsManagerTest, ARaceFromStartToGameOverPlaysEachStatesSoundInTurn) {
    DragRaceManager& race = NewRaceManager();
    Frames(1);
    EXPECT_EQ(manager->m_dragRaceManager(), &race);
    EXPECT_EQ(Playing(), "menu");
    EXPECT_TRUE(sources["run"]->isPlaying());
    EXPECT_TRUE(sources["music"]->isPlaying());
    EXPECT_EQ(Snapshot(), "InMainMenu");

    // What to expect once the race has entered a state; the ambience runs from Starting until
    // GameOver ends it.
    struct Step {
        RaceState state;
        const char* playing;
        const char* snapshot;
        bool ambience;
    };
    const Step steps[] = {
        {RaceState::Starting, "starting", "InGame", true},
        {RaceState::Racing, "racing", "InGame", true},
        {RaceState::PlayerFinished, "finished", "InGame", true},
        {RaceState::GameOver, "gameOver", "InReward", false},
    };
    for (const Step& step : steps) {
        race.m_raceState.m_curState(step.state);
        Frames(10);
        EXPECT_EQ(Playing(), step.playing);
        EXPECT_EQ(Snapshot(), step.snapshot);
        EXPECT_EQ(sources["ambient"]->isPlaying(), step.ambience) << step.playing;
    }

    // What is heard: the game-over sound at the reward mix, no ambience, no earlier state sound.
    EXPECT_GT(LevelAt(1300.0), 20.0);
    // The limit is relative to the game-over tone, since the reward mix sets how loud the whole
    // group is: at a level of 20, a stopped source must stay below 0.02.
    for (const double stopped : {500.0, 700.0, 900.0, 1100.0, 1500.0}) {
        EXPECT_LT(LevelAt(stopped), LevelAt(1300.0) * 1e-3) << stopped;
    }
    // The group's current volume must have arrived at the value the snapshot holds for it, not
    // merely be on its way there.
    const float rewardSound = mixer().FindGroup("Sound")->volume();
    EXPECT_FLOAT_EQ(rewardSound, mixer().FindSnapshot("InReward")->volume(*mixer().FindGroup("Sound")));
}

TEST_F(SoundsManagerTest, TheNextRaceScenesManagerIsFollowedFromItsMenu) {
    DragRaceManager& first = NewRaceManager();
    Frames(1);
    first.m_raceState.m_curState(RaceState::Starting);
    // Going from Starting straight to GameOver shows that the states between are not needed for
    // the game-over sound.
    first.m_raceState.m_curState(RaceState::GameOver);
    Frames(2);
    EXPECT_EQ(Playing(), "gameOver");
    // Removes the followed race manager together with its scene before the next one appears.
    engine.UnloadScene(first.gameObject().scene());
    DragRaceManager& second = NewRaceManager();
    // No frame is stepped between creating the manager and these checks, so the switch has to
    // happen during creation.
    EXPECT_EQ(manager->m_dragRaceManager(), &second);
    EXPECT_EQ(Playing(), "menu");
    EXPECT_EQ(Snapshot(), "InMainMenu");
    second.m_raceState.m_curState(RaceState::Starting);
    EXPECT_EQ(Playing(), "starting");
    EXPECT_TRUE(sources["ambient"]->isPlaying());

    // A manager still alive when the next arrives is left: its changes are not followed.
    DragRaceManager& third = NewRaceManager();
    EXPECT_EQ(Playing(), "menu");
    second.m_raceState.m_curState(RaceState::Racing);
    EXPECT_EQ(Playing(), "menu");
    third.m_raceState.m_curState(RaceState::Starting);
    EXPECT_EQ(Playing(), "starting");
}

TEST_F(SoundsManagerTest, AStateWithoutItsSourceOnlyStopsThePreviousOne) {
    manager->m_racingSound = nullptr;
    DragRaceManager& race = NewRaceManager();
    Frames(1);
    race.m_raceState.m_curState(RaceState::Starting);
    race.m_raceState.m_curState(RaceState::Racing);
    // Entering Racing has stopped the starting sound, and with no racing source nothing takes its
    // place; the ambience has its own source and goes on.
    EXPECT_EQ(Playing(), "");
    EXPECT_TRUE(sources["ambient"]->isPlaying());
    // Restarting the same state's sound starts it from its beginning.
    race.m_raceState.m_curState(RaceState::PlayerFinished);
    Frames(20);
    const float later = sources["finished"]->time();
    // The handler is called directly because assigning the state the machine already holds raises
    // no change.
    manager->OnRaceStateChanged(RaceState::PlayerFinished, RaceState::PlayerFinished);
    EXPECT_TRUE(sources["finished"]->isPlaying());
    EXPECT_LT(sources["finished"]->time(), later);
}

TEST_F(SoundsManagerTest, WithoutARaceManagerItSaysSoAndWaitsForOne) {
    Frames(1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "dragRaceManager is null"), 1);
    EXPECT_TRUE(sources["music"]->isPlaying());
    EXPECT_EQ(Playing(), "");
    // The error above does not end the search: the manager created now is followed without another
    // frame.
    NewRaceManager();
    EXPECT_EQ(Playing(), "menu");
}

}  // namespace
}  // namespace game
