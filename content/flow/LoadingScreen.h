#pragma once

#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/flow/LoadingScreenBase.h"

namespace content {

// The game's loading screen: a "Loading..." label that fades in and out in real time, so a paused
// game loads the same. It is Showing (Hiding) while it fades and Showed (None) once it is there;
// hidden, its object is inactive.
class LoadingScreen final : public game::LoadingScreenBase {
public:
    float m_showSeconds = 0.0f;
    float m_hideSeconds = 0.0f;
    engine::Ref<engine::Text> m_label;

    // 0 hidden ... 1 fully shown.
    float m_visibility() const { return _visibility; }

    void Show() override;
    void Hide() override;

protected:
    // Starts hidden.
    void Awake() override;

private:
    void FadeTo(float target, float seconds);
    engine::Routine Fade(float target, float seconds);
    void Apply();
    void Arrive(float target);

    engine::RoutineHandle _fade;
    float _visibility = 0.0f;
};

// The template registered at resource path "LoadingScreen", with the fade times of the settings
// asset at `assetPath`. Throws engine::AssetError naming the file and field.
engine::Template MakeLoadingScreenTemplate(std::string_view assetPath = "Flow/LoadingScreen");

}  // namespace content
