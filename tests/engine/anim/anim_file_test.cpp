/*
 * Checks how animation clips and controllers are read from JSON, and how much of a faulty file
 * survives. There are two levels of failure: a bad element is logged with its file and field and
 * left out, while a file whose overall shape is wrong throws AssetError. Most tests parse text
 * directly, with controllers taking their clips from a shelf in memory. The last one writes real
 * files and goes through AnimationLibrary, which turns a missing file into a null controller and
 * one logged error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "tests/engine/anim/AnimFixtures.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

class AnimFileTest : public ::testing::Test {
protected:
    // Puts one valid clip on the shelf for the controller tests. Several of them count log entries
    // exactly, so this clip must parse without logging anything.
    AnimFileTest() {
        shelf.Add("Clips/Nod", R"({"curves": [{"path": "Body", "property": "localEulerAngles.x",
                         "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": -4}]}]})");
    }

    testing::ClipShelf shelf;
    CaptureLogSink log;
};

TEST_F(AnimFileTest, ClipReadsCurvesEventsAndItsLength) {
    const AnimationClip clip = AnimationClip::Parse(R"({"loop": true,
        "curves": [{"path": "Body/Spoiler", "property": "localScale.y", "keys": [{"time": 0.25, "value": 1},
                    {"time": 0.75, "value": 2, "inTangent": 1}]}],
        "events": [{"time": 0.9, "function": "Late", "int": 3}, {"time": 0.1, "function": "Early", "string": "s"}]})",
                                                    "Anim/Clips/T.json");
    EXPECT_TRUE(clip.loop());
    // The keys end at 0.75 and the later event is at 0.9, so the length is 0.9.
    EXPECT_FLOAT_EQ(clip.length(), 0.9f);  // the last key or event
    ASSERT_EQ(clip.curves().size(), 1u);
    EXPECT_EQ(clip.curves()[0].path, "Body/Spoiler");
    EXPECT_EQ(clip.curves()[0].property, AnimatedProperty::ScaleY);
    EXPECT_EQ(clip.curves()[0].curve.length(), 2);
    ASSERT_EQ(clip.events().size(), 2u);
    // The JSON lists Late (0.9) before Early (0.1), so this order shows that events are sorted on
    // reading.
    EXPECT_EQ(clip.events()[0].function, "Early");  // in time order
    EXPECT_EQ(clip.events()[0].stringParameter, "s");
    EXPECT_EQ(clip.events()[1].intParameter, 3);
    // With no keys or events to measure, the length comes from the explicit field.
    EXPECT_FLOAT_EQ(AnimationClip::Parse(R"({"length": 2, "curves": []})", "x").length(), 2.0f);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(AnimFileTest, ClipLeavesOutWhatItCannotReadAndNamesTheField) {
    const AnimationClip clip = AnimationClip::Parse(R"({"curves": [
        {"path": "Body", "property": "localPosition.w", "keys": [{"time": 0, "value": 0}]},
        {"path": "Body", "property": "localPosition.y", "keys": [{"time": 0, "value": 0}, {"time": 1}]},
        {"path": "Body", "property": "localPosition.y", "keys": []},
        {"path": "Body", "property": "localPosition.z", "keys": [{"time": 0, "value": 1}]}],
      "events": [{"time": -1, "function": "A"}, {"time": 0.2}, {"time": 0.3, "function": "B"}]})",
                                                    "Anim/Clips/Bad.json");
    ASSERT_EQ(clip.curves().size(), 1u);
    EXPECT_EQ(clip.curves()[0].property, AnimatedProperty::PositionZ);
    ASSERT_EQ(clip.events().size(), 1u);
    EXPECT_EQ(clip.events()[0].function, "B");
    const auto errors = log.Texts(LogLevel::Error);
    // Errors come in file order, curves before events. Their indices are positions in the JSON,
    // not in the kept lists: the curve that survives is curves()[0] but was curves[3] in the file.
    ASSERT_EQ(errors.size(), 5u);
    EXPECT_NE(errors[0].find(
                  "Anim/Clips/Bad.json: field 'curves[0].property': unknown property \"localPosition.w\""),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("field 'curves[1].keys[1].value': missing"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("field 'curves[2].keys'"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("field 'events[0].time'"), std::string::npos) << errors[3];
    EXPECT_NE(errors[4].find("field 'events[1].function': missing"), std::string::npos) << errors[4];
    EXPECT_NE(errors[4].find("the event is left out"), std::string::npos);
}

TEST_F(AnimFileTest, FilesThatAreNotAnimationsAtAllAreAssetErrors) {
    // Three ways to have the wrong shape: text that is not JSON, a root that is not an object, and
    // a curves field that is not a list.
    EXPECT_THROW(AnimationClip::Parse("{ not json", "Anim/Clips/X.json"), AssetError);
    EXPECT_THROW(AnimationClip::Parse("[1, 2]", "Anim/Clips/X.json"), AssetError);
    EXPECT_THROW(AnimationClip::Parse(R"({"curves": {}})", "Anim/Clips/X.json"), AssetError);
    // A number beyond a double is the JSON library's out-of-range error, not a parse error.
    EXPECT_THROW(AnimationClip::Parse(R"({"length": 3e400})", "Anim/Clips/X.json"), AssetError);
    EXPECT_THROW(shelf.Controller(R"({"states": [{"name": "A", "speed": 1e999}]})"), AssetError);
    // Caught by hand rather than with EXPECT_THROW, because the error's file and field are checked
    // as well.
    try {
        shelf.Controller(R"({"states": 3})", "Anim/Broken.json");
        // Reached only when nothing was thrown; without it the test would pass silently.
        FAIL();
    } catch (const AssetError& error) {
        EXPECT_EQ(error.file(), "Anim/Broken.json");
        EXPECT_EQ(error.field(), "states");
    }
}

TEST_F(AnimFileTest, ControllerReadsParametersStatesAndTransitions) {
    const auto controller = shelf.Controller(R"({
      "parameters": [{"name": "Start", "type": "trigger"}, {"name": "Q", "type": "int", "default": 4}],
      "defaultState": "Idle",
      "states": [{"name": "Nod", "clip": "Clips/Nod", "speed": 2,
                  "transitions": [{"to": "Idle", "hasExitTime": true, "exitTime": 0.9, "duration": 0.25, "offset": 0.5}]},
                 {"name": "Idle", "clip": "Clips/Nod"}],
      "anyStateTransitions": [{"to": "Nod", "canTransitionToSelf": false,
                               "conditions": [{"parameter": "Start", "mode": "if"},
                                              {"parameter": "Q", "mode": "greater", "threshold": 2}]}]})");
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
    ASSERT_EQ(controller->parameters().size(), 2u);
    EXPECT_EQ(controller->parameters()[1].defaultInt, 4);
    EXPECT_EQ(controller->parameters()[0].id, AnimatorHash("Start"));
    // The default state is stored as an index, and Idle is the second state in the list.
    EXPECT_EQ(controller->defaultState(), 1);
    EXPECT_EQ(controller->clips().size(), 1u);  // both states share the clip
    const AnimatorState& nod = controller->states()[0];
    EXPECT_FLOAT_EQ(nod.speed, 2.0f);
    ASSERT_EQ(nod.transitions.size(), 1u);
    EXPECT_TRUE(nod.transitions[0].hasExitTime);
    EXPECT_FLOAT_EQ(nod.transitions[0].exitTime, 0.9f);
    EXPECT_FLOAT_EQ(nod.transitions[0].duration, 0.25f);
    EXPECT_FLOAT_EQ(nod.transitions[0].offset, 0.5f);
    // Nod refers to Idle before Idle appears in the list, so a target may be declared later than
    // the transition that names it.
    EXPECT_EQ(nod.transitions[0].destination, 1);
    ASSERT_EQ(controller->anyStateTransitions().size(), 1u);
    EXPECT_FALSE(controller->anyStateTransitions()[0].canTransitionToSelf);
    EXPECT_EQ(controller->anyStateTransitions()[0].conditions.size(), 2u);
    EXPECT_EQ(controller->FindState(AnimatorHash("Nod")), 0);
    // A name that is not found gives -1, which callers must check before indexing.
    EXPECT_EQ(controller->FindParameter(AnimatorHash("Nope")), -1);
}

// Each bad element is named with the file and left out; everything else stays.
TEST_F(AnimFileTest, ControllerNamesTheFileAndTheThingAndKeepsTheRest) {
    struct Case {
        const char* element;
        const char* expected;  // in the logged text
    };
    const Case cases[] = {
        {R"({"to": "Idle", "conditions": [{"parameter": "Boost", "mode": "if"}]})",
         "Anim/Car.json: field 'states[0].transitions[0].conditions[0].parameter': no parameter named "
         "\"Boost\""},
        {R"({"to": "Flying", "conditions": [{"parameter": "Start", "mode": "if"}]})",
         "Anim/Car.json: field 'states[0].transitions[0].to': no state named \"Flying\""},
        {R"({"to": "Idle", "conditions": [{"parameter": "Start", "mode": "greater"}]})",
         "field 'states[0].transitions[0].conditions[0].mode': \"greater\" does not apply to trigger "
         "parameter"},
        {R"({"to": "Idle", "conditions": [{"parameter": "Start", "mode": "sometimes"}]})",
         "unknown \"sometimes\""},
        {R"({"to": "Idle"})", "a transition without conditions needs an exit time"},
        {R"({"to": "Idle", "duration": -1, "conditions": [{"parameter": "Start", "mode": "if"}]})",
         "field 'states[0].transitions[0].duration'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        // The cases share the fixture's log, so it is emptied to let each one count its own error.
        log.Clear();
        // The element under test becomes transition 0 and a valid exit-time transition follows as
        // number 1. A reader that stopped at the first error would lose the second one too.
        const auto controller =
            shelf.Controller(std::string(R"({"parameters": [{"name": "Start", "type": "trigger"}],
          "states": [{"name": "Nod", "clip": "Clips/Nod", "transitions": [)") +
                                 c.element + R"(,
                       {"to": "Idle", "hasExitTime": true}]}, {"name": "Idle"}]})",
                             "Anim/Car.json");
        // Exactly one error also shows that Idle, which names no clip at all, is accepted quietly.
        // It is an ASSERT because the next lines read the first entry.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.entries()[0].text.find(c.expected), std::string::npos) << log.entries()[0].text;
        EXPECT_NE(log.entries()[0].text.find("the transition is left out"), std::string::npos);
        ASSERT_EQ(controller->states().size(), 2u);
        ASSERT_EQ(controller->states()[0].transitions.size(), 1u);  // the good one
        // The state keeps its clip even though one of its transitions was dropped.
        EXPECT_EQ(controller->states()[0].clip, 0);
    }
}

// Four states go in and two come out. Open stays with clip -1 because only its motion is missing,
// while the second Closed and the state with a speed that is not a number are left out.
TEST_F(AnimFileTest, ControllerKeepsAStateWhoseClipIsMissingWithoutMotion) {
    const auto controller = shelf.Controller(R"({"parameters": [{"name": "Boom", "type": "trigger"}],
      "defaultState": "Gone",
      "states": [{"name": "Closed", "clip": "Clips/Nod",
                  "transitions": [{"to": "Open", "conditions": [{"parameter": "Boom", "mode": "if"}]}]},
                 {"name": "Open", "clip": "Clips/Missing"}, {"name": "Closed"},
                 {"name": "Odd", "type": "x", "speed": "fast"}]})",
                                             "Anim/GiftBox.json");
    ASSERT_EQ(controller->states().size(), 2u);
    EXPECT_EQ(controller->states()[1].name, "Open");
    EXPECT_EQ(controller->states()[1].clip, -1);
    // The transition into Open is kept, since a state without motion is still a valid target.
    EXPECT_EQ(controller->states()[0].transitions.size(), 1u);
    // The default state named in the file does not exist, so the first state is used instead.
    EXPECT_EQ(controller->defaultState(), 0);
    const auto errors = log.Texts(LogLevel::Error);
    // The unknown "type" key on the last state adds no error of its own; only its speed is
    // reported.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(
        errors[0].find("Anim/GiftBox.json: field 'states[1].clip': clip \"Clips/Missing\" cannot be used"),
        std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("state \"Open\" plays no motion"), std::string::npos);
    EXPECT_NE(errors[1].find("field 'states[2].name': a second state named \"Closed\""), std::string::npos)
        << errors[1];
    EXPECT_NE(errors[2].find("field 'states[3].speed'"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("field 'defaultState': no state named \"Gone\""), std::string::npos)
        << errors[3];
}

TEST_F(AnimFileTest, AnyStateListOfTheWrongTypeFailsTheFile) {
    // The list itself has the wrong type, so there is no single element to leave out and the whole
    // file is refused.
    EXPECT_THROW(shelf.Controller(R"({"states": [], "anyStateTransitions": 7})"), AssetError);
}

TEST_F(AnimFileTest, LibraryLoadsOnceAndSharesClipsAndRemembersAFailure) {
    testing::TempDir dir;
    testing::WriteBytes(dir / "Anim/Clips/Nod.json",
                        R"({"curves": [{"path": "Body", "property": "localPosition.y",
        "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}]})");
    // A and B name the same clip path, which lets the test see whether the library reads the clip
    // once for both.
    testing::WriteBytes(dir / "Anim/A.json", R"({"states": [{"name": "S", "clip": "Anim/Clips/Nod"}]})");
    testing::WriteBytes(dir / "Anim/B.json", R"({"states": [{"name": "T", "clip": "Anim/Clips/Nod"}]})");
    Resources::SetDataFolder(dir.path());
    AnimationLibrary library;
    const auto a = library.Controller("Anim/A");
    const auto b = library.Controller("Anim/B");
    ASSERT_TRUE(a && b);
    // These compare shared pointers, so equality means the very same object and not just equal
    // contents.
    EXPECT_EQ(library.Controller("Anim/A"), a);
    EXPECT_EQ(a->clips()[0], b->clips()[0]);
    EXPECT_NE(a->file().find("Anim/A.json"), std::string::npos);

    // A missing controller gives null instead of an exception. It is asked for twice, and the
    // single log entry below shows that the failure is remembered and not reported again.
    EXPECT_EQ(library.Controller("Anim/Missing"), nullptr);
    EXPECT_EQ(library.Controller("Anim/Missing"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "Anim/Missing.json"), 1);
    // The data folder is global state, so it is put back before the temporary folder goes out of
    // scope.
    Resources::SetDataFolder({});
}

}  // namespace
}  // namespace engine
