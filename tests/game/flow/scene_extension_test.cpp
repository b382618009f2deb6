/*
 * Looks up components and root objects inside one scene, against a fixture that opens two: kA,
 * which must contribute nothing, and the shop scene with its markers. The fixture constructor
 * registers the component types and the scene builder before it opens either scene, then keeps a
 * handle to the shop. The first test searches while the shop is open; the second unloads it and
 * searches again through the same handle.
 */
#include "game/flow/SceneExtension.h"

#include <gtest/gtest.h>

#include <typeindex>
#include <vector>

#include "engine/scene/TypeRegistry.h"
#include "tests/game/flow/FlowFixture.h"

namespace game::test {
namespace {

using engine::LoadSceneMode;

class Marker : public engine::Component {
public:
    explicit Marker(int id = 0) : id(id) {}
    int id;
};
class SpecialMarker : public Marker {
public:
    using Marker::Marker;
};

const std::string kShop = "Assets/Shop.orvane";

// A scene of two roots: "Inactive" (inactive, markers 1 and 2 below it) and "Active" (marker 3 on it,
// a special marker 4 on its child).
class SceneExtensionTest : public FlowTest {
protected:
    SceneExtensionTest() {
        engine::TypeRegistry::Register<Marker, engine::Component>("flow-test");
        // SpecialMarker names Marker as its base here, and the searches for Marker below expect to
        // find id 4 as well.
        engine::TypeRegistry::Register<SpecialMarker, Marker>("flow-test");
        manager.RegisterScene(kShop, [](engine::Scene& scene) {
            engine::SceneObject& inactive = scene.CreateObject("Inactive");
            inactive.AddComponent<Marker>(1);
            scene.CreateObject("Below", &inactive.transform()).AddComponent<Marker>(2);
            // Marker 2 sits on a child of this object, so deactivating the root takes both 1 and 2
            // out of the single-object searches, and 3 is the first hit.
            inactive.SetActive(false);
            engine::SceneObject& active = scene.CreateObject("Active");
            active.AddComponent<Marker>(3);
            scene.CreateObject("Child", &active.transform()).AddComponent<SpecialMarker>(4);
        });
        Open(kA);
        Open(kShop);
        shop = manager.GetSceneByPath(kShop);
    }
    engine::SceneHandle shop;
};

TEST_F(SceneExtensionTest, SearchesOneSceneRootByRoot) {
    ASSERT_NE(SceneExtension::FindObjectOfTypeInScene<Marker>(shop), nullptr);
    EXPECT_EQ(SceneExtension::FindObjectOfTypeInScene<Marker>(shop)->id, 3);  // active objects only
    EXPECT_EQ(SceneExtension::FindObjectOfTypeInScene<SpecialMarker>(shop)->id, 4);
    EXPECT_EQ(SceneExtension::FindObjectOfTypeInScene<Marker>(manager.GetSceneByPath(kA)), nullptr);

    auto* byType = SceneExtension::FindObjectOfTypeInScene(shop, typeid(Marker));
    ASSERT_NE(byType, nullptr);
    EXPECT_EQ(static_cast<Marker*>(byType)->id, 3);
    auto* special = SceneExtension::FindObjectOfTypeInScene(shop, typeid(SpecialMarker));
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(static_cast<Marker*>(special)->id, 4);

    // The leading null becomes 0 in ids, so {0, 1, 2, 3, 4} shows that earlier elements stay, that
    // inactive objects count here, and that roots are visited in creation order.
    std::vector<Marker*> all{nullptr};  // appended to
    SceneExtension::FindObjectsOfTypeInScene(shop, all);
    std::vector<int> ids;
    for (Marker* marker : all) {
        ids.push_back(marker ? marker->id : 0);
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4}));

    EXPECT_EQ(SceneExtension::FindRootObjectByName(shop, "Active")->name(), "Active");
    EXPECT_EQ(SceneExtension::FindRootObjectByName(shop, "Child"), nullptr);  // not a root
    EXPECT_EQ(SceneExtension::FindRootObjectByName(shop, "A"), nullptr);      // another scene's
}

TEST_F(SceneExtensionTest, AGoneSceneHasNothing) {
    queue().UnloadSceneAsync(kShop);
    // The unload is asynchronous, so the handle only becomes stale once the queue has run dry.
    RunUntilIdle();
    EXPECT_EQ(SceneExtension::FindObjectOfTypeInScene<Marker>(shop), nullptr);
    EXPECT_EQ(SceneExtension::FindObjectOfTypeInScene(shop, typeid(Marker)), nullptr);
    EXPECT_EQ(SceneExtension::FindRootObjectByName(shop, "Active"), nullptr);
    std::vector<Marker*> none;
    SceneExtension::FindObjectsOfTypeInScene(shop, none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace game::test
