#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/fx/FxGeometry.h"
#include "engine/fx/TrailSettings.h"
#include "engine/scene/Component.h"

namespace engine {

// A ribbon behind a moving node (tire tracks): points laid along the node's world path, each living
// for the settings' time, drawn with a width and colour over its age so the mark fades out.
//
// Each LateUpdate (after the Updates that moved the node) ages the points by the frame's scaled time
// and drops those past their time; while emitting it lays a new point once the node is
// minVertexDistance from the newest one. Drawing runs from the oldest point through the newest to the
// node itself while emitting. Switching emitting off stops laying points; the laid ones age out.
// Points live in a ring sized to maxPoints when the settings are given: when it is full the oldest
// point goes, and nothing is allocated per frame.
class Trail : public Component {
public:
    static constexpr int kExecutionOrder = 200;

    struct Point {
        Vector3 position;
        Vector3 facing;     // the node's +z when laid (for TransformZ alignment)
        double born = 0.0;  // on the trail's clock
    };

    const std::shared_ptr<const TrailSettings>& settings() const { return settings_; }
    // Sizes the pool, removes the points and takes the settings' emitting flag.
    void settings(std::shared_ptr<const TrailSettings> value);

    bool emitting() const { return emitting_; }
    void emitting(bool value) { emitting_ = value; }
    void Clear() { count_ = 0; }

    int pointCount() const { return static_cast<int>(count_); }
    // Oldest first.
    const Point& point(int index) const;
    // Seconds the point has lived.
    float AgeOf(const Point& point) const { return static_cast<float>(clock_ - point.born); }

    // One step of deltaTime seconds, as LateUpdate does with the frame's scaled time.
    void Simulate(float deltaTime);

    // Appends the ribbon as one strip in world space; returns the number of segments written.
    std::size_t BuildGeometry(const FxView& view, FxMeshBuffer& out) const;
    FxBlend blend() const { return settings_ ? settings_->blend : FxBlend::Alpha; }

protected:
    void LateUpdate() override;

private:
    std::size_t Slot(std::size_t offset) const;  // the ring index offset places after the oldest point
    void Lay(Vector3 position);
    Point Head() const;

    std::shared_ptr<const TrailSettings> settings_;
    std::vector<Point> ring_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    double clock_ = 0.0;
    bool emitting_ = false;
};

}  // namespace engine
