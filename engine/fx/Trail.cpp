/*
 * Lays dated points along a node's world path and turns them into a strip of vertex pairs.
 * Simulate writes the ring and BuildGeometry reads it: first_ marks the oldest point, count_ how
 * many are in use, and clock_ gives their ages. Settings have to be given first, since they size
 * the ring; until then both methods do nothing.
 */
#include "engine/fx/Trail.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void Trail::settings(std::shared_ptr<const TrailSettings> value) {
    settings_ = std::move(value);
    // Null settings leave the ring empty; Simulate and BuildGeometry test settings_ before they
    // index it.
    ring_.assign(settings_ ? static_cast<std::size_t>(settings_->maxPoints) : 0, Point{});
    first_ = 0;
    count_ = 0;
    emitting_ = settings_ && settings_->emitting;
}

const Trail::Point& Trail::point(int index) const {
    return ring_[(first_ + static_cast<std::size_t>(index)) % ring_.size()];
}

std::size_t Trail::Slot(std::size_t offset) const {
    // offset <= the ring's size, so one subtraction wraps it (no division per frame).
    const std::size_t slot = first_ + offset;
    return slot >= ring_.size() ? slot - ring_.size() : slot;
}

void Trail::LateUpdate() {
    Simulate(time().deltaTime());
}

void Trail::Lay(Vector3 position) {
    // On a full ring the oldest point's slot becomes the newest's: with 4 slots and first_ 0,
    // first_ moves to 1, count_ drops to 3, and Slot(3) wraps from 4 to 0.
    if (count_ == ring_.size()) {
        first_ = Slot(1);
        --count_;
    }
    ring_[Slot(count_)] = {position, transform().forward(), clock_};
    ++count_;
}

void Trail::Simulate(float deltaTime) {
    if (!settings_) {
        return;
    }
    // A negative step counts as zero, so birth times never decrease from oldest to newest and the
    // loop below can stop at the first point still young enough.
    clock_ += std::max(deltaTime, 0.0f);
    while (count_ > 0 && clock_ - ring_[first_].born >= settings_->time) {
        first_ = Slot(1);
        --count_;
    }
    // Tested after the expiry loop, so that laid points still age out once emitting is off.
    if (!emitting_) {
        return;
    }
    const Vector3 position = transform().position();
    if (count_ == 0 || Distance(position, ring_[Slot(count_ - 1)].position) >= settings_->minVertexDistance) {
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
    // A node still resting on its newest point adds no head, which would give a last segment of
    // almost no length and no usable direction.
    const bool withHead =
        emitting_ && Distance(head.position, point(static_cast<int>(count_) - 1).position) > 1e-4f;
    const std::size_t total = count_ + (withHead ? 1 : 0);
    if (total < 2) {
        return 0;
    }
    const std::span<FxVertex> strip = out.AppendStrip(total);
    // The loop is bounded by the span actually returned, while u is still spread over total.
    const std::size_t pairs = strip.size() / 2;
    const std::size_t size = ring_.size();
    // i < count_ <= size, so one subtraction wraps the ring.
    const auto at = [&](std::size_t i) -> const Point& {
        if (i >= count_) {
            return head;
        }
        const std::size_t slot = first_ + i;
        return ring_[slot >= size ? slot - size : slot];
    };
    const bool viewAligned = s.alignment == TrailAlignment::View;
    const float inverseTime = 1.0f / s.time;
    // Four points give u = 0, 1/3, 2/3 and 1, from the oldest to the newest; total is at least 2
    // here, so the divisor is not zero.
    const float uStep = 1.0f / static_cast<float>(total - 1);
    Vector3 side = Vector3::right();
    // A window of three points walks the ribbon, so each point is looked up once.
    const Point* previous = &at(0);
    const Point* current = previous;
    for (std::size_t i = 0; i < pairs; ++i) {
        const Point& p = *current;
        const Point* next = i + 1 < total ? &at(i + 1) : current;
        // Inner points take the direction between their two neighbours, which smooths corners; at
        // either end the missing neighbour is the point itself, leaving the one adjoining segment.
        const Vector3 tangent = next->position - previous->position;
        const Vector3 facing = viewAligned ? view.position - p.position : p.facing;
        // Across the path and the facing; a point where they are parallel keeps the last side.
        const Vector3 across = Cross(tangent, facing);
        if (const float length2 = across.sqrMagnitude(); length2 > 1e-20f) {
            side = across * (1.0f / std::sqrt(length2));
        }
        const float age = std::clamp(static_cast<float>(clock_ - p.born) * inverseTime, 0.0f, 1.0f);
        const float halfWidth = 0.5f * s.width * (s.widthOverAge ? s.widthOverAge->Evaluate(age) : 1.0f);
        const Color color = s.colorOverAge.Evaluate(age);
        const float u = static_cast<float>(i) * uStep;
        const Vector3 offset = side * halfWidth;
        strip[2 * i] = {p.position - offset, color, {u, 0.0f}};
        strip[2 * i + 1] = {p.position + offset, color, {u, 1.0f}};
        previous = current;
        current = next;
    }
    // Neighbouring pairs share an edge, so 4 pairs make 3 segments.
    return pairs > 0 ? pairs - 1 : 0;
}

}  // namespace engine
