// libFuzzer target for the WAV decoder (the path of the built-in clips and of the replacement sound
// files a player puts in the Sounds folder): any bytes must decode to a well-formed clip or fail
// with a WavError naming the file, without a crash or a sanitizer report. Its corpus
// fuzz/corpus/wav_decoder holds small files made with sox in every sample format the decoder reads
// (8-bit unsigned, 16-bit, 24-bit extensible, 32-bit float) and one cut short in its data.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/audio/WavFile.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const auto clip = engine::DecodeWav(bytes, "fuzz", "fuzz.wav");
        Check(clip->channels() == 1 || clip->channels() == 2);
        Check(clip->sampleRate() >= 1);
        // Every sample came out of the input, at least one byte each.
        Check(clip->samples().size() <= size);
        Check(clip->samples().size() == clip->frameCount() * static_cast<std::size_t>(clip->channels()));
        for (const float sample : clip->samples()) {
            Check(std::isfinite(sample) && sample >= -1.0f && sample <= 1.0f);
        }
    } catch (const engine::WavError& error) {
        Check(std::string_view(error.what()).starts_with("fuzz.wav: "));
    }
    return 0;
}
