/*
 * Runs the Animator component inside a real engine and scene, from controller JSON to the
 * transforms of the nodes. The fixture builds a small car and a shelf of clips; AddAnimator
 * attaches a controller, which binds curve paths to nodes below that object, and Engine::Step then
 * advances time, writes poses and calls event receivers. Nodes and their rest poses have to be set
 * up before the controller is given, since binding looks the nodes up and later returns them to
 * that rest. A captured log shows which curves or events found no target.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "tests/engine/anim/AnimFixtures.h"

namespace engine {
namespace {

// Ten frames make one second of clip time, so frame counts translate directly into the key times
// below.
constexpr float kFrame = 0.1f;

// The gift box's child that removes the box when the box animation ends.
struct BoxEnd : Component {
    int calls = 0;
    void OnExplosionDestroy() {
        ++calls;
        // The component has to sit on a child, since it is the parent's object that gets
        // destroyed. The animator that makes this call sits on that same child, so the box goes
        // away as a result of its own animation event.
        Destroy(transform().parent()->gameObject());
    }
};

// Keeps each call as function and string parameter, such as "Flash:a", so one comparison checks
// the order, the number and the payload of the events.
struct Listener : Component {
    std::vector<std::string> heard;
    void Heard(const AnimationEvent& event) { heard.push_back(event.function + ":" + event.stringParameter); }
};

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        // Body rises linearly from 0 to 2 over a second and pitches 0 -> 90 degrees.
        shelf.Add("Rise", R"({"curves": [
            {"path": "Body", "property": "localPosition.y",
             "keys": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 2, "inTangent": 2}]},
            {"path": "Body", "property": "localEulerAngles.x",
             "keys": [{"time": 0, "value": 0, "outTangent": 90}, {"time": 1, "value": 90, "inTangent": 90}]},
            {"path": "Wheel_RL", "property": "localScale.z", "keys": [{"time": 0, "value": 3}]},
            {"path": "Body/Spoiler", "property": "localPosition.z", "keys": [{"time": 0, "value": 1}]}]})");
        // A single key makes the curve constant: y is 2 at any time.
        shelf.Add(
            "High",
            R"({"curves": [{"path": "Body", "property": "localPosition.y", "keys": [{"time": 0, "value": 2}]}]})");
        shelf.Add("Boom", R"({"length": 0.9, "events": [{"time": 0.3, "function": "Flash", "string": "a"},
                                                        {"time": 0.9, "function": "OnExplosionDestroy"}]})");
        car = &scene.CreateObject("Car");
        body = &scene.CreateObject("Body", &car->transform());
        // x and z are nonzero so that a test can tell components left alone from components reset
        // to 0; y rests at 0.
        body->transform().localPosition({0.5f, 0.0f, 0.25f});
        // Puts a level between Body and the wheel, so the one-name path "Wheel_RL" has to be found
        // deeper than a direct child.
        SceneObject& axle = scene.CreateObject("Axle", &body->transform());
        wheel = &scene.CreateObject("Wheel_RL", &axle.transform());
    }

    Animator& AddAnimator(SceneObject& object, std::string_view json) {
        Animator& animator = object.AddComponent<Animator>();
        animator.controller(shelf.Controller(json));
        return animator;
    }

    // Members are built in this order and destroyed in reverse, so the log exists before the
    // engine and outlives it.
    CaptureLogSink log;
    testing::ClipShelf shelf;
    Engine engine;
    // Initialised from engine, which therefore has to be declared above it.
    Scene& scene = engine.CreateScene("Test");
    SceneObject* car = nullptr;
    SceneObject* body = nullptr;
    SceneObject* wheel = nullptr;
};

// Still has no clip, which makes it the state for checking that nodes return to rest.
constexpr std::string_view kRiseThenHigh = R"({"parameters": [{"name": "Up", "type": "trigger"}],
  "states": [{"name": "Rise", "clip": "Rise",
              "transitions": [{"to": "High", "duration": 0.4, "conditions": [{"parameter": "Up", "mode": "if"}]}]},
             {"name": "High", "clip": "High"}, {"name": "Still"}]})";

TEST_F(AnimatorTest, SamplesTheClipAtItsKeysAndBetween) {
    AddAnimator(*car, kRiseThenHigh);
    Transform& node = body->transform();
    EXPECT_FLOAT_EQ(node.localPosition().y, 0.0f);  // the default state's pose from the start
    // Five frames reach 0.5 s, half of each linear curve: y is 1 and the pitch 45 degrees.
    for (int i = 0; i < 5; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_NEAR(node.localPosition().y, 1.0f, 1e-4f);
    EXPECT_NEAR(node.localEulerAngles().x, 45.0f, 1e-2f);
    EXPECT_FLOAT_EQ(node.localPosition().x, 0.5f);  // components no curve drives are left alone
    EXPECT_FLOAT_EQ(node.localPosition().z, 0.25f);
    EXPECT_FLOAT_EQ(wheel->transform().localScale().z, 3.0f);  // one name found at any depth
    EXPECT_FLOAT_EQ(wheel->transform().localScale().x, 1.0f);
    // Ten more frames reach 1.5 s, past the last key at 1 s.
    for (int i = 0; i < 10; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_NEAR(node.localPosition().y, 2.0f, 1e-5f);  // held at the end
    EXPECT_NEAR(node.localEulerAngles().x, 90.0f, 1e-2f);
}

TEST_F(AnimatorTest, MissingNodeIsNamedAndTheRestPlays) {
    AddAnimator(*car, kRiseThenHigh);
    // Exactly one error: the clip's other three curves find their nodes, and the missing one is
    // reported when the controller is bound, before any frame runs.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(
        log.entries()[0].text,
        "Rise.json: curve localPosition.z: no node \"Body/Spoiler\" under 'Car'; the curve is left out");
    EXPECT_EQ(log.entries()[0].context, car);
    for (int i = 0; i < 5; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_NEAR(body->transform().localPosition().y, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, CrossFadeBlendsThePosesAndALeftMotionReturnsToRest) {
    Animator& animator = AddAnimator(*car, kRiseThenHigh);
    engine.Step(0.25f);  // Rise at 0.25 s: y 0.5
    ASSERT_TRUE(animator.SetTrigger("Up"));
    engine.Step(0.25f);  // Rise at 0.5 s, the fade starts
    ASSERT_TRUE(animator.IsInTransition());
    engine.Step(0.2f);  // halfway: Rise at 0.7 s (y 1.4) and High (y 2)
    // The weight is 0.2 / 0.4 = 0.5, so y is 0.5 * 1.4 + 0.5 * 2 = 1.7. Rise's pitch at 0.7 s is
    // 63 degrees, of which half remains.
    EXPECT_FLOAT_EQ(animator.transitionWeight(), 0.5f);
    EXPECT_NEAR(body->transform().localPosition().y, 1.7f, 1e-4f);
    // High does not drive the rotation: it fades back towards the rest (0) as Rise fades out.
    EXPECT_NEAR(body->transform().localEulerAngles().x, 0.5f * 63.0f, 0.05f);
    engine.Step(0.2f);
    EXPECT_EQ(animator.currentStateName(), "High");
    EXPECT_NEAR(body->transform().localPosition().y, 2.0f, 1e-5f);
    EXPECT_NEAR(body->transform().localEulerAngles().x, 0.0f, 1e-3f);
    // Only Rise drives this scale; once it is gone the value returns from 3 to the rest scale of
    // 1.
    EXPECT_FLOAT_EQ(wheel->transform().localScale().z, 1.0f);

    ASSERT_TRUE(animator.Play("Still"));
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(body->transform().localPosition().y, 0.0f);  // a state without motion: the rest pose
    // An unknown state name is refused by the return value.
    EXPECT_FALSE(animator.Play("Nowhere"));
}

TEST_F(AnimatorTest, AdvancesByScaledTimeTimesSpeed) {
    Animator& animator = AddAnimator(*car, kRiseThenHigh);
    engine.time().timeScale(0.0f);
    engine.Step(kFrame);
    EXPECT_DOUBLE_EQ(animator.GetCurrentAnimatorStateInfo().time, 0.0);
    engine.time().timeScale(0.5f);
    animator.speed(2.0f);
    engine.Step(kFrame);
    // 0.1 s of frame time * 0.5 time scale * 2 speed = 0.1 s. The frame at time scale 0 added
    // nothing, and the disabled animator below stays at this value.
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().time, 0.1, 1e-6);
    animator.enabled(false);
    engine.Step(kFrame);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo().time, 0.1, 1e-6);
}

TEST_F(AnimatorTest, ControllerGivenBeforeAwakeBindsWhenTheObjectWakes) {
    SceneObject& box = scene.CreateObject("Box");
    SceneObject& model = scene.CreateObject("Model", &box.transform());
    // The name has to match the path "Body" in the clip, which is looked up from Model, where the
    // animator sits.
    SceneObject& lid = scene.CreateObject("Body", &model.transform());
    // Must come before the animator is added: on an inactive object it does not wake, so the
    // controller is kept but nothing is bound yet.
    model.SetActive(false);
    Animator& animator = AddAnimator(model, R"({"states": [{"name": "High", "clip": "High"}]})");
    EXPECT_EQ(animator.binding().nodeCount(), 0);
    // Waking binds the node and applies the default state's pose at once; no frame is stepped
    // before the checks.
    model.SetActive(true);
    EXPECT_EQ(animator.binding().nodeCount(), 1);
    EXPECT_FLOAT_EQ(lid.transform().localPosition().y, 2.0f);
}

TEST_F(AnimatorTest, EventsCallTheirReceiversOnceAndTheGiftBoxGoesAway) {
    SceneObject& box = scene.CreateObject("GiftBox");
    SceneObject& child = scene.CreateObject("BoxModel", &box.transform());
    Animator& animator = AddAnimator(child, R"({"parameters": [{"name": "Boom", "type": "trigger"}],
      "states": [{"name": "Closed", "transitions": [{"to": "Open", "duration": 0,
                   "conditions": [{"parameter": "Boom", "mode": "if"}]}]}, {"name": "Open", "clip": "Boom"}]})");
    BoxEnd& end = child.AddComponent<BoxEnd>();
    Listener& listener = child.AddComponent<Listener>();
    animator.AddEventReceiver("OnExplosionDestroy", end, &BoxEnd::OnExplosionDestroy);
    animator.AddEventReceiver("Flash", listener, &Listener::Heard);
    // The box is gone by the end of the test, so its existence is asked through a Ref, which turns
    // false, and not through the plain reference.
    const Ref<SceneObject> boxRef = box.ref();

    engine.Step(kFrame);
    animator.SetTrigger(AnimatorHash("Boom"));
    // Takes the trigger and enters Open at time 0, so the frames below count from the start of the
    // clip.
    engine.Step(kFrame);
    EXPECT_EQ(animator.currentStateName(), "Open");
    // Five frames reach 0.5 s: past Flash at 0.3 s, short of the end event at 0.9 s.
    for (int i = 0; i < 5; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_EQ(listener.heard, std::vector<std::string>{"Flash:a"});
    EXPECT_EQ(end.calls, 0);
    EXPECT_TRUE(boxRef);
    // Four more frames reach 0.9 s, where the end event fires.
    for (int i = 0; i < 4; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_FALSE(boxRef);  // the end event destroyed the box
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnimatorTest, AnEventNobodyReceivesIsLoggedAndRemovedReceiversAreNotCalled) {
    Animator& animator = AddAnimator(*car, R"({"states": [{"name": "Open", "clip": "Boom"}]})");
    Listener& listener = car->AddComponent<Listener>();
    animator.AddEventReceiver("Flash", listener, &Listener::Heard);
    // Removal is by receiver object, without naming the event. It leaves Flash with nobody to
    // call, so it must be logged just like the end event, which never had a receiver.
    animator.RemoveEventReceivers(listener);
    for (int i = 0; i < 10; ++i) {
        engine.Step(kFrame);
    }
    EXPECT_TRUE(listener.heard.empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Boom.json: event \"Flash\" at 0.30 s has no receiver on 'Car'"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "event \"OnExplosionDestroy\" at 0.90 s has no receiver"), 1);
}

TEST_F(AnimatorTest, SwitchingControllersReleasesTheOldMotionsNodes) {
    Animator& animator = AddAnimator(*car, R"({"states": [{"name": "High", "clip": "High"}]})");
    EXPECT_FLOAT_EQ(body->transform().localPosition().y, 2.0f);
    // Taking the controller away puts the driven node back to its rest at once, without waiting
    // for a frame; the frame after it must not bring the old pose back.
    animator.controller(nullptr);
    EXPECT_FLOAT_EQ(body->transform().localPosition().y, 0.0f);
    engine.Step(kFrame);
    EXPECT_FLOAT_EQ(body->transform().localPosition().y, 0.0f);
}

TEST_F(AnimatorTest, RelativeClipsMoveNodesFromTheirOwnRestPose) {
    shelf.Add("Nod", R"({"relative": true, "curves": [
        {"path": "Body", "property": "localEulerAngles.x", "keys": [{"time": 0, "value": 10}]},
        {"path": "Body", "property": "localPosition.y", "keys": [{"time": 0, "value": -0.25}]},
        {"path": "Body", "property": "localScale.y", "keys": [{"time": 0, "value": 0.5}]}]})");
    // The rest pose differs from the identity on purpose and is set before the animator is added,
    // as binding takes it as the base for the relative curves.
    body->transform().localRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));  // a model facing back
    body->transform().localScale({2.0f, 2.0f, 2.0f});
    Animator& animator =
        AddAnimator(*car, R"({"states": [{"name": "Nod", "clip": "Nod"}, {"name": "Rest"}]})");
    const Transform& node = body->transform();
    // The rest rotation stands on the left, so the 10 degrees turn the node about its own, already
    // turned axis. Position is added, 0 - 0.25 = -0.25, and scale is multiplied, 2 * 0.5 = 1.
    EXPECT_TRUE(Approximately(node.localRotation(),
                              Quaternion::Euler(0.0f, 180.0f, 0.0f) * Quaternion::Euler(10.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(node.localPosition().y, -0.25f);
    EXPECT_FLOAT_EQ(node.localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(node.localScale().y, 1.0f);
    // Rest has no clip, so the node returns to its own half turn and scale of 2, not to zero
    // rotation and scale 1.
    animator.Play("Rest");
    engine.Step(kFrame);
    EXPECT_TRUE(Approximately(node.localRotation(), Quaternion::Euler(0.0f, 180.0f, 0.0f)));
    EXPECT_FLOAT_EQ(node.localScale().y, 2.0f);
}

}  // namespace
}  // namespace engine
