#pragma once

#include <cstddef>
#include <span>
#include <stdexcept>

namespace engine {

// A sound file that cannot be read or decoded; the message names the file and the problem.
class AudioFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a sound from its source a piece at a time, so long sounds (music) are never held whole.
// Samples are interleaved floats in [-1, 1], one frame holding one sample per channel. A stream
// belongs to one player at a time; it is not shared between threads.
class AudioStream {
public:
    virtual ~AudioStream() = default;

    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Fills `out` (a whole number of frames) from the current position and returns the frames
    // written: fewer than asked only at the end of the sound. Throws AudioFileError naming the file
    // when the data turns out to be damaged.
    virtual std::size_t Read(std::span<float> out) = 0;
    // Back to the first frame.
    virtual void Rewind() = 0;
};

}  // namespace engine
