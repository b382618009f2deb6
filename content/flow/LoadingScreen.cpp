/*
 * Fades a label by its alpha and reports each stage through the show state and the completion
 * events. Show and Hide announce the direction and call FadeTo, which either jumps to the target
 * or starts the Fade routine; both ways end in Arrive. _visibility is the shared progress value,
 * and Apply copies it to the label after each change.
 */
#include "content/flow/LoadingScreen.h"

#include <string>

#include "engine/math/MathUtil.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "game/localization/LocalizatorText.h"

namespace content {

void LoadingScreen::Awake() {
    _visibility = 0.0f;
    Apply();
    gameObject().SetActive(false);
}

void LoadingScreen::Show() {
    // Must precede FadeTo, which would otherwise find the object inactive and jump to fully shown
    // without a fade.
    gameObject().SetActive(true);
    m_showState(game::ShowState::Showing);
    FadeTo(1.0f, m_showSeconds);
}

// Hiding a screen that is already hidden still passes through Hiding to None and fires
// m_onHideComplete, all within this call.
void LoadingScreen::Hide() {
    m_showState(game::ShowState::Hiding);
    FadeTo(0.0f, m_hideSeconds);
}

void LoadingScreen::FadeTo(float target, float seconds) {
    // Only one fade may drive _visibility. The new one continues from the value reached, so a
    // reversal does not jump.
    StopRoutine(_fade);
    // A screen that is not up has nowhere to move (and cannot run a routine).
    if (_visibility == target || !gameObject().activeInHierarchy()) {
        _visibility = target;
        Apply();
        Arrive(target);
        return;
    }
    _fade = StartRoutine(Fade(target, seconds));
}

engine::Routine LoadingScreen::Fade(float target, float seconds) {
    while (_visibility != target) {
        co_await engine::NextFrame{};
        // The seconds are for the full way from 0 to 1: with 0.5 s, a 0.1 s frame moves 0.2, and a
        // fade starting at 0.6 needs only 0.4 of the time to reach 1. Zero seconds gives a step of
        // 1, the whole range in one frame, without dividing by zero.
        const float step = seconds > 0.0f ? time().unscaledDeltaTime() / seconds : 1.0f;
        _visibility = engine::MoveTowards(_visibility, target, step);
        Apply();
    }
    Arrive(target);
}

void LoadingScreen::Apply() {
    if (engine::Text* label = m_label.get()) {
        engine::Color color = label->color();
        color.a = _visibility;
        label->color(color);
    }
}

void LoadingScreen::Arrive(float target) {
    if (target > 0.0f) {
        // The state is set before the event, so its listeners already find the final state.
        m_showState(game::ShowState::Showed);
        m_onShowComplete.Say();
        return;
    }
    m_showState(game::ShowState::None);
    m_onHideComplete.Say();
    // Last: deactivating ends the routine this may run in.
    gameObject().SetActive(false);
}

engine::Template MakeLoadingScreenTemplate(std::string_view assetPath) {
    const auto asset = engine::SettingsAsset::Load(assetPath);
    const auto showSeconds = asset.Get<float>("m_showSeconds");
    const auto hideSeconds = asset.Get<float>("m_hideSeconds");
    for (const auto& [field, value] :
         {std::pair{"m_showSeconds", showSeconds}, std::pair{"m_hideSeconds", hideSeconds}}) {
        // Zero is allowed. The check runs when the template is made, before any screen exists.
        if (value < 0.0f) {
            throw engine::AssetError(asset.file(), field, "a fade time cannot be negative");
        }
    }
    return engine::Template{
        "LoadingScreen",
        [showSeconds, hideSeconds](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
            engine::SceneObject& root = scene.CreateObject("LoadingScreen", parent);
            engine::SceneObject& labelObject = scene.CreateObject("Label", &root.transform());
            engine::Text& label = labelObject.AddComponent<engine::Text>();
            label.color(engine::Color::white());
            labelObject.AddComponent<game::LocalizatorUIText>().m_textKey = "Loading.Text";
            LoadingScreen& screen = root.AddComponent<LoadingScreen>();
            screen.m_showSeconds = showSeconds;
            screen.m_hideSeconds = hideSeconds;
            screen.m_label = label;
            return root;
        }};
}

}  // namespace content
