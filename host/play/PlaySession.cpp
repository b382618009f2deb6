#include "host/play/PlaySession.h"

#include "game/flow/SceneQueue.h"
#include "game/race/DragRaceManager.h"
#include "host/GameHost.h"

namespace host {

PlaySession::PlaySession(GameHost& host, engine::Input& input, const sim::InputScript* script)
    : host_(host), input_(input), script_(script) {
    onManagerCreated_ =
        game::DragRaceManager::ON_CREATE.SubscribeScoped({this, &PlaySession::OnManagerCreated});
}

double PlaySession::Now() const {
    return host_.engine().time().unscaledTime();
}

std::optional<double> PlaySession::sessionTime() const {
    if (!firstSceneStart_) {
        return std::nullopt;
    }
    return Now() - *firstSceneStart_;
}

std::optional<double> PlaySession::sceneTime() const {
    if (race_.manager == nullptr) {
        return std::nullopt;
    }
    return Now() - sceneStart_;
}

void PlaySession::OnManagerCreated(game::DragRaceManager* /*manager*/) {
    // The scene it belongs to replaces the current one.
    race_ = {};
    scenePending_ = true;
}

void PlaySession::BeforeFrame() {
    const engine::SceneHandle handle = host_.sceneManager().GetSceneByPath(content::kRaceScenePath);
    if (race_.scene != nullptr && (!handle.isLoaded() || handle.scene() != race_.scene)) {
        // Unloaded for the next race (the result screen's continue): nothing of it may be reached.
        race_ = {};
        scenePending_ = true;
    }
    if (scenePending_) {
        game::SceneQueue& queue = host_.sceneQueue();
        if (handle.isLoaded() && queue.m_queueIsEmpty() && !queue.m_isLoadingScreenAcive()) {
            race_ = content::FindRaceScene(handle);
        }
        if (race_.manager != nullptr) {
            scenePending_ = false;
            sceneStart_ = Now();
            firstSceneStart_ = firstSceneStart_ ? firstSceneStart_ : sceneStart_;
            nextScriptEvent_ = 0;
            ++scenes_;
            // Each race's replay starts from a control let go.
            if (scriptHeld_) {
                scriptHeld_ = false;
                input_.ReleaseKey(engine::Key::Space);
            }
        }
    }
    if (script_ == nullptr || race_.manager == nullptr) {
        return;
    }
    const auto& events = script_->events();
    const double sceneTime = Now() - sceneStart_;
    while (nextScriptEvent_ < events.size() && events[nextScriptEvent_].time <= sceneTime) {
        scriptHeld_ = events[nextScriptEvent_++].press;
        if (scriptHeld_) {
            input_.PressKey(engine::Key::Space);
        } else {
            input_.ReleaseKey(engine::Key::Space);
        }
    }
}

}  // namespace host
