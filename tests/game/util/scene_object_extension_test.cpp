/*
 * Sets a layer from the root of a small hierarchy and checks that the child, the grandchild and
 * the inactive child take it, while an object outside the tree keeps layer 0.
 */
#include "game/util/SceneObjectExtension.h"

#include <gtest/gtest.h>

#include "engine/scene/Engine.h"

namespace game {
namespace {

TEST(SceneObjectExtensionTest, SetLayerRecursivelyReachesEveryDescendantAndNothingElse) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Test");
    engine::SceneObject& root = scene.CreateObject("Car");
    engine::SceneObject& body = scene.CreateObject("Body", &root.transform());
    engine::SceneObject& wheel = scene.CreateObject("Wheel", &body.transform());
    engine::SceneObject& inactive = scene.CreateObject("Shadow", &root.transform());
    // A walk that skipped inactive objects would leave this one on its old layer.
    inactive.SetActive(false);
    engine::SceneObject& other = scene.CreateObject("Track");

    SceneObjectExtension::SetLayerRecursively(root, 9);

    for (const engine::SceneObject* object : {&root, &body, &wheel, &inactive}) {
        EXPECT_EQ(object->layer(), 9) << object->name();
    }
    EXPECT_EQ(other.layer(), 0);
}

}  // namespace
}  // namespace game
