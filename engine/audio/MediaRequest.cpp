/*
 * Starts loading on a worker in the constructor, or completes at once with an error; the first
 * isDone() that finds the worker finished collects its clip or exception.
 */
#include "engine/audio/MediaRequest.h"

#include <chrono>
#include <filesystem>
#include <string_view>

#include "engine/audio/WavFile.h"

namespace engine {

namespace {
constexpr std::string_view kFileScheme = "file://";
}

MediaRequest::MediaRequest(std::string url, AudioLoadMode mode) : url_(std::move(url)) {
    if (!std::string_view(url_).starts_with(kFileScheme)) {
        error_ = "unsupported URL scheme";
        done_ = true;
        return;
    }
    std::filesystem::path path(url_.substr(kFileScheme.size()));
    if (!path.is_absolute()) {
        error_ = "a file URL needs an absolute path without a host";
        done_ = true;
        return;
    }
    pending_ = std::async(std::launch::async, [path = std::move(path), mode] {
        return mode == AudioLoadMode::Stream ? StreamWavFile(path) : LoadWavFile(path);
    });
}

MediaRequest::~MediaRequest() = default;

bool MediaRequest::isDone() {
    if (done_) {
        return true;
    }
    if (pending_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    // Set before get(), which empties the future: a later poll must not wait on it, even after an
    // exception.
    done_ = true;
    try {
        clip_ = pending_.get();
    } catch (const std::exception& e) {
        error_ = e.what();
    }
    return true;
}

}  // namespace engine
