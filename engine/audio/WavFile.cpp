/*
 * Turns RIFF WAVE data into float samples, either whole from bytes in memory or piece by piece
 * from an open file. Both ways walk the chunks in file order, check the format with ParseFormat,
 * stop at the first data chunk and convert its samples with DecodeSample. LoadWavFile reads a file
 * and hands its bytes to DecodeWav. StreamWavFile opens a WavStream once to learn the format and
 * length, then gives the clip a function that opens a new stream. The fmt chunk has to come before
 * the data chunk, since the samples cannot be measured without it.
 */
#include "engine/audio/WavFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/util/StreamBytes.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Builds the value from the highest byte down, so the lowest address ends up in the lowest bits:
// 44 AC 00 00 (hex) gives 44100. The caller makes sure that four bytes exist at `at`. Without the
// unsigned cast, a byte of 0x80 or more would sign-extend and spoil the bits above it.
std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::uint16_t ReadU16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Once ParseFormat has returned it, a Format has one or two channels and a blockAlign from 1 to 8.
// The divisions by blockAlign and by the channel count rely on neither being zero.
struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

// One sample of the given width, scaled to [-1, 1).
float DecodeSample(const unsigned char* p, const Format& format) {
    switch (format.bitsPerSample) {
        case 8:
            // 8-bit samples are unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255
            // gives about 0.992.
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            // The cast to 16 bits brings the sign back: 0x8000 becomes -32768 and so -1, while
            // 0x7FFF gives just under 1.
            return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
        case 24: {
            const std::uint32_t raw = static_cast<std::uint32_t>(p[0]) |
                                      (static_cast<std::uint32_t>(p[1]) << 8) |
                                      (static_cast<std::uint32_t>(p[2]) << 16);
            // Moving the three bytes to the top puts their sign bit in bit 31, and the signed
            // shift copies it down: 0xFFFFFF becomes 0xFFFFFF00, which is -256, and then -1.
            const auto value = static_cast<std::int32_t>(raw << 8) >> 8;  // sign-extend
            return static_cast<float>(value) / 8388608.0f;
        }
        // ParseFormat lets no other width through, so this is 32 bits: a float or an integer, told
        // apart by the tag.
        default: {
            const std::uint32_t raw =
                static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            if (format.tag == kFormatFloat) {
                // A float file may hold anything: what is not a number would silence the whole mix,
                // and overs are clipped now rather than by the device.
                const float value = std::bit_cast<float>(raw);
                return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
            }
            // A double holds each 32-bit integer exactly, so the only rounding is the final step
            // to float.
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483648.0);
        }
    }
}

// Reads the fields at their fixed offsets, then checks them in an order that matters: the
// extensible tag is replaced by the real one before tags are judged, and the block size is
// compared last, when channels and width are known to be valid. The byte rate at offset 8 is not
// read.
Format ParseFormat(std::string_view chunk, std::string_view file) {
    if (chunk.size() < 16) {
        throw WavError(fmt::format("{}: fmt chunk has {} bytes, needs at least 16", file, chunk.size()));
    }
    Format format{ReadU16(chunk, 0), ReadU16(chunk, 2), ReadU32(chunk, 4), ReadU16(chunk, 12),
                  ReadU16(chunk, 14)};
    if (format.tag == kFormatExtensible) {
        // The real tag takes up bytes 24 and 25, hence at least 26 bytes.
        if (chunk.size() < 26) {
            throw WavError(
                fmt::format("{}: extensible fmt chunk has {} bytes, needs at least 26", file, chunk.size()));
        }
        format.tag = ReadU16(chunk, 24);  // the sub-format GUID starts with the format tag
    }
    if (format.tag != kFormatPcm && format.tag != kFormatFloat) {
        throw WavError(
            fmt::format("{}: unsupported format tag {} (PCM or 32-bit float only)", file, format.tag));
    }
    if (format.channels != 1 && format.channels != 2) {
        throw WavError(
            fmt::format("{}: unsupported channel count {} (mono or stereo only)", file, format.channels));
    }
    const bool pcmWidth = format.bitsPerSample == 8 || format.bitsPerSample == 16 ||
                          format.bitsPerSample == 24 || format.bitsPerSample == 32;
    if ((format.tag == kFormatPcm && !pcmWidth) ||
        (format.tag == kFormatFloat && format.bitsPerSample != 32)) {
        throw WavError(fmt::format("{}: unsupported {} bits per sample for {}", file, format.bitsPerSample,
                                   format.tag == kFormatPcm ? "PCM" : "float"));
    }
    // The upper limit also keeps the rate well within an int, to which it is cast later.
    if (format.sampleRate == 0 || format.sampleRate > 1'000'000) {
        throw WavError(fmt::format("{}: unsupported sample rate {}", file, format.sampleRate));
    }
    // Demands tightly packed frames, such as 2 * 24 / 8 = 6 bytes for 24-bit stereo. Both readers
    // depend on it when they take sample i from byte i * width.
    if (format.blockAlign != format.channels * format.bitsPerSample / 8) {
        throw WavError(fmt::format("{}: block align {} does not match {} channel(s) of {} bits", file,
                                   format.blockAlign, format.channels, format.bitsPerSample));
    }
    return format;
}

