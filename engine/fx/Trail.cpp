#include "engine/fx/Trail.h"

#include <algorithm>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void Trail::settings(std::shared_ptr<const TrailSettings> value) {
    settings_ = std::move(value);
    ring_.assign(settings_ ? static_cast<std::size_t>(settings_->maxPoints) : 0, Point{});
    first_ = 0;
    count_ = 0;
    emitting_ = settings_ && settings_->emitting;
}

const Trail::Point& Trail::point(int index) const {
    return ring_[(first_ + static_cast<std::size_t>(index)) % ring_.size()];
}

void Trail::LateUpdate() {
    Simulate(time().deltaTime());
}

void Trail::Lay(Vector3 position) {
    if (count_ == ring_.size()) {
        first_ = (first_ + 1) % ring_.size();
        --count_;
    }
    ring_[(first_ + count_) % ring_.size()] = {position, transform().forward(), clock_};
    ++count_;
}

void Trail::Simulate(float deltaTime) {
    if (!settings_) {
        return;
    }
    clock_ += std::max(deltaTime, 0.0f);
    while (count_ > 0 && clock_ - ring_[first_].born >= settings_->time) {
        first_ = (first_ + 1) % ring_.size();
        --count_;
    }
    if (!emitting_) {
        return;
    }
    const Vector3 position = transform().position();
    if (count_ == 0 ||
        Distance(position, point(static_cast<int>(count_) - 1).position) >= settings_->minVertexDistance) {
        Lay(position);
    }
}

Trail::Point Trail::Head() const {
    return {transform().position(), transform().forward(), clock_};
}

std::size_t Trail::BuildGeometry(const FxView& view, FxMeshBuffer& out) const {
    if (!settings_ || count_ == 0) {
        return 0;
    }
    const TrailSettings& s = *settings_;
    const Point head = Head();
    const bool withHead =
        emitting_ && Distance(head.position, point(static_cast<int>(count_) - 1).position) > 1e-4f;
    const std::size_t total = count_ + (withHead ? 1 : 0);
    if (total < 2 || !out.BeginStrip()) {
        return 0;
    }
    const auto at = [&](std::size_t i) -> const Point& {
        return i < count_ ? point(static_cast<int>(i)) : head;
    };
    Vector3 along = Vector3::forward();
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < total; ++i) {
        const Point& p = at(i);
        const Vector3 tangent = at(std::min(i + 1, total - 1)).position - at(i > 0 ? i - 1 : 0).position;
        if (tangent.sqrMagnitude() > 1e-12f) {
            along = tangent.normalized();
        }
        const Vector3 facing = s.alignment == TrailAlignment::View ? view.position - p.position : p.facing;
        Vector3 side = Cross(along, facing).normalized();
        if (side.sqrMagnitude() == 0.0f) {
            side = Cross(along, Vector3::up()).normalized();
        }
        const float age = std::clamp(static_cast<float>((clock_ - p.born) / s.time), 0.0f, 1.0f);
        const float halfWidth = 0.5f * s.width * (s.widthOverAge ? s.widthOverAge->Evaluate(age) : 1.0f);
        const Color color = s.colorOverAge.Evaluate(age);
        const float u = static_cast<float>(i) / static_cast<float>(total - 1);
        if (!out.AddStripPair({p.position - side * halfWidth, color, {u, 0.0f}},
                              {p.position + side * halfWidth, color, {u, 1.0f}})) {
            break;
        }
        ++pairs;
    }
    return pairs > 0 ? pairs - 1 : 0;
}

}  // namespace engine
