#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"

namespace engine {
class AudioClip;
}

namespace game {

// Lets desktop builds replace built-in clips with WAV files in a "Sounds" folder beside the data
// folder. Process-wide, no instances: each built-in clip's replacement (the file's clip, or the
// built-in clip itself when its file could not be read) is remembered for the whole run.
class AudioResources {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;
    using Response = std::function<void(Clip)>;

    // Run the returned routine on one of the caller's components. It calls `response` once with the
    // clip to use in place of `clip`: during its first step unless a file has to be read, else on a
    // later frame. Phone and editor builds, a null clip, an already answered clip or a refused name
    // never read a file; nor does a game without a Sounds folder beside its data folder, which keeps
    // its clips quietly. With the folder, a missing or unreadable file is logged once. A streamed
    // built-in clip (music) is replaced by a streamed file.
    static engine::Routine GetAudio(Clip clip, Response response);

    // The URL a clip's replacement file is requested from: "file://" + the folder holding the data
    // folder + "/Sounds/" + name + ".wav".
    static std::string SoundUrl(const std::string& clipName);
    // Whether a clip's name can only name a file inside the Sounds folder: one file name, without a
    // folder separator, not "." or "..", without control characters. Other names are refused (logged,
    // the built-in clip kept): a name comes with the clip, and must not reach files elsewhere.
    static bool IsSoundFileName(std::string_view clipName);

    // Phone builds and the editor keep every built-in clip. There are no phone builds here; the
    // editor's counterpart is a run from the build tree, whose data folder is the build's own copy of
    // the project's assets (tests, the build tree's apps): its built-in clips are the ones being worked on.
    // Installed games (the data folder anywhere else) read the Sounds folder. Tests may force either.
    static bool IsMobileOrEditor();
    static void SetMobileOrEditorForTests(std::optional<bool> value) { mobileOrEditorForTests_ = value; }

private:
    static inline std::optional<bool> mobileOrEditorForTests_;
};

}  // namespace game