// Where a file's samples are: found by walking its chunk headers without reading the samples.
struct Layout {
    Format format;
    // Counted in bytes from the start of the file, just past the data chunk's own 8-byte header.
    std::uint64_t dataOffset = 0;
    std::uint64_t frames = 0;
};

// Caps the buffer that ReadLayout allocates for a fmt chunk, whose size is whatever the file
// declares.
constexpr std::uint32_t kMaxFmtChunk = 4096;

// Seeks from one chunk header to the next and reads only the body of fmt chunks, so the cost does
// not grow with the length of the sound. `fileSize` is what exposes a chunk that declares more
// than the file holds, as seeking alone would not fail there. Chunks after the data chunk are not
// looked at.
Layout ReadLayout(std::istream& in, std::uint64_t fileSize, std::string_view file) {
    std::string header(12, '\0');
    if (!in.read(header.data(), 12) || header.substr(0, 4) != "RIFF" || header.substr(8, 4) != "WAVE") {
        throw WavError(fmt::format("{}: not a RIFF WAVE file", file));
    }
    std::optional<Format> format;
    std::uint64_t at = 12;
    std::string chunkHeader(8, '\0');
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail ends the walk without a
    // read error of its own.
    while (at + 8 <= fileSize) {
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(chunkHeader.data(), 8)) {
            throw WavError(fmt::format("{}: read error", file));
        }
        const std::string id = chunkHeader.substr(0, 4);
        const std::uint32_t size = ReadU32(chunkHeader, 4);
        at += 8;
        // Comparing with the remainder cannot underflow, because the loop condition has already
        // ensured that `at` is at most fileSize.
        if (size > fileSize - at) {
            throw WavError(fmt::format("{}: truncated \"{}\" chunk (declares {} bytes, {} present)", file, id,
                                       size, fileSize - at));
        }
        if (id == "fmt ") {
            if (size > kMaxFmtChunk) {
                throw WavError(fmt::format("{}: fmt chunk of {} bytes is too large", file, size));
            }
            std::string body(size, '\0');
            if (!in.read(body.data(), size)) {
                throw WavError(fmt::format("{}: read error", file));
            }
            format = ParseFormat(body, file);
        } else if (id == "data") {
            if (!format) {
                throw WavError(fmt::format("{}: data chunk before the fmt chunk", file));
            }
            if (size % format->blockAlign != 0) {
                throw WavError(
                    fmt::format("{}: data chunk of {} bytes is not a whole number of {}-byte frames", file,
                                size, format->blockAlign));
            }
            // For example, 176400 bytes of 16-bit stereo, at 4 bytes a frame, are 44100 frames.
            return Layout{*format, at, size / format->blockAlign};
        }
        // The declared size leaves out the padding byte: a chunk of 5 bytes moves the walk on by
        // 6.
        at += size + (size & 1u);
    }
    throw WavError(fmt::format("{}: no data chunk", file));
}

// Between successful calls the file stands at dataOffset + position_ * blockAlign. Read counts on
// this and never seeks, so anything else that moves in_ has to keep position_ in step.
class WavStream final : public AudioStream {
public:
    explicit WavStream(const std::filesystem::path& path)
        : file_(path.string()), in_(path, std::ios::binary) {
        std::error_code error;
        // The overload with an error code does not throw a filesystem error, so a missing file is
        // reported as a WavError like the rest.
        const auto size = std::filesystem::file_size(path, error);
        if (!in_ || error) {
            throw WavError(fmt::format("{}: cannot open the file", file_));
        }
        layout_ = ReadLayout(in_, size, file_);
        Rewind();
    }

    int sampleRate() const override { return static_cast<int>(layout_.format.sampleRate); }
    int channels() const override { return layout_.format.channels; }

