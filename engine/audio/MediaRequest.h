#pragma once

#include <future>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLoader.h"

namespace engine {

// Requests a WAV sound by URL: the file is read and decoded on a worker thread, and the main thread
// polls isDone() (a routine waits for it) and then reads the clip or the error. Only "file://" URLs
// with an absolute path are served ("file:///opt/game/Sounds/start3.wav"); the path is used as it
// stands, without percent-decoding. Any other URL completes at once with the error
// "unsupported URL scheme". Destroying an unfinished request waits for its worker. In Stream mode
// the worker checks the file's layout and the clip reads the samples while it plays (music).
class MediaRequest {
public:
    explicit MediaRequest(std::string url, AudioLoadMode mode = AudioLoadMode::Whole);
    ~MediaRequest();
    MediaRequest(const MediaRequest&) = delete;
    MediaRequest& operator=(const MediaRequest&) = delete;

    const std::string& url() const { return url_; }
    // Whether the request has completed, with a clip or an error.
    bool isDone();
    // Empty unless the completed request failed.
    const std::string& error() const { return error_; }
    // The decoded clip of a completed, successful request; null otherwise.
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

private:
    std::string url_;
    std::future<std::shared_ptr<const AudioClip>> pending_;
    bool done_ = false;
    std::string error_;
    std::shared_ptr<const AudioClip> clip_;
};

}  // namespace engine
