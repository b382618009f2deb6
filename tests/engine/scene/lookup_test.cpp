/*
 * Exercises the lookups of a scene graph: components on an object, in its children and parents,
 * objects by type, tag, name or path, and the table of layer names. The Lookups fixture builds a
 * small car hierarchy with one inactive wheel, and the expected values of its tests follow from
 * that tree. A second group puts components with two bases, and then 200 distinct types, on one
 * object and repeats its questions, because a repeated lookup may take a different path from the
 * first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/scene/Engine.h"
#include "engine/scene/LayerMask.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

struct Wheel : Component {
    explicit Wheel(int index_ = 0) : index(index_) {}
    int index;
};
struct DrivenWheel : Wheel {
    using Wheel::Wheel;
};
struct Body : Component {};

// Car (Body) > Axle > WheelL (Wheel 1), WheelR (DrivenWheel 2, inactive); Spare (Wheel 3) at the root.
class Lookups : public ::testing::Test {
protected:
    // Members are initialised in this order and the lines below use references made above them, so
    // the engine comes first and a parent before its children.
    Engine engine;
    Scene& scene = engine.CreateScene("Garage");
    SceneObject& car = scene.CreateObject("Car");
    SceneObject& axle = scene.CreateObject("Axle", &car.transform());
    SceneObject& left = scene.CreateObject("WheelL", &axle.transform());
    SceneObject& right = scene.CreateObject("WheelR", &axle.transform());
    SceneObject& spare = scene.CreateObject("Spare");

    void SetUp() override {
        car.AddComponent<Body>();
        left.AddComponent<Wheel>(1);
        right.AddComponent<DrivenWheel>(2);
        // Only the object is switched off; its component stays attached, so lookups that include
        // inactive objects still find it.
        right.SetActive(false);
        spare.AddComponent<Wheel>(3);
    }

    static std::vector<int> Indices(const std::vector<Wheel*>& wheels) {
        std::vector<int> indices;
        for (const Wheel* w : wheels) {
            indices.push_back(w->index);
        }
        return indices;
    }
};

TEST_F(Lookups, OnTheObjectByTypeOrBase) {
    EXPECT_NE(car.GetComponent<Body>(), nullptr);
    EXPECT_EQ(car.GetComponent<Wheel>(), nullptr);
    EXPECT_EQ(right.GetComponent<Wheel>(), right.GetComponent<DrivenWheel>());
    EXPECT_EQ(right.GetComponents<Component>().size(), 1u);
    Body& body = *car.GetComponent<Body>();
    EXPECT_EQ(body.GetComponent<Body>(), &body);  // the shortcut on Component
}

TEST_F(Lookups, InChildrenAndParents) {
    EXPECT_THAT(Indices(car.GetComponentsInChildren<Wheel>()), ElementsAre(1));
    EXPECT_THAT(Indices(car.GetComponentsInChildren<Wheel>(true)), ElementsAre(1, 2));
    EXPECT_EQ(car.GetComponentInChildren<DrivenWheel>(), nullptr);
    EXPECT_NE(car.GetComponentInChildren<DrivenWheel>(true), nullptr);
    EXPECT_EQ(right.GetComponentInChildren<Wheel>(), nullptr);  // itself inactive

    Wheel& wheel = *left.GetComponent<Wheel>();
    EXPECT_EQ(wheel.GetComponentInParent<Body>(), car.GetComponent<Body>());
    // The climb starts at the object itself, so a wheel finds itself before anything above it.
    EXPECT_EQ(wheel.GetComponentInParent<Wheel>(), &wheel);
    // An inactive start does not end the climb: WheelR and Axle hold no Body, and the active Car
    // does.
    EXPECT_EQ(right.GetComponentInParent<Body>(), car.GetComponent<Body>());
    EXPECT_EQ(right.GetComponentInParent<DrivenWheel>(), nullptr);  // inactive objects are skipped
    EXPECT_EQ(right.GetComponentInParent<DrivenWheel>(true), right.GetComponent<DrivenWheel>());
}

TEST_F(Lookups, AcrossLoadedScenesAndThePersistentOne) {
    Scene& other = engine.CreateScene("Track");
    SceneObject& kept = other.CreateObject("Kept");
    kept.AddComponent<Wheel>(4);
    kept.tag("Player");
    engine.MarkPersistent(kept);
    other.CreateObject("Far").AddComponent<Wheel>(5);

    // The order goes by scene, then hierarchy, with the persistent scene last: Garage gives 1 and
    // 3, Track gives 5, and Kept gives 4 although it was created before Far.
    EXPECT_THAT(Indices(engine.FindObjectsOfType<Wheel>()), ElementsAre(1, 3, 5, 4));
    EXPECT_THAT(Indices(engine.FindObjectsOfType<Wheel>(true)), ElementsAre(1, 2, 3, 5, 4));
    EXPECT_EQ(engine.FindObjectOfType<DrivenWheel>(), nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Wheel>()->index, 1);
    EXPECT_EQ(engine.FindWithTag("Player"), &kept);
    EXPECT_TRUE(kept.CompareTag("Player"));
    EXPECT_EQ(spare.tag(), "Untagged");
    // Car, Axle, WheelL, Spare and Far make five; Kept carries another tag.
    EXPECT_THAT(engine.FindObjectsWithTag("Untagged").size(), 5u);  // the inactive wheel is left out
}

TEST_F(Lookups, FindByNameOrPathSeesActiveObjectsOnly) {
    struct Case {
        const char* query;
        SceneObject* expected;
    };
    // A bare name matches at any depth, while a query with a slash is a path from a root object,
    // with or without a leading slash. Axle/WheelL therefore finds nothing, since Axle sits below
    // Car.
    const Case cases[] = {
        {"WheelL", &left},    {"Car/Axle/WheelL", &left},   {"/Car/Axle", &axle},
        {"WheelR", nullptr},  {"Car/Axle/WheelR", nullptr}, {"Axle/WheelL", nullptr},
        {"Missing", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine.Find(c.query), c.expected) << c.query;
    }
}

TEST(Layers, NamesAndIndices) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);  // unnamed layers are not found by an empty name
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    LayerMask::SetLayerName(12, "Cars");
    EXPECT_EQ(LayerMask::NameToLayer("Cars"), 12);
    // Each known name sets the bit of its index, here 32 + 4096 = 4128, and an unknown name adds
    // no bit.
    EXPECT_EQ(LayerMask::GetMask({"UI", "Cars", "Nowhere"}), (1u << 5) | (1u << 12));
    EXPECT_TRUE(LayerMask::Contains(LayerMask::GetMask({"Cars"}), 12));
    for (const int bad : {-1, 32}) {
        EXPECT_THROW(LayerMask::LayerToName(bad), std::out_of_range);
        EXPECT_THROW(LayerMask::SetLayerName(bad, "x"), std::out_of_range);
    }
    // Layer names are static state that outlives this test, so the name is cleared for tests that
    // run later in the same process.
    LayerMask::SetLayerName(12, "");
}

TEST_F(Lookups, ObjectLayerIsChecked) {
    car.layer(LayerMask::NameToLayer("UI"));
    EXPECT_EQ(car.layer(), 5);
    EXPECT_THROW(car.layer(32), std::out_of_range);
    EXPECT_THROW(car.layer(-1), std::out_of_range);
    EXPECT_EQ(car.layer(), 5);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A component of a hierarchy with a second base away from Component, to catch a cast that lands on
// the wrong part of the object.
struct Listener {
    virtual ~Listener() = default;
    int heard = 7;
};
struct Speaker : Component {
    int volume = 3;
};
// Listener comes first, so in common object layouts the Speaker part does not start at the
// object's own address and a cast has to shift the pointer.
struct LoudSpeaker : Listener, Speaker {};

template <int N>
struct Numbered : Component {
    static constexpr int kNumber = N;
};

// Lookups remember per dynamic type whether it is the type asked for: the second answer must be the
// first, for bases, derived types, interfaces and many types, more than the memory holds.
TEST(ComponentLookups, AnswerAsTheCastWouldEveryTime) {
    Engine engine;
    Scene& scene = engine.CreateScene("Casts");
    SceneObject& object = scene.CreateObject("Box");
    auto& loud = object.AddComponent<LoudSpeaker>();
    auto& plain = object.AddComponent<Speaker>();
    for (int round = 0; round < 2; ++round) {
        Speaker* speaker = object.GetComponent<Speaker>();
        ASSERT_EQ(speaker, static_cast<Speaker*>(&loud)) << "round " << round;
        EXPECT_EQ(speaker->volume, 3);
        EXPECT_EQ(object.GetComponent<LoudSpeaker>(), &loud);
        // Listener is unrelated to Component, so only the object's full dynamic type can show that
        // it has this part.
        Listener* listener = object.GetComponent<Listener>();
        ASSERT_EQ(listener, static_cast<Listener*>(&loud));
        EXPECT_EQ(listener->heard, 7);
        EXPECT_EQ(object.GetComponents<Speaker>(), (std::vector<Speaker*>{&loud, &plain}));
        // This null reflects the components present so far; it must not hide the Numbered<0> that
        // is added below.
        EXPECT_EQ(object.GetComponent<Numbered<0>>(), nullptr);
    }

    // More component types than the lookups remember: each still finds its own and no other.
    std::vector<Component*> added;
    // The fold over the comma operator runs from left to right, so added[N] is the component of
    // type Numbered<N>.
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (added.push_back(&object.AddComponent<Numbered<N>>()), ...);
    }
    (std::make_integer_sequence<int, 200>());
    for (int round = 0; round < 2; ++round) {
        std::vector<Component*> found;
        std::vector<std::size_t> counts;
        [&]<int... N>(std::integer_sequence<int, N...>) {
            (found.push_back(object.GetComponent<Numbered<N>>()), ...);
            (counts.push_back(object.GetComponents<Numbered<N>>().size()), ...);
        }
        (std::make_integer_sequence<int, 200>());
        EXPECT_EQ(found, added);
        EXPECT_EQ(counts, std::vector<std::size_t>(200, 1u));
        EXPECT_EQ(object.GetComponent<Speaker>(), static_cast<Speaker*>(&loud));
        // The search in children counts the object itself: Box has no children, and the two found
        // are loud and plain.
        EXPECT_EQ(object.GetComponentsInChildren<Speaker>().size(), 2u);
    }
}

}  // namespace
}  // namespace engine
