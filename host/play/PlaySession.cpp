#include "host/play/PlaySession.h"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "game/flow/SceneQueue.h"
#include "game/race/DragRaceManager.h"
#include "game/race/RaceCarInfo.h"
#include "host/GameHost.h"

namespace host {

namespace {
using RaceState = game::DragRaceManager::RaceState;
}

PlaySession::PlaySession(GameHost& host, const engine::Input& input, PlaySessionOptions options)
    : host_(host), input_(input), options_(options), control_(options.controlArea) {
    onManagerCreated_ =
        game::DragRaceManager::ON_CREATE.SubscribeScoped({this, &PlaySession::OnManagerCreated});
    // The first race scene may have been built before the session began.
    scenePending_ = true;
    host_.engine().SetInputHook([this] { OnFrame(); });
}

PlaySession::~PlaySession() {
    host_.engine().SetInputHook({});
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
    scenePending_ = true;
}

void PlaySession::OnFrame() {
    if (scenePending_) {
        game::SceneQueue& queue = host_.sceneQueue();
        const engine::SceneHandle handle = host_.sceneManager().GetSceneByPath(content::kRaceScenePath);
        if (handle.isLoaded() && queue.m_queueIsEmpty() && !queue.m_isLoadingScreenAcive()) {
            race_ = content::FindRaceScene(handle);
            scenePending_ = race_.manager == nullptr;
        }
        if (race_.manager != nullptr) {
            sceneStart_ = Now();
            firstSceneStart_ = firstSceneStart_ ? firstSceneStart_ : sceneStart_;
            player_.emplace(*race_.manager);
            nextScriptEvent_ = 0;
            scriptHeld_ = false;
            pressedStart_ = false;
            continued_ = false;
            toldResult_ = false;
            if (options_.told != nullptr) {
                fmt::print(
                    *options_.told,
                    "Race {}: press Space or Up, or hold the mouse or a finger on the lower half of the "
                    "window, to start and rev; press again to shift up.\n",
                    racesStarted_ + 1);
            }
        }
    }
    if (race_.manager == nullptr) {
        return;
    }
    const ScreenControl::Edges edges = control_.Read(input_, screenSize_);
    for (int i = 0; i < edges.presses; ++i) {
        Press();
    }
    if (edges.released && race_.manager != nullptr && !controlHeld()) {
        Release();
    }
    if (options_.script != nullptr && race_.manager != nullptr) {
        const auto& events = options_.script->events();
        const double sceneTime = Now() - sceneStart_;
        while (race_.manager != nullptr && nextScriptEvent_ < events.size() &&
               events[nextScriptEvent_].time <= sceneTime) {
            const bool press = events[nextScriptEvent_++].press;
            scriptHeld_ = press;
            if (press) {
                Press();
            } else if (!controlHeld()) {
                Release();
            }
        }
    }
    if (race_.manager != nullptr && !toldResult_ && options_.told != nullptr &&
        race_.manager->m_raceState.m_curState() == RaceState::GameOver) {
        toldResult_ = true;
        float time = 0.0f;
        for (const game::RaceCarInfo* car : race_.manager->m_raceCars()) {
            time = car->m_isPlayer ? car->m_raceTime : time;
        }
        fmt::print(*options_.told, "Place {} in {:.2f} s, reward {}. Press again to race once more.\n",
                   race_.manager->m_playerPlace(), time, race_.manager->m_reward());
    }
}

void PlaySession::Press() {
    switch (race_.manager->m_raceState.m_curState()) {
        case RaceState::None:
            if (!pressedStart_) {
                pressedStart_ = true;
                ++racesStarted_;
                content::PressStart(race_);
            }
            player_->Press();
            break;
        case RaceState::GameOver:
            if (!continued_) {
                continued_ = true;
                host_.ContinueAfterGameOver(race_);
                // The scene goes at the end of this frame; the next race begins with the next scene.
                race_ = {};
                player_.reset();
                scenePending_ = true;
            }
            break;
        default:
            player_->Press();
            break;
    }
}

void PlaySession::Release() {
    if (player_ && player_->pressed()) {
        player_->Release();
    }
}

}  // namespace host
