/*
 * Checks the state machine of an animator controller on its own, with no scene or nodes:
 * parameters go in, time is advanced by hand, and the current state, the fade and the fired events
 * are read back. The fixture puts small clips on a shelf, Make turns controller JSON that names
 * those clips into a playback, and the tests step it by chosen times. Events from the steps pile
 * up in one list that Count reads. A parameter change moves the state only on the next Advance, so
 * tests set first, then step, then check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimatorPlayback.h"
#include "engine/log/Log.h"
#include "tests/engine/anim/AnimFixtures.h"

namespace engine {
namespace {

// Parameters are addressed by the hash of their name, worked out at compile time; the strings must
// match the names in kCar exactly.
constexpr int kStart = AnimatorHash("Start");
constexpr int kGear = AnimatorHash("SwitchGear");
constexpr int kNitro = AnimatorHash("IsNitro");
constexpr int kQuality = AnimatorHash("SwitchQuality");
constexpr int kBlend = AnimatorHash("SwitchBlend");

class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest() {
        shelf.Add("Clips/OneSecond", R"({"length": 1, "curves": []})");
        shelf.Add("Clips/Loop", R"({"length": 1, "loop": true,
            "events": [{"time": 0, "function": "Begin"}, {"time": 0.5, "function": "Half"}]})");
        // The event sits exactly on the clip's end, so it tests that the last instant of a clip
        // that does not loop still counts.
        shelf.Add("Clips/Once", R"({"length": 0.6, "events": [{"time": 0.6, "function": "End"}]})");
    }

    // The clips a controller names must be on the shelf before this runs, which is why the
    // constructor adds them.
    AnimatorPlayback Make(std::string_view json) { return AnimatorPlayback(shelf.Controller(json)); }

    // A negative index means no current state and gives an empty name instead of indexing the
    // state list.
    std::string State(const AnimatorPlayback& playback) const {
        const int state = playback.current().state;
        return state < 0 ? "" : playback.controller()->states()[static_cast<std::size_t>(state)].name;
    }

    // Runs whole steps only, so 0.25 s in steps of 0.1 would play 0.3 s. The 1e-4 slack absorbs
    // the rounding of the summed t; without it a sum that falls just short of the target could add
    // one step too many.
    void Advance(AnimatorPlayback& playback, float seconds, float step = 0.1f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += step) {
            playback.Advance(step, fired);
        }
    }

    int Count(std::string_view function) const {
        int count = 0;
        for (const FiredAnimationEvent& event : fired) {
            count += event.event->function == function ? 1 : 0;
        }
        return count;
    }

    testing::ClipShelf shelf;
    // Advance appends and does not clear, so counts cover all steps since the test began or since
    // the last clear().
    std::vector<FiredAnimationEvent> fired;
};

// Idle is the default although Launch is listed first, so taking the first state would fail the
// tests. Drive has two ways out, a 0.4 s fade and an instant switch, which lets a test try to
// interrupt the one with the other.
constexpr std::string_view kCar = R"({
  "parameters": [
    {"name": "Start", "type": "trigger"}, {"name": "SwitchGear", "type": "trigger"},
    {"name": "IsNitro", "type": "bool"}, {"name": "SwitchQuality", "type": "int", "default": 2},
    {"name": "SwitchBlend", "type": "float", "default": 0.5}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Launch", "clip": "Clips/OneSecond",
     "transitions": [{"to": "Drive", "hasExitTime": true, "exitTime": 0.75, "duration": 0.2}]},
    {"name": "Idle", "clip": "Clips/Loop",
     "transitions": [{"to": "Launch", "conditions": [{"parameter": "Start", "mode": "if"}], "duration": 0}]},
    {"name": "Drive", "clip": "Clips/Loop",
     "transitions": [{"to": "Shift", "conditions": [{"parameter": "SwitchGear", "mode": "if"}], "duration": 0.4},
                     {"to": "Nitro", "conditions": [{"parameter": "IsNitro", "mode": "if"}], "duration": 0}]},
    {"name": "Shift", "clip": "Clips/Once",
     "transitions": [{"to": "Drive", "hasExitTime": true, "exitTime": 1, "duration": 0}]},
    {"name": "Nitro", "clip": "Clips/Loop",
     "transitions": [{"to": "Drive", "conditions": [{"parameter": "IsNitro", "mode": "ifNot"}], "duration": 0}]}
  ]
})";

TEST_F(PlaybackTest, StartsInTheDefaultStateWithDefaultParameters) {
    AnimatorPlayback playback = Make(kCar);
    EXPECT_EQ(State(playback), "Idle");
    EXPECT_EQ(playback.GetInteger(kQuality), 2);
    EXPECT_FLOAT_EQ(playback.GetFloat(kBlend), 0.5f);
    EXPECT_FALSE(playback.GetBool(kStart));
    EXPECT_FALSE(playback.inTransition());
}

TEST_F(PlaybackTest, TriggerIsConsumedByTheTransitionItTakes) {
    AnimatorPlayback playback = Make(kCar);
    playback.Advance(0.1f, fired);
    EXPECT_EQ(State(playback), "Idle");

    ASSERT_TRUE(playback.SetTrigger(kStart));
    EXPECT_TRUE(playback.GetBool(kStart));
    playback.Advance(0.1f, fired);
    EXPECT_EQ(State(playback), "Launch");  // a 0-second transition switches at once
    EXPECT_FALSE(playback.GetBool(kStart));
    // The step's 0.1 s was spent in Idle; the new state starts at 0 and gets no share of it.
    EXPECT_DOUBLE_EQ(playback.current().time, 0.0);

    // Consumed: Launch does not restart on the next step.
    playback.Advance(0.1f, fired);
    EXPECT_EQ(State(playback), "Launch");
    EXPECT_NEAR(playback.current().time, 0.1, 1e-6);
}

TEST_F(PlaybackTest, TriggerNoTransitionUsesStaysSetUntilOneDoes) {
    AnimatorPlayback playback = Make(kCar);
    playback.SetTrigger(kGear);  // only Drive leaves on it
    playback.SetTrigger(kStart);
    playback.Advance(0.1f, fired);
    EXPECT_EQ(State(playback), "Launch");
    EXPECT_TRUE(playback.GetBool(kGear));

    // Exit time 0.75 (at 0.8 s), a 0.2 s fade into Drive, then at once the fade towards Shift.
    Advance(playback, 1.0f);
    // Of the ten steps, the eighth reaches 0.8 s and starts the fade, and the ninth and tenth fill
    // its 0.2 s. The tenth also takes the waiting trigger, so Drive is already current and fading
    // out.
    EXPECT_EQ(State(playback), "Drive");
    EXPECT_TRUE(playback.inTransition());
    EXPECT_EQ(playback.controller()->states()[static_cast<std::size_t>(playback.next().state)].name, "Shift");
    EXPECT_FALSE(playback.GetBool(kGear));
}

TEST_F(PlaybackTest, ExitTimeHoldsTheStateUntilItsNormalisedTime) {
    AnimatorPlayback playback = Make(kCar);
    // Play enters Launch directly, with no trigger and no fade. The clip lasts 1 s, so seconds and
    // normalised time are the same number here.
    playback.Play(playback.controller()->FindState(AnimatorHash("Launch")));
    Advance(playback, 0.7f);
    EXPECT_FALSE(playback.inTransition());
    EXPECT_NEAR(playback.current().normalizedTime, 0.7f, 1e-5f);
    playback.Advance(0.1f, fired);  // 0.8 >= 0.75
    EXPECT_TRUE(playback.inTransition());
    EXPECT_EQ(playback.controller()->states()[static_cast<std::size_t>(playback.next().state)].name, "Drive");
}

TEST_F(PlaybackTest, CrossFadeWeightsRiseLinearlyAndTheFadeIsNotInterrupted) {
    AnimatorPlayback playback = Make(kCar);
    playback.Play(playback.controller()->FindState(AnimatorHash("Drive")));
    playback.SetTrigger(kGear);
    // This step takes the trigger and starts the fade at weight 0; its 0.05 s counts for Drive but
    // not for the fade. The weights that follow are 0.1 / 0.4 = 0.25 and 0.2 / 0.4 = 0.5.
    playback.Advance(0.05f, fired);
    ASSERT_TRUE(playback.inTransition());
    EXPECT_FLOAT_EQ(playback.transitionWeight(), 0.0f);

    playback.SetBool(kNitro, true);  // Drive -> Nitro holds, but a fade is running
    playback.Advance(0.1f, fired);
    EXPECT_FLOAT_EQ(playback.transitionWeight(), 0.25f);
    playback.Advance(0.1f, fired);
    EXPECT_FLOAT_EQ(playback.transitionWeight(), 0.5f);
    EXPECT_EQ(State(playback), "Drive");
    EXPECT_NEAR(playback.next().time, 0.2, 1e-6);  // both states play during the fade
    // Drive has the 0.05 s from before the fade on top of the 0.2 s it shares with Shift.
    EXPECT_NEAR(playback.current().time, 0.25, 1e-6);

    // Fills the fade's 0.4 s. Shift becomes current and keeps the 0.4 s it played while fading in,
    // and the weight drops back to 0. It stays in Shift because its exit time is the clip's full
    // 0.6 s.
    playback.Advance(0.2f, fired);
    EXPECT_EQ(State(playback), "Shift");
    EXPECT_FALSE(playback.inTransition());
    EXPECT_FLOAT_EQ(playback.transitionWeight(), 0.0f);
    EXPECT_NEAR(playback.current().time, 0.4, 1e-6);
}

TEST_F(PlaybackTest, ConditionsCompareEachKindOfParameter) {
    struct Case {
        const char* type;
        const char* mode;
        float threshold;
        float value;  // set through the setter of the kind
        bool taken;
    };
    // The comparisons are strict: a value equal to the threshold fails both greater and less,
    // which the rows with equal numbers pin down.
    const Case cases[] = {
        {"int", "equals", 3, 3, true},
        {"int", "equals", 3, 2, false},
        {"int", "notEqual", 3, 2, true},
        {"int", "notEqual", 3, 3, false},
        {"int", "greater", 3, 4, true},
        {"int", "greater", 3, 3, false},
        {"int", "less", 3, 2, true},
        {"int", "less", 3, 3, false},
        {"float", "greater", 0.5f, 0.75f, true},
        {"float", "greater", 0.5f, 0.5f, false},
        {"float", "less", 0.5f, 0.25f, true},
        {"float", "less", 0.5f, 0.5f, false},
        {"bool", "if", 0, 1, true},
        {"bool", "if", 0, 0, false},
        {"bool", "ifNot", 0, 0, true},
        {"bool", "ifNot", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.mode + " " + std::to_string(c.value));
        // The numeric default of -1 is none of the values in the table, so an int or float row
        // that expects equality can pass only if the setter worked. The threshold is written as a
        // decimal, such as 3.000000, for int parameters too.
        AnimatorPlayback playback =
            Make(R"({"parameters": [{"name": "P", "type": ")" + std::string(c.type) + R"(", "default": )" +
                 (std::string(c.type) == "bool" ? "true" : "-1") +
                 R"(}], "states": [{"name": "A", "transitions": [{"to": "B", "duration": 0,
            "conditions": [{"parameter": "P", "mode": ")" +
                 c.mode + R"(", "threshold": )" + std::to_string(c.threshold) + R"(}]}]}, {"name": "B"}]})");
        const int id = AnimatorHash("P");
        if (std::string(c.type) == "int") {
            ASSERT_TRUE(playback.SetInteger(id, static_cast<int>(c.value)));
        } else if (std::string(c.type) == "float") {
            ASSERT_TRUE(playback.SetFloat(id, c.value));
        } else {
            ASSERT_TRUE(playback.SetBool(id, c.value != 0));
        }
        // One short step is enough: the transition has no exit time and a duration of 0, so B is
        // current at once if the condition holds.
        playback.Advance(0.02f, fired);
        EXPECT_EQ(State(playback), c.taken ? "B" : "A");
    }
}

TEST_F(PlaybackTest, SettersOfAnotherKindOrUnknownNamesChangeNothing) {
    AnimatorPlayback playback = Make(kCar);
    // Reading is looser than writing: GetBool answers for a trigger, but SetBool refuses one.
    EXPECT_FALSE(playback.SetBool(kStart, true));  // a trigger is set with SetTrigger
    EXPECT_FALSE(playback.SetFloat(kQuality, 4.0f));
    EXPECT_FALSE(playback.SetTrigger(AnimatorHash("Overtaking")));
    EXPECT_EQ(playback.GetInteger(kQuality), 2);
    // Had the refused SetBool set Start after all, this step would move Idle to Launch.
    playback.Advance(0.1f, fired);
    EXPECT_EQ(State(playback), "Idle");
}

// In state A both the transition to C and the any-state transition to B fit the same trigger;
// ending in B shows which is tried first.
TEST_F(PlaybackTest, AnyStateTransitionsComeFirstAndMayBeBarredFromRestarting) {
    const std::string json = R"({"parameters": [{"name": "Go", "type": "trigger"}],
      "states": [{"name": "A", "transitions": [{"to": "C", "conditions": [{"parameter": "Go", "mode": "if"}],
                  "duration": 0}]}, {"name": "B", "clip": "Clips/Loop"}, {"name": "C"}],
      "anyStateTransitions": [{"to": "B", "conditions": [{"parameter": "Go", "mode": "if"}], "duration": 0,
                               "canTransitionToSelf": SELF}]})";
    for (const bool self : {true, false}) {
        std::string text = json;
        // Puts a bare true or false in place of the four letters, in a copy, so that the next pass
        // still finds the marker.
        text.replace(text.find("SELF"), 4, self ? "true" : "false");
        AnimatorPlayback playback = Make(text);
        playback.SetTrigger(AnimatorHash("Go"));
        playback.Advance(0.1f, fired);
        EXPECT_EQ(State(playback), "B");
        playback.Advance(0.3f, fired);
        playback.SetTrigger(AnimatorHash("Go"));
        // B has played 0.3 s before this step. If it may restart, it goes back to 0 and uses up
        // the trigger; if barred, it runs on to 0.3 + 0.1 = 0.4 and nothing consumes the trigger.
        playback.Advance(0.1f, fired);
        // Restarted at time 0, or left running with the trigger still set.
        EXPECT_NEAR(playback.current().time, self ? 0.0 : 0.4, 1e-6) << self;
        EXPECT_EQ(playback.GetBool(AnimatorHash("Go")), !self);
    }
}

TEST_F(PlaybackTest, LoopEventsFireOncePerLoopAndSingleClipEventsOnce) {
    AnimatorPlayback loop = Make(R"({"states": [{"name": "L", "clip": "Clips/Loop"}]})");
    // The extra 0.05 s carries the time clearly past 3 s, so the fourth Begin does not hang on
    // rounding. Half fires at 0.5, 1.5 and 2.5 s.
    Advance(loop, 3.05f, 0.05f);
    EXPECT_EQ(Count("Begin"), 4);  // at 0, 1, 2 and 3 s
    EXPECT_EQ(Count("Half"), 3);

    fired.clear();
    AnimatorPlayback once = Make(R"({"states": [{"name": "O", "clip": "Clips/Once"}]})");
    Advance(once, 0.5f);
    EXPECT_EQ(Count("End"), 0);
    // Runs far past the clip's 0.6 s: the end is crossed once, and later steps must not fire the
    // event again.
    Advance(once, 2.0f);
    EXPECT_EQ(Count("End"), 1);
    EXPECT_FLOAT_EQ(once.SampleTime(once.current()), 0.6f);  // holds its last pose
}

TEST_F(PlaybackTest, ALongStallFiresEachEventAFewTimesAtMost) {
    AnimatorPlayback loop = Make(R"({"states": [{"name": "L", "clip": "Clips/Loop"}]})");
    // One step spans a thousand loops of the 1 s clip. The events are capped rather than fired a
    // thousand times, yet not dropped altogether, and the pose lands at 0 because 1000 s is a
    // whole number of loops.
    loop.Advance(1000.0f, fired);
    EXPECT_LE(Count("Half"), 5);
    EXPECT_GE(Count("Half"), 1);
    EXPECT_NEAR(loop.SampleTime(loop.current()), 0.0f, 1e-3f);
}

TEST_F(PlaybackTest, EnteringAStateFiresItsEventsAtTheStartingTime) {
    AnimatorPlayback loop = Make(R"({"states": [{"name": "L", "clip": "Clips/Loop"}]})");
    // A step of no length still fires the event at time 0, because entering the state includes its
    // starting instant. The second such step covers no new time and must not fire it again.
    loop.Advance(0.0f, fired);
    EXPECT_EQ(Count("Begin"), 1);
    loop.Advance(0.0f, fired);
    EXPECT_EQ(Count("Begin"), 1);
}

}  // namespace
}  // namespace engine
