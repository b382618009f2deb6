#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kBootScenePath = "Assets/Boot.orvane";

// The first scene: one opener that hands the race scene to the scene queue on creation, replacing
// the boot scene, behind the loading screen.
void BuildBootScene(engine::Scene& scene);

}  // namespace content
