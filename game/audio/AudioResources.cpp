/*
 * Finds the clip to play in place of a built-in one and remembers the answer. GetAudio goes from
 * cheap checks to costly ones: the kind of build, an earlier answer, the name, the folder, and
 * last a file read that spans frames. Once past the build check every outcome is stored, including
 * a fallback to the built-in clip, so a failed read is not repeated.
 */
#include "game/audio/AudioResources.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <system_error>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MediaRequest.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace game {

namespace {
// Built-in clip -> the clip that replaces it. Filled by GetAudio, never emptied.
std::map<AudioResources::Clip, AudioResources::Clip>& _Clips() {
    // The keys are shared pointers, so a remembered clip stays alive and its address cannot come
    // to mean another clip.
    static std::map<AudioResources::Clip, AudioResources::Clip> clips;
    return clips;
}
}  // namespace

bool AudioResources::IsMobileOrEditor() {
    if (mobileOrEditorForTests_) {
        return *mobileOrEditorForTests_;
    }
#ifdef DRAGRACE_DATA_DIR
    // Asked for every clip of every race: compared again only when the data folder has changed.
    static std::uint64_t answeredFor = 0;
    static bool answer = false;
    if (const std::uint64_t generation = engine::Resources::generation(); generation != answeredFor) {
        // With an error code, a folder that cannot be compared yields false instead of an
        // exception and so counts as an installed game.
        std::error_code error;
        answer = std::filesystem::equivalent(engine::Resources::DataFolder(), DRAGRACE_DATA_DIR, error);
        answeredFor = generation;
    }
    return answer;
#else
    return false;
#endif
}

std::string AudioResources::SoundUrl(const std::string& clipName) {
    std::string folder =
        std::filesystem::absolute(engine::Resources::DataFolder()).lexically_normal().generic_string();
    if (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    const auto cut = folder.rfind('/');
    folder.resize(cut == std::string::npos ? 0 : cut);
    return "file://" + folder + "/Sounds/" + clipName + ".wav";
}

bool AudioResources::IsSoundFileName(std::string_view clipName) {
    if (clipName.empty() || clipName == "." || clipName == "..") {
        return false;
    }
    // The cast keeps bytes above 0x7F, as in UTF-8 names, from turning negative where char is
    // signed and being refused as control characters.
    return std::none_of(clipName.begin(), clipName.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

engine::Routine AudioResources::GetAudio(Clip clip, Response response) {
    if (!response) {
        co_return;
    }
    if (!clip || IsMobileOrEditor()) {
        response(clip);
        co_return;
    }
    if (const auto found = _Clips().find(clip); found != _Clips().end()) {
        response(found->second);
        co_return;
    }
    if (!IsSoundFileName(clip->name())) {
        engine::log::Error(fmt::format("error request [{0}, {1}]", clip->name(),
                                       "the clip's name would leave the Sounds folder"));
        _Clips()[clip] = clip;
        response(clip);
        co_return;
    }
    const std::string url = SoundUrl(clip->name());
    // Without a Sounds folder nothing is replaced: an installed game that ships none reports nothing.
    std::error_code noFolder;
    if (!std::filesystem::is_directory(
            std::filesystem::path(std::string_view(url).substr(std::string_view("file://").size()))
                .parent_path(),
            noFolder)) {
        _Clips()[clip] = clip;
        response(clip);
        co_return;
    }
    auto request = std::make_unique<engine::MediaRequest>(
        url, clip->streamed() ? engine::AudioLoadMode::Stream : engine::AudioLoadMode::Whole);
    // A file is always answered on a later frame, however fast the reader was.
    co_await engine::NextFrame{};
    // The request lives in the coroutine's frame, so the captured reference stays valid while the
    // routine is suspended.
    co_await engine::WaitUntil{[&request] { return request->isDone(); }};
    Clip result = clip;
    if (!request->error().empty()) {
        engine::log::Error(fmt::format("error request [{0}, {1}]", url, request->error()));
    } else {
        result = request->clip();
    }
    _Clips()[clip] = result;
    response(result);
}

}  // namespace game
