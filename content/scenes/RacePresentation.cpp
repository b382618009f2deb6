/*
 * Builds the race's two cameras from one settings asset and hands them to the race manager. The
 * main camera carries a CameraBrain, which passes its field of view on through a callback; the
 * race camera is a VirtualCamera with a controller that is given three station objects. The
 * stations hang below parts.cameraTargetMain, so that object must exist beforehand. Values are
 * checked as they are read, so an error can leave objects already created in the scene.
 */
#include "content/scenes/RacePresentation.h"

#include <array>
#include <string>

#include "content/cars/CarPresentation.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/render/Camera.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Scene.h"
#include "game/presentation/CameraPreCull.h"
#include "game/presentation/RaceCameraController.h"
#include "game/race/DragRaceManager.h"
#include "game/race/Track.h"

namespace content {

namespace {

engine::Vector3 ReadVector(const engine::SettingsAsset& asset, const std::string& path) {
    const auto v = asset.Get<std::array<float, 3>>(path);
    return {v[0], v[1], v[2]};
}

}  // namespace

engine::Camera& BuildRacePresentation(engine::Scene& scene, const RacePresentationParts& parts) {
    const auto asset = engine::SettingsAsset::Load("Race/RacePresentation");

    engine::SceneObject& mainObject = scene.CreateObject("MainCamera");
    engine::Camera& camera = mainObject.AddComponent<engine::Camera>();
    camera.fieldOfView(asset.GetInRange<float>("m_mainCamera.m_fieldOfView", 1.0f, 179.0f));
    camera.nearClipPlane(asset.GetInRange<float>("m_mainCamera.m_nearClipPlane", 0.001f, 100.0f));
    camera.farClipPlane(asset.Get<float>("m_mainCamera.m_farClipPlane"));
    // Written as a negation so that a NaN far plane fails too. Equal planes are also refused: near
    // 0.3 with far 0.3 throws.
    if (!(camera.farClipPlane() > camera.nearClipPlane())) {
        throw engine::AssetError(asset.file(), "m_mainCamera.m_farClipPlane",
                                 "must lie beyond m_nearClipPlane");
    }
    auto& brain = mainObject.AddComponent<engine::CameraBrain>();
    brain.defaultBlendTime(asset.GetInRange<float>("m_brain.m_defaultBlendTime", 0.0f, 60.0f));
    // The first race's tutorial freezes the game at the start: the move to the race camera goes on.
    brain.ignoreTimeScale(asset.Get<bool>("m_brain.m_ignoreTimeScale"));
    // The callback keeps a reference to the camera component, not to a local copy, so it stays
    // usable after this function returns. Camera and brain sit on the same object.
    brain.lensSink([&camera](float fieldOfView) { camera.fieldOfView(fieldOfView); });
    mainObject.AddComponent<game::CameraPreCull>();

    engine::SceneObject& raceObject = scene.CreateObject("RaceCamera");
    auto& raceView = raceObject.AddComponent<engine::VirtualCamera>();
    raceView.priority(asset.Get<int>("m_raceCamera.m_priority"));
    raceView.fieldOfView(asset.GetInRange<float>("m_raceCamera.m_fieldOfView", 1.0f, 179.0f));
    raceView.blendInTime(asset.GetInRange<float>("m_raceCamera.m_blendInTime", 0.0f, 60.0f));
    auto& controller = raceObject.AddComponent<game::RaceCameraController>();
    controller.m_lookTargetBoneName = asset.Get<std::string>("m_raceCamera.m_lookTargetBoneName");
    controller.m_lookTargetOffset = ReadVector(asset, "m_raceCamera.m_lookTargetOffset");
    controller.m_lerpRatio = asset.GetInRange<float>("m_raceCamera.m_lerpRatio", 0.0f, 1000.0f);
    // The name serves both as the object's name and as the last part of the field path:
    // "m_minAnglePos" reads "m_raceCamera.m_stations.m_minAnglePos". The position is local to the
    // camera target, so a station moves along with it.
    const auto station = [&](const char* name) {
        engine::SceneObject& object = scene.CreateObject(name, &parts.cameraTargetMain.transform());
        object.transform().localPosition(ReadVector(asset, std::string("m_raceCamera.m_stations.") + name));
        return object.ref();
    };
    controller.m_minAnglePos = station("m_minAnglePos");
    controller.m_centerAnglePos = station("m_centerAnglePos");
    controller.m_maxAnglePos = station("m_maxAnglePos");
    // Switched off only once the view and its controller are fully set up; the manager activates
    // it later through m_raceCamera.
    raceObject.SetActive(false);

    // The burst needs both a finish point on the track and a kit; if either is absent it is left
    // out and the cameras work as usual.
    if (engine::SceneObject* finish = parts.track.m_finishPoint.get();
        finish != nullptr && parts.kit != nullptr) {
        parts.kit->AddFinishEffect(scene, finish->transform());
    }

    parts.manager.m_raceCamera = raceView;
    parts.manager.m_mainCamera = camera;
    return camera;
}

}  // namespace content
