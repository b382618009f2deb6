/*
 * Gathers the game's sounds into one list and writes them to a folder, a file per sound. WriteAll
 * creates the folder, takes the list from AllSounds and returns the paths in the same order. A
 * failure throws and ends the run, and files written before it stay in place.
 */
#include <fmt/format.h>

#include <fstream>
#include <stdexcept>

#include "engine/audio/OggFile.h"
#include "engine/audio/WavWriter.h"
#include "tools/soundgen/Dsp.h"
#include "tools/soundgen/Sounds.h"

namespace soundgen {

std::vector<Sound> AllSounds() {
    std::vector<Sound> sounds;
    for (const EngineClass& engine : EngineClasses()) {
        sounds.push_back(EngineLoop(engine));
    }
    sounds.push_back(RedZoneLoop());
    sounds.push_back(Launch());
    sounds.push_back(Shift());
    sounds.push_back(BadShift());
    sounds.push_back(NitroStart());
    sounds.push_back(NitroLoop());
    // Counts down through zero, so this makes four beeps: 3, 2, 1 and 0.
    for (int count = 3; count >= 0; --count) {
        sounds.push_back(CountdownBeep(count));
    }
    sounds.push_back(ButtonClick());
    sounds.push_back(GiftBoxOpen());
    sounds.push_back(CarouselSwipe());
    sounds.push_back(MenuMusic());
    sounds.push_back(RaceMusic());
    return sounds;
}

std::vector<std::filesystem::path> WriteAll(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> written;
    for (const Sound& sound : AllSounds()) {
        const std::filesystem::path file = folder / (sound.name + (sound.music ? ".ogg" : ".wav"));
        if (sound.music) {
            const std::string bytes = engine::EncodeOgg(sound.samples, kRate, sound.channels, 0.5f);
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // One test after the write also covers a file that could not be opened, because the
            // stream stays in its failed state.
            if (!out) {
                throw std::runtime_error(fmt::format("{}: cannot write the file", file.string()));
            }
        } else {
            engine::WavWriter writer(file, kRate, sound.channels);
            writer.Write(sound.samples);
            writer.Close();
        }
        written.push_back(file);
    }
    return written;
}

}  // namespace soundgen
