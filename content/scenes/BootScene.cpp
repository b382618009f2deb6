/*
 * Sets up a single SceneOpener aimed at kRaceScenePath; building the scene only fills in the
 * opener's fields and leaves the opening itself to that component.
 */
#include "content/scenes/BootScene.h"

#include "content/scenes/RaceScene.h"
#include "engine/scene/Scene.h"
#include "game/flow/SceneOpener.h"

namespace content {

void BuildBootScene(engine::Scene& scene) {
    game::SceneOpener& opener = scene.CreateObject("SceneOpener").AddComponent<game::SceneOpener>();
    opener.m_scene = game::SceneField(kRaceScenePath);
    opener.m_mode = engine::LoadSceneMode::Single;
    opener.m_onAwake = true;
    opener.m_showLoadingScreen = true;
}

}  // namespace content
