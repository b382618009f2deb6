/*
 * Plays the car and gift box controllers from the data folder on small node trees and checks which
 * state each input leads to. A test builds the nodes, hands the Animator a controller from the
 * library, sets parameters and steps time by hand, then reads the state name or a node's position.
 * Times are chosen to land inside a state or well after it has ended, so changing a clip's length
 * or an exit time in the assets can break these checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"

namespace engine {
namespace {

// The shipped controllers, played on a stand-in of the car model's nodes.
class AnimAssetsTest : public ::testing::Test {
protected:
    Animator& CarAnimator() {
        SceneObject& graphics = scene.CreateObject("Graphics");
        SceneObject& base = scene.CreateObject("CarBase", &graphics.transform());
        SceneObject& body = scene.CreateObject("Body", &base.transform());
        // The height of 0.45 is the rest position that the car test compares against, so the two
        // numbers must change together.
        body.transform().localPosition({0.0f, 0.45f, 0.0f});
        scene.CreateObject("Bone_top", &body.transform());
        for (const char* wheel : {"Wheel_FL", "Wheel_FR", "Wheel_RL", "Wheel_RR"}) {
            scene.CreateObject(wheel, &base.transform());
        }
        this->body = &body.transform();
        Animator& animator = graphics.AddComponent<Animator>();
        animator.controller(library.Controller("Anim/Car"));
        return animator;
    }
    void Run(Animator& animator, float seconds) {
        // Steps at 60 frames a second, so 0.1 seconds is six calls. The small tolerance keeps
        // rounding in the summed time from adding a seventh.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 1.0f / 60.0f) {
            animator.Advance(1.0f / 60.0f);
        }
    }

    // Declared before the library so that errors logged while a controller loads are captured.
    CaptureLogSink log;
    AnimationLibrary library;
    Engine engine;
    Scene& scene = engine.CreateScene("Assets");
    Transform* body = nullptr;
};

TEST_F(AnimAssetsTest, CarControllerCarriesTheCarViewParameters) {
    const auto controller = library.Controller("Anim/Car");
    ASSERT_NE(controller, nullptr);
    const struct {
        const char* name;
        AnimatorParameterType type;
    } expected[] = {
        {"SwitchAnim", AnimatorParameterType::Trigger}, {"IsNitro", AnimatorParameterType::Bool},
        {"Overtaking", AnimatorParameterType::Trigger}, {"OvertakingBlend", AnimatorParameterType::Float},
        {"Start", AnimatorParameterType::Trigger},      {"SwitchGear", AnimatorParameterType::Trigger},
        {"SwitchQuality", AnimatorParameterType::Int},  {"SwitchBlend", AnimatorParameterType::Float},
    };
    for (const auto& parameter : expected) {
        // An unknown name gives -1, so the index is checked before it is used to read the list.
        const int index = controller->FindParameter(AnimatorHash(parameter.name));
        ASSERT_GE(index, 0) << parameter.name;
        EXPECT_EQ(controller->parameters()[static_cast<std::size_t>(index)].type, parameter.type)
            << parameter.name;
    }
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // log.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
}

TEST_F(AnimAssetsTest, CarReactsToTheRaceAndReturnsToDriving) {
    Animator& animator = CarAnimator();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << log.entries().front().text;
    EXPECT_EQ(animator.currentStateName(), "Idle");
    const float rest = 0.45f;

    animator.SetTrigger("Start");
    Run(animator, 0.2f);
    EXPECT_EQ(animator.currentStateName(), "Launch");
    EXPECT_LT(body->localPosition().y, rest - 0.02f);  // the squat
    // No parameter is set here: the launch has to end by itself and lead to Drive.
    Run(animator, 1.0f);
    EXPECT_EQ(animator.currentStateName(), "Drive");

    // Quality 0 is the bad shift, while 1 and 4 both give the good one.
    const struct {
        int quality;
        const char* state;
    } shifts[] = {{0, "ShiftBad"}, {1, "ShiftGood"}, {4, "ShiftGood"}};
    for (const auto& shift : shifts) {
        // The quality is in place before the next Advance, so it is known when the trigger is
        // acted on.
        animator.SetInteger("SwitchQuality", shift.quality);
        animator.SetTrigger("SwitchGear");
        Run(animator, 0.1f);
        EXPECT_EQ(animator.currentStateName(), shift.state) << shift.quality;
        Run(animator, 1.0f);
        EXPECT_EQ(animator.currentStateName(), "Drive");
    }

    const struct {
        float blend;
        const char* state;
    } overtakes[] = {{0.0f, "OvertakeLeft"}, {0.5f, "OvertakeRight"}, {1.0f, "Overtaken"}};
    for (const auto& overtake : overtakes) {
        animator.SetFloat("OvertakingBlend", overtake.blend);
        animator.SetTrigger("Overtaking");
        Run(animator, 0.2f);
        EXPECT_EQ(animator.currentStateName(), overtake.state) << overtake.blend;
        // Gives the move 1.4 seconds in total, so the next trigger does not arrive in the middle
        // of it.
        Run(animator, 1.2f);
    }

    animator.SetBool("IsNitro", true);
    Run(animator, 0.5f);
    EXPECT_EQ(animator.currentStateName(), "Nitro");
    // IsNitro is a bool, not a trigger, so the state holds until it is cleared.
    animator.SetBool("IsNitro", false);
    Run(animator, 0.5f);
    EXPECT_EQ(animator.currentStateName(), "Drive");
    EXPECT_NEAR(body->localPosition().y, rest, 1e-3f);  // relative clips keep the model's own rest
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(AnimAssetsTest, GiftBoxOpensOnBoomAndEndsWithItsEvent) {
    SceneObject& model = scene.CreateObject("GiftBoxModel");
    scene.CreateObject("Box", &model.transform());
    scene.CreateObject("Lid", &model.transform());
    Animator& animator = model.AddComponent<Animator>();
    animator.controller(library.Controller("Anim/GiftBox"));
    ASSERT_NE(animator.controller(), nullptr);
    EXPECT_EQ(animator.binding().boundCurveCount(), 7);
    int ends = 0;
    struct Receiver : Component {
        int* count = nullptr;
        void OnExplosionDestroy() { ++*count; }
    };
    Receiver& receiver = model.AddComponent<Receiver>();
    // The handler dereferences this pointer, so it is set before the animator is advanced.
    receiver.count = &ends;
    animator.AddEventReceiver("OnExplosionDestroy", receiver, &Receiver::OnExplosionDestroy);
    // Two seconds without the trigger show that the box does not open by itself.
    Run(animator, 2.0f);
    EXPECT_EQ(ends, 0);
    animator.SetTrigger("Boom");
    Run(animator, 0.5f);
    EXPECT_EQ(animator.currentStateName(), "Open");
    // By now 2.5 seconds have passed since the trigger, and a count of exactly one shows that the
    // event does not repeat.
    Run(animator, 2.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine
