/*
 * Checks the helpers that search and change object trees, list registered types and count the
 * listeners of an event. The fixture supplies an engine and a scene, and Make builds the trees by
 * hanging each new object under a given parent. Marker components carry a number, which tells the
 * tests which object a lookup ended on. The type and event tests use no scene; the first depends
 * on its types being registered before the search.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Engine.h"
#include "game/util/ComponentExtension.h"
#include "game/util/DesignerEventExtension.h"
#include "game/util/PositionNodeExtension.h"
#include "game/util/SceneObjectExtension.h"
#include "game/util/TypeExtension.h"

namespace game {
namespace {

// Its value identifies the object it was put on, as the lookups return a component and not the
// object's name.
struct Marker : engine::Component {
    explicit Marker(int v) : value(v) {}
    int value;
};

class EngineObjectExtensionTest : public ::testing::Test {
protected:
    // Without a parent the object becomes a root of the scene.
    engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr) {
        return scene.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    engine::Engine engine;
    // Created from the engine, so it must stay declared after it.
    engine::Scene& scene = engine.CreateScene("Test");
};

TEST_F(EngineObjectExtensionTest, FindRecursiveSearchesOneChildsSubtreeBeforeTheNext) {
    auto& root = Make("Root");
    auto& first = Make("First", &root);
    // This target is three levels down, while the next one is a direct child of the root. A
    // level-by-level search would return the direct child, so the result proves that First's whole
    // subtree is searched first.
    auto& deep = Make("Target", &Make("Middle", &first));
    Make("Target", &root);
    EXPECT_EQ(PositionNodeExtension::FindRecursive(root.transform(), "Target"), &deep.transform());
    EXPECT_EQ(PositionNodeExtension::FindRecursive(root.transform(), "Root"), nullptr) << "the node itself is not compared";
    // The whole name has to match; a prefix is not enough.
    EXPECT_EQ(PositionNodeExtension::FindRecursive(root.transform(), "Targe"), nullptr);
}

TEST_F(EngineObjectExtensionTest, GetChildComponentByNameOrPath) {
    auto& car = Make("Car");
    auto& body = Make("Body", &car);
    body.AddComponent<Marker>(1);
    Make("Wheel", &body).AddComponent<Marker>(2);
    EXPECT_EQ(PositionNodeExtension::GetChildComponent<Marker>(car.transform(), "Body")->value, 1);
    EXPECT_EQ(PositionNodeExtension::GetChildComponent<Marker>(car.transform(), "Body/Wheel")->value, 2);
    // A plain name is looked up among the direct children only, so the deeper Wheel needs its
    // path.
    EXPECT_EQ(PositionNodeExtension::GetChildComponent<Marker>(car.transform(), "Wheel"), nullptr);
}

TEST_F(EngineObjectExtensionTest, RemoveAllChildrenDestroysEveryChildAtTheEndOfTheFrame) {
    auto& root = Make("Root");
    // A ref tests false once its object is destroyed, so it can be checked after the frame where a
    // plain reference would dangle.
    auto lonely = Make("Lonely").ref();
    PositionNodeExtension::RemoveAllChildren(lonely->transform());  // nothing to do
    std::vector<engine::Ref<engine::SceneObject>> children;
    for (const char* name : {"A", "B", "C"}) {
        children.push_back(Make(name, &root).ref());
    }
    PositionNodeExtension::RemoveAllChildren(root.transform());
    // Destruction waits for the end of the frame, so the checks below need one full step.
    engine.Step(1.0f / 60);
    EXPECT_EQ(root.transform().childCount(), 0);
    for (const auto& child : children) {
        EXPECT_FALSE(child);
    }
    EXPECT_TRUE(lonely);
}

TEST_F(EngineObjectExtensionTest, ReplaceLayerTouchesOnlyTheOldLayerAlsoBelowAReplacedObject) {
    auto& root = Make("Root");
    auto& child = Make("Child", &root);
    auto& grandchild = Make("Grandchild", &child);
    auto& other = Make("Other", &child);
    root.layer(3);
    grandchild.layer(3);
    other.layer(5);
    SceneObjectExtension::ReplaceLayerRecursively(root, 3, 8);
    EXPECT_EQ(root.layer(), 8);
    // Child was on layer 0 and is not replaced, yet the walk goes on through it and reaches
    // Grandchild.
    EXPECT_EQ(child.layer(), 0);
    EXPECT_EQ(grandchild.layer(), 8);
    EXPECT_EQ(other.layer(), 5);
}

TEST_F(EngineObjectExtensionTest, ComponentInObjectOrParentPrefersItsOwnObject) {
    auto& parent = Make("Parent");
    parent.AddComponent<Marker>(1);
    auto& child = Make("Child", &parent);
    auto& probe = child.AddComponent<Marker>(2);
    EXPECT_EQ(ComponentExtension::GetComponentInObjectOrParent<Marker>(probe)->value, 2);
    auto& bare = Make("Bare", &child).AddComponent<engine::Component>();
    // Bare has no Marker, so the search climbs and stops at Child with 2 before it gets to Parent
    // with 1.
    EXPECT_EQ(ComponentExtension::GetComponentInObjectOrParent<Marker>(bare)->value, 2) << "nearest ancestor first";
}

struct IVehicle {
    virtual ~IVehicle() = default;
    virtual void Drive() = 0;
};
struct Car : IVehicle {
    void Drive() override {}
};
struct Truck : IVehicle {
    void Drive() override {}
};

TEST(TypeExtensionTest, DerivedTypesOfAnInterfaceListItsImplementationsOnly) {
    // The interface is registered as well, so its absence from the result shows that a type is not
    // listed among its own derived types.
    engine::TypeRegistry::Register<IVehicle>("extension-test");
    engine::TypeRegistry::Register<Car, IVehicle>("extension-test");
    engine::TypeRegistry::Register<Truck, IVehicle>("extension-test");
    std::vector<std::string> names;
    for (const auto* entry : TypeExtension::FindAllDerivedTypes(typeid(IVehicle))) {
        names.push_back(entry->shortName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Car", "Truck"}));
}

TEST(DesignerEventTest, CountsDesignerCallsAndRunTimeListenersAndCallsThemInOrder) {
    engine::DesignerEvent<int> clicked;
    std::vector<std::string> calls;
    const auto first = clicked.AddListener([&](int v) { calls.push_back("runtime " + std::to_string(v)); });
    // Added second but called first: persistent listeners run before those added at run time.
    clicked.AddPersistentListener([&](int v) { calls.push_back("designer " + std::to_string(v)); });
    EXPECT_EQ(DesignerEventExtension::GetListenersCount(clicked), 2);
    // A listener added during the call runs from the next one.
    clicked.AddListener([&](int) { clicked.AddListener([&](int) { calls.push_back("late"); }); });
    clicked.Invoke(7);
    EXPECT_EQ(calls, (std::vector<std::string>{"designer 7", "runtime 7"}));
    // One persistent listener and three added at run time: the first, the one that adds another,
    // and the one it added during the call.
    EXPECT_EQ(DesignerEventExtension::GetListenersCount(clicked), 4);
    clicked.RemoveListener(first);
    clicked.RemoveAllListeners();
    EXPECT_EQ(DesignerEventExtension::GetListenersCount(clicked), 1) << "the designer's call stays";
}

}  // namespace
}  // namespace game
