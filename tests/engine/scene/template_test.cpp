/*
 * Runs a template's recipe through Instantiate and checks when lifecycle callbacks fire and where
 * the copy lands. The fixture's recipe builds a three-level tree whose recorders append to one
 * shared journal, so a test reads the callback order from that list. The remaining tests cover
 * world placement under a scaled parent, an inactive parent and a missing recipe.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "tests/engine/scene/Recorder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using testing::Journal;
using testing::Recorder;

// Reads in Awake what the recipe set after adding it.
struct Tuned : Component {
    float power = 0.0f;
    // Starts at a value that is neither the default power nor the recipe's 250, so a failure shows
    // whether Awake ran too early or not at all.
    float powerSeenInAwake = -1.0f;
    bool injectedBeforeAwake = false;
    bool injected = false;
    void Awake() override {
        powerSeenInAwake = power;
        injectedBeforeAwake = injected;
    }
};

class Templates : public ::testing::Test {
protected:
    // Declared before the engine so that it is destroyed after it: the recorders in the scene
    // write into this journal.
    Journal journal;
    Engine engine;
    Scene& scene = engine.CreateScene("Race");

    // Car > Body > Wheel, with a recorder on each and a tuned component on the root.
    Template car{"Car", [this](Scene& s, Transform* parent) -> SceneObject& {
                     SceneObject& root = s.CreateObject("Car", parent);
                     root.AddComponent<Tuned>().power = 250.0f;
                     root.AddComponent<Recorder>(journal, "car");
                     SceneObject& body = s.CreateObject("Body", &root.transform());
                     body.transform().localPosition({0, 1, 0});
                     body.AddComponent<Recorder>(journal, "body");
                     s.CreateObject("Wheel", &body.transform()).AddComponent<Recorder>(journal, "wheel");
                     return root;
                 }};
};

TEST_F(Templates, EveryComponentIsCompleteBeforeTheFirstAwake) {
    // The callback runs after the recipe, so GetComponent finds Tuned, but before any Awake, so
    // injected is already true there.
    SceneObject& copy = Instantiate(car, scene, nullptr, [](SceneObject& root) {
        root.GetComponent<Tuned>()->injected = true;
        root.transform().localPosition({0, 0, 7});
    });
    const Tuned& tuned = *copy.GetComponent<Tuned>();
    EXPECT_EQ(tuned.powerSeenInAwake, 250.0f);
    EXPECT_TRUE(tuned.injectedBeforeAwake);
    EXPECT_THAT(journal, ElementsAre("car.Awake", "car.OnEnable", "body.Awake", "body.OnEnable", "wheel.Awake",
                                     "wheel.OnEnable"));
    EXPECT_EQ(copy.transform().position(), (Vector3{0, 0, 7}));
}

TEST_F(Templates, PlacedAtAWorldPositionAndRotationUnderAParent) {
    Transform& lane = scene.CreateObject("Lane").transform();
    lane.position({10, 0, 0});
    lane.localScale({2, 2, 2});
    SceneObject& first = Instantiate(car, scene, {10, 0, 4}, Quaternion::Euler(0, 90, 0), &lane);
    SceneObject& second = Instantiate(car, scene, {10, 0, 8}, Quaternion::identity(), &lane);
    EXPECT_EQ(first.transform().parent(), &lane);
    EXPECT_TRUE(Approximately(first.transform().position(), {10, 0, 4}, 1e-4f));
    EXPECT_TRUE(Approximately(first.transform().rotation(), Quaternion::Euler(0, 90, 0), 1e-4f));
    // The root is (0, 0, 4) away from the lane in world space; divided by the lane's scale of 2
    // that is (0, 0, 2).
    EXPECT_TRUE(Approximately(first.transform().localPosition(), {0, 0, 2}, 1e-4f));
    // The recipe's local placement below the root is kept, scaled by the lane.
    EXPECT_TRUE(Approximately(first.transform().Find("Body")->position(), {10, 2, 4}, 1e-4f));
    EXPECT_NE(&first, &second);
    EXPECT_EQ(lane.childCount(), 2);
}

TEST_F(Templates, InstantiateUnderAnInactiveParentWaitsForActivation) {
    SceneObject& shelf = scene.CreateObject("Shelf");
    shelf.SetActive(false);
    Instantiate(car, scene, &shelf.transform());
    EXPECT_TRUE(journal.empty());
    shelf.SetActive(true);
    // Three recorders, each with one Awake and one OnEnable.
    EXPECT_EQ(journal.size(), 6u);
}

TEST_F(Templates, ATemplateWithoutRecipeThrows) {
    // Building a template with an empty recipe is allowed; only instantiating it throws.
    const Template empty{"Empty", {}};
    EXPECT_THROW(Instantiate(empty, scene), std::logic_error);
}

}  // namespace
}  // namespace engine
