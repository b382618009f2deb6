// libFuzzer target for the animation files: any bytes, read as a clip and as a controller, must load
// or fail with an AssetError, never crash, and what loads must play: the controller's playback is
// stepped with every parameter set, and every clip time it reports lies inside its clip.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorPlayback.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetError.h"

namespace {

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG, and libFuzzer
// records the input as a crash.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Events must be in time order, though several may share a time.
void CheckClip(const engine::AnimationClip& clip) {
    Check(clip.length() >= 0.0f);
    for (std::size_t i = 1; i < clip.events().size(); ++i) {
        Check(clip.events()[i - 1].time <= clip.events()[i].time);
    }
    for (const engine::AnimationCurveBinding& curve : clip.curves()) {
        Check(curve.curve.length() > 0);
        // Samples before the start, inside the clip, at its end and far past it; the values are
        // dropped, as only a crash or a sanitizer report counts here.
        for (const float t : {-1.0f, 0.0f, 0.5f * clip.length(), clip.length(), 1e6f}) {
            (void)curve.curve.Evaluate(t);
        }
    }
}

void Play(const std::shared_ptr<const engine::AnimatorController>& controller) {
    engine::AnimatorPlayback playback(controller);
    std::vector<engine::FiredAnimationEvent> fired;
    // The periods 2, 3, 5, 7 and 11 share no factor, so parameter values and step lengths keep
    // meeting in new combinations over the 64 steps.
    for (int step = 0; step < 64; ++step) {
        for (const engine::AnimatorParameter& parameter : controller->parameters()) {
            switch (parameter.type) {
                case engine::AnimatorParameterType::Trigger:
                    // Set on steps 0, 3, 6 and so on, which leaves two steps between for the
                    // controller to run without a fresh trigger.
                    if (step % 3 == 0) {
                        Check(playback.SetTrigger(parameter.id));
                    }
                    break;
                case engine::AnimatorParameterType::Bool:
                    Check(playback.SetBool(parameter.id, step % 2 == 0));
                    break;
                case engine::AnimatorParameterType::Int:
                    // Runs through -2 to 2, so conditions see negative values and zero too.
                    Check(playback.SetInteger(parameter.id, step % 5 - 2));
                    break;
                case engine::AnimatorParameterType::Float:
                    // Runs from -0.5 to 1.0 in quarters: step 6 gives 6 * 0.25 - 0.5 = 1.0.
                    Check(playback.SetFloat(parameter.id, static_cast<float>(step % 7) * 0.25f - 0.5f));
                    break;
            }
        }
        fired.clear();
        // Steps 0, 11, 22 and so on jump half a second, the others a 60 Hz frame, to try both
        // large and small advances.
        playback.Advance(step % 11 == 0 ? 0.5f : 1.0f / 60.0f, fired);
        // Both infos are checked on every step, whether or not a transition is running.
        for (const engine::AnimatorStateInfo& info : {playback.current(), playback.next()}) {
            const float t = playback.SampleTime(info);
            Check(t >= 0.0f && t <= info.length);
        }
        const float weight = playback.transitionWeight();
        Check(weight >= 0.0f && weight <= 1.0f);
    }
}

}  // namespace

// The bytes are parsed twice, independently: a failed clip leaves the pointer null and the
// controller is still tried. An exception other than AssetError escapes and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::log::SetStderrEnabled(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::shared_ptr<const engine::AnimationClip> clip;
    try {
        clip = std::make_shared<const engine::AnimationClip>(engine::AnimationClip::Parse(text, "fuzz.json"));
        CheckClip(*clip);
    } catch (const engine::AssetError&) {
    }

    // The same bytes as a controller whose states all find the clip above (or none).
    const engine::AnimatorController::ClipSource source = [&](std::string_view path) {
        // Paths starting with 'x' fail even when a clip loaded, so one input can mix found and
        // missing clips. The empty test must come before front(), which is undefined on an empty
        // view.
        if (!clip || path.empty() || path.front() == 'x') {
            throw engine::AssetError(std::string(path), "", "missing settings asset");
        }
        return clip;
    };
    try {
        auto controller = std::make_shared<const engine::AnimatorController>(
            engine::AnimatorController::Parse(text, "fuzz.json", source));
        // The default state index is negative exactly when the controller has no states.
        Check(controller->states().empty() == (controller->defaultState() < 0));
        Play(controller);
    } catch (const engine::AssetError&) {
    }
    return 0;
}
