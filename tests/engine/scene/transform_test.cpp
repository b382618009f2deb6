/*
 * Exercises the transform tree: local values composing into world values, world setters converting
 * back to local ones, reparenting, sibling order, path lookup, refused cycles and moves between
 * scenes. The fixture creates nodes in one scene, and most tests compare against values worked out
 * by hand. One test instead recomputes each node's world values from its local ones through two
 * recursive helpers, after every step of a long chain of changes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/scene/Engine.h"

namespace engine {
namespace {

class Hierarchy : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.CreateScene("Main");
    // A null parent makes the node a root of the scene. Nodes stay in the scene until the test
    // ends, so loops that call this repeatedly create several nodes with the same name and must
    // hold on to the returned references.
    Transform& Node(const char* name, Transform* parent = nullptr) {
        return scene.CreateObject(name, parent).transform();
    }
};

// The tolerance absorbs float rounding from rotations; a quarter turn rarely gives exact zeros.
// The label tells which table row or step failed.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_TRUE(Approximately(actual, expected, 1e-4f)) << what << ": " << actual << " expected " << expected;
}

TEST_F(Hierarchy, WorldValuesComposeThroughParents) {
    struct Case {
        const char* name;
        Vector3 parentPosition;
        Vector3 parentEuler;
        Vector3 parentScale;
        Vector3 childLocal;
        Vector3 expectedWorld;
    };
    // The order is scale, then rotate, then move. In the last row (0, 0, 1) is scaled to (0, 0,
    // 2), turned by 90 degrees about y to (2, 0, 0) and moved by 10 to (12, 0, 0).
    const Case cases[] = {
        {"moved parent", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, {2, 2, 3}},
        {"turned parent: right becomes back", {0, 0, 0}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {0, 0, -1}},
        {"scaled parent", {0, 0, 0}, {0, 0, 0}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"all three", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {12, 0, 0}},
    };
    for (const Case& c : cases) {
        Transform& parent = Node("parent");
        Transform& child = Node("child", &parent);
        parent.position(c.parentPosition);
        parent.eulerAngles(c.parentEuler);
        parent.localScale(c.parentScale);
        child.localPosition(c.childLocal);
        ExpectNear(child.position(), c.expectedWorld, c.name);
        ExpectNear(child.InverseTransformPoint(child.TransformPoint({1, 2, 3})), {1, 2, 3}, c.name);
        // A world position has to be converted through the parent's inverse before it is stored as
        // a local one, so reading it back checks both directions.
        child.position({5, 6, 7});
        ExpectNear(child.position(), {5, 6, 7}, c.name);
        // The child's own scale is still one, which leaves exactly the parent's.
        ExpectNear(child.lossyScale(), c.parentScale, c.name);
    }
}

TEST_F(Hierarchy, RotationAndAxesFollowTheParent) {
    Transform& parent = Node("parent");
    Transform& child = Node("child", &parent);
    parent.rotation(Quaternion::Euler(0, 90, 0));
    child.localRotation(Quaternion::Euler(0, 90, 0));
    EXPECT_TRUE(Approximately(child.rotation(), Quaternion::Euler(0, 180, 0), 1e-4f));
    ExpectNear(child.forward(), {0, 0, -1}, "forward");
    ExpectNear(child.right(), {-1, 0, 0}, "right");
    ExpectNear(child.up(), {0, 1, 0}, "up");
    // Under a parent turned by 90 degrees, facing the world's way takes a local turn of -90.
    child.rotation(Quaternion::identity());
    EXPECT_TRUE(Approximately(child.localRotation(), Quaternion::Euler(0, -90, 0), 1e-4f));

    child.position({0, 0, 0});
    child.LookAt(Vector3{5, 0, 0});
    ExpectNear(child.forward(), {1, 0, 0}, "look at");
    child.Translate({0, 0, 2});  // along its own forward
    ExpectNear(child.position(), {2, 0, 0}, "translate self");
    child.Translate({0, 1, 0}, Space::World);
    ExpectNear(child.position(), {2, 1, 0}, "translate world");
}

TEST_F(Hierarchy, ReparentingKeepsWorldOrLocalValues) {
    // Both modes start from the same setup with fresh nodes, so the first pass can't influence the
    // second.
    for (const bool worldStays : {true, false}) {
        Transform& from = Node("from");
        Transform& to = Node("to");
        Transform& moved = Node("moved", &from);
        from.position({1, 0, 0});
        to.position({0, 5, 0});
        to.eulerAngles({0, 90, 0});
        to.localScale({2, 2, 2});
        moved.localPosition({0, 0, 1});
        const Vector3 worldBefore = moved.position();
        const Quaternion rotationBefore = moved.rotation();
        moved.SetParent(&to, worldStays);
        EXPECT_EQ(moved.parent(), &to);
        if (worldStays) {
            ExpectNear(moved.position(), worldBefore, "world position kept");
            EXPECT_TRUE(Approximately(moved.rotation(), rotationBefore, 1e-4f));
            // The new parent is scaled by 2, so the local scale must shrink to a half for the
            // world scale to stay one.
            ExpectNear(moved.lossyScale(), {1, 1, 1}, "world scale kept");
        } else {
            ExpectNear(moved.localPosition(), {0, 0, 1}, "local position kept");
            // The kept local (0, 0, 1) is doubled to (0, 0, 2), turned to (2, 0, 0) and lifted by
            // the parent's 5.
            ExpectNear(moved.position(), {2, 5, 0}, "moved with the new parent");
        }
    }
}

// World values composed from scratch through the parents, to check what the nodes keep.
Matrix4x4 Composed(const Transform& node) {
    const Matrix4x4 local = Matrix4x4::TRS(node.localPosition(), node.localRotation(), node.localScale());
    // The parent's matrix stands on the left, so a point goes through the node's own values first
    // and the root's last.
    return node.parent() ? Composed(*node.parent()) * local : local;
}

// Composes rotations apart from the matrices, since a scaled matrix doesn't hold a plain rotation.
// Each product is normalized on the way down, while a root's local rotation is returned untouched.
// The result is compared without ExpectNear's tolerance, so the order of these operations matters.
Quaternion ComposedRotation(const Transform& node) {
    return node.parent() ? (ComposedRotation(*node.parent()) * node.localRotation()).normalized()
                         : node.localRotation();
}

TEST_F(Hierarchy, KeptWorldValuesFollowEveryChangeAbove) {
    Transform& top = Node("top");
    Transform& middle = Node("middle", &top);
    Transform& leaf = Node("leaf", &middle);
    Transform& other = Node("other");
    other.position({0, 0, 9});
    other.eulerAngles({0, 45, 0});
    middle.localPosition({0, 1, 0});
    leaf.localPosition({0, 0, 2});
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // The steps build on one another: each starts from the tree the previous one left, so moving
    // or removing one changes what the later ones test.
    const Step steps[] = {
        {"top moved",
         [&] {
             top.localPosition({3, 0, 0});
         }},
        {"top turned", [&] { top.localRotation(Quaternion::Euler(0, 90, 0)); }},
        {"top scaled",
         [&] {
             top.localScale({2, 1, 3});
         }},
        {"top euler angles",
         [&] {
             top.localEulerAngles({10, 20, 30});
         }},
        {"middle placed in world",
         [&] {
             middle.SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 0, 90));
         }},
        {"middle rotated in world",
         [&] {
             middle.Rotate({0, 1, 0}, 30, Space::World);
         }},
        {"middle translated",
         [&] {
             middle.Translate({0, 0, 1});
         }},
        {"middle under another parent", [&] { middle.SetParent(&other); }},
        {"new parent moved",
         [&] {
             // Middle hangs under this node now, so the change has to reach both middle and leaf.
             other.Translate({1, 0, 0}, Space::World);
         }},
        {"middle to the root, local kept", [&] { middle.SetParent(nullptr, false); }},
        {"middle back under top, local kept", [&] { middle.SetParent(&top, false); }},
        {"old parent moved after the move",
         [&] {
             // Middle has left this node by now, so only the node itself may move.
             other.localPosition({-5, 0, 0});
         }},
        {"reordered",
         [&] {
             // Middle is the only child of top here, and sibling order has no part in the
             // composition, so world values must stay the same.
             middle.SetSiblingIndex(0);
             top.SetAsLastSibling();
         }},
        {"leaf turned to look",
         [&] {
             leaf.LookAt(Vector3{0, 0, 0});
         }},
    };
    Transform* const nodes[] = {&top, &middle, &leaf, &other};
    for (const Step& step : steps) {
        for (const Transform* node : nodes) {
            (void)node->position();  // keep the values from before the change
        }
        step.change();
        // All four nodes are checked after every step, not just the changed one, which catches
        // both a descendant that missed an update and an unrelated node that moved.
        for (const Transform* node : nodes) {
            EXPECT_EQ(node->localToWorldMatrix(), Composed(*node)) << step.what << ", " << node->name();
            EXPECT_EQ(node->rotation(), ComposedRotation(*node)) << step.what << ", " << node->name();
            ExpectNear(node->position(), Composed(*node).GetPosition(), step.what);
        }
    }
}

TEST_F(Hierarchy, ChildrenKeepTheirOrder) {
    Transform& parent = Node("parent");
    Transform& a = Node("a", &parent);
    Transform& b = Node("b", &parent);
    Transform& c = Node("c", &parent);
    EXPECT_EQ(parent.childCount(), 3);
    EXPECT_EQ(&parent.GetChild(1), &b);
    // Valid indices are 0 to 2; GetChild throws outside them, whereas SetSiblingIndex clamps.
    EXPECT_THROW(parent.GetChild(3), std::out_of_range);
    EXPECT_THROW(parent.GetChild(-1), std::out_of_range);

    // The order becomes c, a, b, and the later siblings shift up by one.
    c.SetSiblingIndex(0);
    EXPECT_EQ(&parent.GetChild(0), &c);
    EXPECT_EQ(a.siblingIndex(), 1);
    a.SetSiblingIndex(99);  // clamped
    EXPECT_EQ(a.siblingIndex(), 2);
    // Turns c, b, a into a, c, b.
    a.SetAsFirstSibling();
    EXPECT_EQ(&parent.GetChild(0), &a);

    Transform& root2 = Node("root2");
    EXPECT_EQ(root2.siblingIndex(), 1);  // among the scene's roots
    root2.SetAsFirstSibling();
    EXPECT_EQ(scene.GetRootObjects().front(), &root2.gameObject());
}

TEST_F(Hierarchy, FindByNameOrPath) {
    Transform& car = Node("Car");
    Transform& body = Node("Body", &car);
    Transform& wheel = Node("Wheel", &body);
    // Inactive nodes must still be found by path.
    wheel.gameObject().SetActive(false);
    struct Case {
        const char* path;
        Transform* expected;
    };
    // Each step of a path names a direct child, starting below the node that is asked. Wheel alone
    // therefore fails because it is a grandchild, and an empty step, as in a trailing or doubled
    // slash, matches nothing.
    const Case cases[] = {
        {"Body", &body}, {"Body/Wheel", &wheel},   {"Wheel", nullptr},      {"Body/", nullptr},
        {"", nullptr},   {"Body//Wheel", nullptr}, {"Nope/Wheel", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(car.Find(c.path), c.expected) << c.path;
    }
    // Any ancestor counts, not just the direct parent: car is two levels above wheel.
    EXPECT_TRUE(wheel.IsChildOf(car));
    EXPECT_FALSE(car.IsChildOf(wheel));
    EXPECT_EQ(&wheel.root(), &car);
}

TEST_F(Hierarchy, CyclesAreRefused) {
    Transform& a = Node("a");
    Transform& b = Node("b", &a);
    EXPECT_THROW(a.SetParent(&b), std::logic_error);
    EXPECT_THROW(a.SetParent(&a), std::logic_error);
    // A refused call leaves the hierarchy as it was.
    EXPECT_EQ(a.parent(), nullptr);
}

TEST_F(Hierarchy, ParentInAnotherSceneMovesTheTree) {
    Scene& other = engine.CreateScene("Other");
    Transform& target = other.CreateObject("Target").transform();
    Transform& moved = Node("Moved");
    Node("Child", &moved);
    moved.SetParent(&target);
    EXPECT_EQ(&moved.gameObject().scene(), &other);
    EXPECT_EQ(&moved.GetChild(0).gameObject().scene(), &other);
    // Moved and Child were the only objects here, so the old scene ends up empty while the other
    // holds Target, Moved and Child.
    EXPECT_TRUE(scene.objects().empty());
    EXPECT_EQ(other.objects().size(), 3u);
    // The parent decides the scene, even when the object is requested from a different one.
    SceneObject& created = scene.CreateObject("Created", &target);
    EXPECT_EQ(&created.scene(), &other);
}

}  // namespace
}  // namespace engine
