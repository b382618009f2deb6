/*
 * Keeps the node tree and converts between local and world placement. Only local values are
 * authoritative: world setters convert through the parent and store local ones, while world reads
 * compose matrix and rotation up the parent chain on demand. The results are cached and checked by
 * stamps, so moving a node does not touch its descendants until they are read. The hierarchy
 * functions edit one ordered sibling list, which belongs to the parent or, for a root, to the
 * scene.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/scene/Engine.h"

namespace engine {

namespace {
// A parent scale of 0 flattens that axis, so no local scale can restore the world one; 0 keeps
// infinities and NaN out of the matrices.
float DivideOrZero(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

// Stamps of world compositions; 0 stands for "no parent".
std::atomic<std::uint64_t> lastWorldStamp{0};
}  // namespace

const std::string& Transform::name() const {
    return object_.name();
}

Transform& Transform::root() {
    Transform* node = this;
    while (node->parent_ != nullptr) {
        node = node->parent_;
    }
    return *node;
}

// The answer depends on parent_ and the object's scene at the moment of the call, so SetParent
// gets the old list before changing them and the new one after.
std::pmr::vector<Transform*>& Transform::siblings() {
    return parent_ ? parent_->children_ : object_.scene_->roots_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) {
        return;
    }
    // IsChildOf counts the node itself, so parent == this is caught too. A cycle would make the
    // walks up the parents endless.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        throw std::logic_error(fmt::format("\"{}\" cannot be put under \"{}\", which is itself or below it",
                                           name(), parent->name()));
    }
    // Read before parent_ changes, because these values are composed through the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();

    std::erase(siblings(), this);
    Scene& from = object_.scene();
    // With no new parent the object stays in its scene and becomes one of its roots.
    Scene& to = parent ? parent->object_.scene() : from;
    parent_ = parent;
    if (&to != &from) {
        to.engine().MoveToScene(object_, to);
    }
    siblings().push_back(this);

    if (worldPositionStays) {
        position(worldPosition);
        rotation(worldRotation);
        // Scale is divided axis by axis: a world scale of 6 under a parent scale of 2 gives a
        // local 3. Skew is ignored, so under rotated, unevenly scaled parents the result is
        // approximate.
        const Vector3 parentScale = parent ? parent->lossyScale() : Vector3::one();
        localScale(Vector3{DivideOrZero(worldScale.x, parentScale.x),
                           DivideOrZero(worldScale.y, parentScale.y),
                           DivideOrZero(worldScale.z, parentScale.z)});
    }
    // Needed even when the local values are kept, since the new ancestors may differ from the old
    // ones in being active.
    object_.engine().PropagateActivation(object_);
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw std::out_of_range(
            fmt::format("child {} of \"{}\" does not exist ({} children)", index, name(), childCount()));
    }
    return *children_[static_cast<std::size_t>(index)];
}

int Transform::siblingIndex() const {
    const auto& list = const_cast<Transform*>(this)->siblings();
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = siblings();
    // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C, and an
    // index of 5 is clamped to 2, the end.
    std::erase(list, this);
    const int clamped = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + clamped, this);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(static_cast<int>(siblings().size()));
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) {
        return nullptr;
    }
    const Transform* node = this;
    // Each pass takes one name: "Body/Wheel_FL" gives "Body", then "Wheel_FL" with more false. A
    // leading, trailing or doubled slash produces an empty step and ends in nullptr.
    for (bool more = true; more;) {
        const std::size_t slash = path.find('/');
        more = slash != std::string_view::npos;
        const std::string_view step = path.substr(0, slash);
        path = more ? path.substr(slash + 1) : std::string_view();
        if (step.empty()) {
            return nullptr;
        }
        // The first child with the name wins and there is no backtracking: a later sibling of the
        // same name is not searched, even if only it holds the rest of the path.
        const auto child = std::find_if(node->children_.begin(), node->children_.end(),
                                        [&](const Transform* c) { return c->name() == step; });
        if (child == node->children_.end()) {
            return nullptr;
        }
        node = *child;
    }
    return const_cast<Transform*>(node);
}

bool Transform::IsChildOf(const Transform& parent) const {
    for (const Transform* node = this; node != nullptr; node = node->parent_) {
        if (node == &parent) {
            return true;
        }
    }
    return false;
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    localPosition(position);
    localRotation(rotation);
}

const Transform::World& Transform::world() const {
    // The parent is brought up to date first, so its stamp reveals any change above. If this node
    // was composed against stamp 7 and the parent has since been recomposed as 12, the mismatch
    // forces a new composition here.
    const World* above = parent_ ? &parent_->world() : nullptr;
    const std::uint64_t parentStamp = above ? above->stamp : 0;
    if (worldCurrent_ && world_.parentStamp == parentStamp) {
        return world_;
    }
    const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    world_.matrix = above ? above->matrix * local : local;
    world_.rotation = above ? (above->rotation * localRotation_).normalized() : localRotation_;
    world_.parentStamp = parentStamp;
    // Adding 1 makes the first stamp 1 and keeps 0 free for "no parent". Relaxed order is enough
    // because stamps only have to be unique.
    world_.stamp = lastWorldStamp.fetch_add(1, std::memory_order_relaxed) + 1;
    worldCurrent_ = true;
    return world_;
}

Vector3 Transform::position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    const World& above = parent_->world();
    // A composed parent has a stamp of at least 1, so the 0 left by localPosition never matches.
    // This node's own rotation and scale do not affect its position and are not composed here.
    if (positionParentStamp_ != above.stamp) {
        position_ = above.matrix.MultiplyPoint3x4(localPosition_);
        positionParentStamp_ = above.stamp;
    }
    return position_;
}

void Transform::position(Vector3 value) {
    localPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(value) : value);
}

Quaternion Transform::rotation() const {
    return world().rotation;
}

void Transform::rotation(Quaternion value) {
    // Takes the parent's turn out of the world one: 90 degrees about Y under a parent at 30 about
    // the same axis is stored as 60.
    localRotation(parent_ ? Inverse(parent_->rotation()) * value : value);
}

Vector3 Transform::lossyScale() const {
    if (parent_ == nullptr) {
        return localScale_;
    }
    // With the rotation removed, the diagonal holds the scale; skew sits in the other cells and is
    // dropped.
    const Matrix4x4 unrotated = Matrix4x4::Rotate(Inverse(rotation())) * localToWorldMatrix();
    return {unrotated(0, 0), unrotated(1, 1), unrotated(2, 2)};
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    // Both setters convert through the parent alone, so neither disturbs the other's result.
    this->position(position);
    this->rotation(rotation);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    return worldToLocalMatrix().MultiplyVector(vector);
}

void Transform::Translate(Vector3 translation, Space relativeTo) {
    // TransformDirection only rotates, so the distance moved is in world units whatever the node's
    // scale.
    position(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the node's own axes; the other branch multiplies
        // the world rotation on the left to turn about the world's.
        localRotation(localRotation_ * turn);
    } else {
        rotation(turn * rotation());
    }
}

void Transform::Rotate(Vector3 axis, float angleDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::AngleAxis(angleDegrees, axis);
    if (relativeTo == Space::Self) {
        localRotation(localRotation_ * turn);
    } else {
        rotation(turn * rotation());
    }
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 direction = worldPosition - position();
    // A target at the node's own position gives no direction to look along, so the rotation is
    // kept.
    if (direction.sqrMagnitude() == 0.0f) {
        return;
    }
    rotation(Quaternion::LookRotation(direction, worldUp));
}

}  // namespace engine
