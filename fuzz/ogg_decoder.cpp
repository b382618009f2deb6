// libFuzzer target for the Ogg Vorbis decoder (the path of music and of replacement sound files): any
// bytes must decode to a well-formed clip or fail with an OggError naming the file, without a crash or
// a sanitizer report. Its corpus fuzz/corpus/ogg_decoder holds two small files made with sox, one
// cut short, and the empty file that once handed libogg a null buffer. libvorbisfile 1.3.7 itself
// leaks a few bytes inside ov_open_callbacks on some broken headers; when fuzzing, the suppression
// file keeps that out of the reports: LSAN_OPTIONS=suppressions=fuzz/ogg_decoder.lsan.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/audio/OggFile.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Small enough that a stream claiming hours is cut off quickly.
constexpr std::size_t kMaxFrames = 1u << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto clip = engine::DecodeOgg(bytes, "fuzz", "fuzz.ogg", kMaxFrames);
        Check(clip->channels() == 1 || clip->channels() == 2);
        Check(clip->sampleRate() >= 1);
        Check(clip->frameCount() <= kMaxFrames);
        Check(clip->samples().size() == clip->frameCount() * static_cast<std::size_t>(clip->channels()));
        for (const float sample : clip->samples()) {
            Check(std::isfinite(sample) && sample >= -1.0f && sample <= 1.0f);
        }
    } catch (const engine::OggError& error) {
        Check(std::string_view(error.what()).starts_with("fuzz.ogg: "));
    }
    return 0;
}
