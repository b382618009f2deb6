#include "host/play/PlaySession.h"

#include "content/scenes/RaceScreens.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/flow/SceneQueue.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/HUDView.h"
#include "game/ui/HoldButton.h"
#include "host/GameHost.h"
#include "host/sim/PlayerHand.h"

namespace host {

// The script's fingers as touches of the front end's input, on the current race scene's screens.
class PlaySession::ScriptHand final : public sim::PlayerHand {
public:
    // Above any id a platform gives a finger.
    static constexpr int kFirstFingerId = 1000;

    ScriptHand(engine::Input& input, const content::RaceScene& race, engine::UiSystem* ui)
        : input_(input), race_(race), screens_(content::FindRaceScreens(race.scene)), ui_(ui) {}

    bool controlReady() override {
        const game::HoldButton* control = Control();
        return control != nullptr && control->isActiveAndEnabled() && race_.manager->m_playerCar() != nullptr;
    }
    void Press() override {
        const game::HoldButton* control = Control();
        const auto* rect = control != nullptr ? control->GetComponent<engine::RectTransform>() : nullptr;
        if (rect == nullptr || rect->canvas() == nullptr) {
            return;
        }
        // The front end laid the screens out for the last frame it drew.
        input_.TouchDown(nextFinger_++, rect->canvas()->CanvasToScreen(rect->canvasRect().center()));
        ++down_;
    }
    void Release() override {
        for (; down_ > 0; --down_) {
            const int finger = nextFinger_ - down_;
            for (const engine::Touch& touch : input_.touches()) {
                if (touch.fingerId == finger) {
                    input_.TouchUp(finger, touch.position);
                    break;
                }
            }
        }
    }
    bool pressed() const override { return down_ > 0; }
    bool Click(std::string_view button) override {
        return screens_ != nullptr && screens_->ClickButton(button);
    }
    void Tap(engine::Vector2 point) override {
        const engine::Vector2 screen = ui_ != nullptr ? ui_->screenSize() : engine::Vector2{1920.0f, 1080.0f};
        const engine::Vector2 at = {point.x * screen.x / sim::InputScript::kReferenceWidth,
                                    point.y * screen.y / sim::InputScript::kReferenceHeight};
        // Up in the same frame: the input keeps it down for this frame and lifts it in the next.
        input_.TouchDown(nextFinger_, at);
        input_.TouchUp(nextFinger_++, at);
    }
    bool CanClick(std::string_view button) const {
        const engine::Button* target = screens_ != nullptr ? screens_->FindButton(button) : nullptr;
        return target != nullptr && target->isActiveAndEnabled() && target->IsInteractable();
    }
    // Lifts every finger of the script (a new race's replay starts from none).
    void LiftAll() { Release(); }

private:
    game::HoldButton* Control() const {
        return race_.hud != nullptr ? race_.hud->_transmissionButton.get() : nullptr;
    }

    engine::Input& input_;
    content::RaceScene race_;
    content::RaceScreens* screens_;
    engine::UiSystem* ui_;
    int nextFinger_ = kFirstFingerId;
    int down_ = 0;
};

PlaySession::PlaySession(GameHost& host, engine::Input& input, const sim::InputScript* script)
    : host_(host), input_(input), script_(script) {
    onManagerCreated_ =
        game::DragRaceManager::ON_CREATE.SubscribeScoped({this, &PlaySession::OnManagerCreated});
}

PlaySession::~PlaySession() = default;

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
    player_.reset();
    if (hand_) {
        hand_->LiftAll();
        hand_.reset();
    }
}

void PlaySession::BeforeFrame() {
    const engine::SceneHandle handle = host_.sceneManager().GetSceneByPath(content::kRaceScenePath);
    if (race_.scene != nullptr && (!handle.isLoaded() || handle.scene() != race_.scene)) {
        // Unloaded for the next race (the result screen's continue): nothing of it may be reached.
        OnManagerCreated(nullptr);
    }
    bool justReady = false;
    if (scenePending_) {
        game::SceneQueue& queue = host_.sceneQueue();
        if (handle.isLoaded() && queue.m_queueIsEmpty() && !queue.m_isLoadingScreenAcive()) {
            race_ = content::FindRaceScene(handle);
        }
        if (race_.manager != nullptr) {
            scenePending_ = false;
            sceneStart_ = Now();
            firstSceneStart_ = firstSceneStart_ ? firstSceneStart_ : sceneStart_;
            ++scenes_;
            justReady = true;
            if (script_ != nullptr) {
                hand_ = std::make_unique<ScriptHand>(input_, race_,
                                                     host_.project().TryResolve<engine::UiSystem>());
                player_.emplace(*script_);
                startPending_ = !script_->drivesMenu();
            }
        }
    }
    if (!hand_ || race_.manager == nullptr) {
        return;
    }
    // From the frame after the scene was ready, as the simulator clicks start after the first frame.
    if (startPending_ && !justReady && hand_->CanClick("StartButton")) {
        startPending_ = false;
        hand_->Click("StartButton");
    }
    player_->Apply(Now() - sceneStart_, *hand_);
}

}  // namespace host