    // Returns frames, not floats, and 0 at the end of the sound. With 1024 floats of room in
    // stereo and 300 frames left, it fills 600 floats, returns 300 and leaves the rest of `out`
    // untouched.
    std::size_t Read(std::span<float> out) override {
        const std::size_t channels = layout_.format.channels;
        const std::size_t frames = std::min<std::uint64_t>(out.size() / channels, layout_.frames - position_);
        const std::size_t width = layout_.format.bitsPerSample / 8u;
        bytes_.resize(frames * layout_.format.blockAlign);
        if (frames > 0 &&
            !in_.read(reinterpret_cast<char*>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()))) {
            throw WavError(fmt::format("{}: read error", file_));
        }
        for (std::size_t i = 0; i < frames * channels; ++i) {
            out[i] = DecodeSample(bytes_.data() + i * width, layout_.format);
        }
        // Advanced only after the read succeeded, so position_ never counts frames that were not
        // delivered.
        position_ += frames;
        return frames;
    }

    void Rewind() override {
        // A failed read leaves the stream in an error state in which seeking does nothing, so the
        // state is cleared first.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(layout_.dataOffset));
        position_ = 0;
    }

    std::uint64_t frames() const { return layout_.frames; }

private:
    std::string file_;
    std::ifstream in_;
    Layout layout_;
    std::uint64_t position_ = 0;
    // Raw bytes of the latest Read, kept as a member so that its memory is reused from call to
    // call.
    std::vector<unsigned char> bytes_;
};

}  // namespace

// Follows the same steps as ReadLayout, but on views into `bytes`, so nothing is copied until the
// samples are converted. The clip gets its own float vector and does not need `bytes` afterwards.
std::shared_ptr<const AudioClip> DecodeWav(std::string_view bytes, std::string clipName,
                                           std::string_view file) {
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        throw WavError(fmt::format("{}: not a RIFF WAVE file", file));
    }
    std::optional<Format> format;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const std::uint32_t size = ReadU32(bytes, at + 4);
        at += 8;
        // Has to pass before the chunk is cut out below, since substr would silently shorten a
        // chunk that runs past the end.
        if (size > bytes.size() - at) {
            throw WavError(fmt::format("{}: truncated \"{}\" chunk (declares {} bytes, {} present)", file, id,
                                       size, bytes.size() - at));
        }
        const std::string_view chunk = bytes.substr(at, size);
        if (id == "fmt ") {
            format = ParseFormat(chunk, file);
        } else if (id == "data") {
            if (!format) {
                throw WavError(fmt::format("{}: data chunk before the fmt chunk", file));
            }
            if (size % format->blockAlign != 0) {
                throw WavError(
                    fmt::format("{}: data chunk of {} bytes is not a whole number of {}-byte frames", file,
                                size, format->blockAlign));
            }
            const std::size_t width = format->bitsPerSample / 8u;
            // One float per sample, not per frame: 12 bytes of 16-bit stereo give 6 floats, which
            // are 3 frames.
            std::vector<float> samples(size / width);
            const auto* p = reinterpret_cast<const unsigned char*>(chunk.data());
            for (std::size_t i = 0; i < samples.size(); ++i) {
                samples[i] = DecodeSample(p + i * width, *format);
            }
            return std::make_shared<const AudioClip>(std::move(clipName),
                                                     static_cast<int>(format->sampleRate), format->channels,
                                                     std::move(samples));
        }
        at += size + (size & 1u);  // chunks are padded to an even size
    }
    throw WavError(fmt::format("{}: no data chunk", file));
}

std::shared_ptr<const AudioClip> LoadWavFile(const std::filesystem::path& path) {
    std::error_code error;
    // Gives a directory or device a message of its own. A path that does not exist passes this
    // test and fails at the opening below.
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        throw WavError(fmt::format("{}: not a regular file", path.string()));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw WavError(fmt::format("{}: cannot open the file", path.string()));
    }
    std::string bytes;
    if (!ReadAll(in, bytes)) {
        throw WavError(fmt::format("{}: read error", path.string()));
    }
    return DecodeWav(bytes, path.stem().string(), path.string());
}

std::unique_ptr<AudioStream> OpenWavStream(const std::filesystem::path& path) {
    return std::make_unique<WavStream>(path);
}

std::shared_ptr<const AudioClip> StreamWavFile(const std::filesystem::path& path) {
    std::error_code error;
    if (std::filesystem::exists(path, error) && !std::filesystem::is_regular_file(path, error)) {
        throw WavError(fmt::format("{}: not a regular file", path.string()));
    }
    // Opened only to check the file and learn its rate, channels and length; it is closed again on
    // return.
    const WavStream probe(path);
    // The function holds its own copy of the path because the clip can outlive the argument. Each
    // call opens the file anew, so streams of one clip do not share a read position.
    return std::make_shared<const AudioClip>(path.stem().string(), probe.sampleRate(), probe.channels(),
                                             static_cast<std::size_t>(probe.frames()),
                                             [path] { return OpenWavStream(path); });
}

}  // namespace engine
