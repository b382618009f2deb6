/*
 * Add fills one list shared by the whole process, Lines exposes it and Expire thins it as time
 * passes.
 */
#include "engine/debug/DebugLines.h"

#include <vector>

namespace engine {

namespace {
std::vector<DebugLine>& Storage() {
    static std::vector<DebugLine> lines;
    return lines;
}
}  // namespace

void DebugLines::Add(const DebugLine& line) {
    Storage().push_back(line);
}

// The span looks straight into the list, so it must not be kept across Add, Expire or Clear.
std::span<const DebugLine> DebugLines::Lines() {
    return Storage();
}

void DebugLines::Expire(float dt) {
    std::vector<DebugLine>& lines = Storage();
    for (DebugLine& line : lines) {
        line.duration -= dt;
    }
    // A duration of 0 goes at the first Expire, even when dt is 0.
    std::erase_if(lines, [](const DebugLine& line) { return line.duration <= 0.0f; });
}

void DebugLines::Clear() {
    Storage().clear();
}

}  // namespace engine
