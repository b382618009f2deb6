/*
 * Converts float samples to 16-bit PCM in a WAV container, either into a file as they arrive or
 * into one string. The WavWriter constructor puts down a header with a data size of zero, Write
 * appends samples and counts frames, and Close goes back to overwrite the header with the final
 * size. EncodeWav16 knows its size beforehand and writes header and samples in one go with the
 * same helpers.
 */
#include "engine/audio/WavWriter.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

namespace {

// Appends the `width` lowest bytes, lowest first: 44100 with width 4 becomes 44 AC 00 00 (hex).
void PutLittleEndian(std::string& out, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFu));
    }
}

// The result is 44 bytes long whatever the arguments, which is what lets Close overwrite it
// without touching the samples.
std::string Header(int sampleRate, int channels, std::uint32_t dataBytes) {
    const auto blockAlign = static_cast<std::uint32_t>(channels * 2);
    std::string header = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    PutLittleEndian(header, 36 + dataBytes, 4);
    header += "WAVEfmt ";
    PutLittleEndian(header, 16, 4);
    PutLittleEndian(header, 1, 2);  // PCM
    PutLittleEndian(header, static_cast<std::uint32_t>(channels), 2);
    PutLittleEndian(header, static_cast<std::uint32_t>(sampleRate), 4);
    PutLittleEndian(header, static_cast<std::uint32_t>(sampleRate) * blockAlign, 4);
    PutLittleEndian(header, blockAlign, 2);
    PutLittleEndian(header, 16, 2);
    header += "data";
    PutLittleEndian(header, dataBytes, 4);
    return header;
}

void AppendPcm16(std::string& out, std::span<const float> samples) {
    for (const float sample : samples) {
        // NaN is handled first because clamp would pass it on and lround has no meaningful result
        // for it.
        const float clipped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
        // Scaling by 32767 keeps both ends within 16 bits: 1 gives 32767, -1 gives -32767 and 0.5
        // gives 16384.
        const auto value = static_cast<std::int16_t>(std::lround(clipped * 32767.0f));
        PutLittleEndian(out, static_cast<std::uint16_t>(value), 2);
    }
}

}  // namespace

// out_ opens path_, not the parameter that was moved from, so path_ has to stay declared before
// out_.
WavWriter::WavWriter(std::filesystem::path path, int sampleRate, int channels)
    : path_(std::move(path)),
      out_(path_, std::ios::binary | std::ios::trunc),
      sampleRate_(sampleRate),
      channels_(channels) {
    if (sampleRate < 1 || channels < 1) {
        throw std::invalid_argument(
            fmt::format("{}: a WAV file needs a positive rate and channel count", path_.string()));
    }
    if (!out_) {
        throw std::runtime_error(fmt::format("{}: cannot create the file", path_.string()));
    }
    WriteHeader(0);
}

WavWriter::~WavWriter() {
    try {
        // Does nothing if the caller has already closed the file. An exception leaving a
        // destructor would end the program.
        Close();
    } catch (const std::exception&) {
        // A destructor reports nothing; callers that care call Close.
    }
}

void WavWriter::WriteHeader(std::uint32_t dataBytes) {
    const std::string header = Header(sampleRate_, channels_, dataBytes);
    out_.write(header.data(), static_cast<std::streamsize>(header.size()));
}

void WavWriter::Write(std::span<const float> samples) {
    if (!out_.is_open()) {
        throw std::logic_error(fmt::format("{}: written after it was closed", path_.string()));
    }
    buffer_.clear();
    AppendPcm16(buffer_, samples);
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    if (!out_) {
        throw std::runtime_error(fmt::format("{}: write error", path_.string()));
    }
    // Counted in frames, so 960 stereo floats add 480; Close works out the data size from this.
    frames_ += samples.size() / static_cast<std::size_t>(channels_);
}

void WavWriter::Close() {
    if (!out_.is_open()) {
        return;
    }
    // A RIFF size is 32 bits: a longer run keeps its first 6 hours at 48 kHz stereo, as readers do.
    const std::uint64_t bytes = frames_ * static_cast<std::uint64_t>(channels_) * 2u;
    // The cap leaves room for the 36 that Header adds, so that the sum cannot wrap around.
    const auto dataBytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max() - 36u));
    out_.seekp(0);
    WriteHeader(dataBytes);
    // Closing flushes what is still buffered, so a full disk may only show in the check after it.
    out_.close();
    if (!out_) {
        throw std::runtime_error(fmt::format("{}: write error", path_.string()));
    }
}

std::string EncodeWav16(std::span<const float> samples, int sampleRate, int channels) {
    std::string bytes = Header(sampleRate, channels, static_cast<std::uint32_t>(samples.size() * 2));
    AppendPcm16(bytes, samples);
    return bytes;
}

}  // namespace engine
