#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/util/ObjectMemory.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

// The position node of a scene object: its parent, its ordered children and its placement. Local
// values are relative to the parent; world values are computed through the parents on each read.
// A child always lives in its parent's scene.
class Transform {
public:
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& gameObject() const { return object_; }
    const std::string& name() const;

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    Transform& root();
    // Moves this node under parent (nullptr: to the root of its scene), as the last child. With
    // worldPositionStays the world position, rotation and scale are kept, else the local ones.
    // Throws std::logic_error when parent is this node or one of its descendants.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range.
    Transform& GetChild(int index) const;
    // The index among the parent's children, or among the scene's root objects.
    int siblingIndex() const;
    // Clamped to the valid range.
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A direct child by name, or a descendant by a path of names joined by '/' ("Body/Wheel_FL").
    // Inactive children are found too. nullptr when there is none.
    Transform* Find(std::string_view path) const;
    // True when this node is parent or lies below it.
    bool IsChildOf(const Transform& parent) const;

    // --- local placement ---
    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 value) {
        localPosition_ = value;
        worldCurrent_ = false;
        positionParentStamp_ = 0;
    }
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion value) {
        localRotation_ = value.normalized();
        worldCurrent_ = false;
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void localEulerAngles(Vector3 degrees) {
        localRotation_ = Quaternion::Euler(degrees);
        worldCurrent_ = false;
    }
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 value) {
        localScale_ = value;
        worldCurrent_ = false;
    }
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    // --- world placement ---
    Vector3 position() const;
    void position(Vector3 value);
    Quaternion rotation() const;
    void rotation(Quaternion value);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void eulerAngles(Vector3 degrees) { rotation(Quaternion::Euler(degrees)); }
    // The world scale, ignoring the skew that rotated non-uniform parents cause.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    // Unit axes of the world rotation; setting forward turns the node to look along it.
    Vector3 forward() const { return rotation() * Vector3::forward(); }
    void forward(Vector3 direction) { rotation(Quaternion::LookRotation(direction)); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    const Matrix4x4& localToWorldMatrix() const { return world().matrix; }
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    // Points are moved, rotated and scaled; directions only rotated; vectors rotated and scaled.
    Vector3 TransformPoint(Vector3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const { return Inverse(rotation()) * direction; }
    Vector3 TransformVector(Vector3 vector) const { return localToWorldMatrix().MultiplyVector(vector); }
    Vector3 InverseTransformVector(Vector3 vector) const;

    void Translate(Vector3 translation, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angleDegrees, Space relativeTo = Space::Self);
    // Turns forward towards the world point, up as close to worldUp as that allows.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

private:
    friend class SceneObject;
    friend class Scene;
    friend class Engine;

    // The composed world placement. stamp is unique in the process for each composition, so a
    // child sees any change above it (including a new or no parent) as a different parent stamp;
    // this also holds when the engine rewires parent_ directly.
    struct World {
        Matrix4x4 matrix;
        Quaternion rotation;
        std::uint64_t stamp = 0;
        std::uint64_t parentStamp = 0;
    };

    explicit Transform(SceneObject& object) : object_(object) {}
    std::pmr::vector<Transform*>& siblings();
    const World& world() const;

    SceneObject& object_;
    Transform* parent_ = nullptr;
    std::pmr::vector<Transform*> children_{&ObjectMemory()};
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    mutable World world_;
    mutable bool worldCurrent_ = false;  // false after any local change
    // The world position, read far more often than the rest: kept while the local position stays and
    // the parent's world is the composition with this stamp (0: none since the local position changed).
    mutable Vector3 position_;
    mutable std::uint64_t positionParentStamp_ = 0;
};

}  // namespace engine
