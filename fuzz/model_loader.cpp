// The glTF loader on arbitrary bytes: any input is a model or an AssetError, never a crash or a read
// out of bounds; a loaded model also builds its scene objects.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/log/Log.h"
#include "engine/render/Model.h"
#include "engine/resources/AssetError.h"
#include "engine/scene/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool muted = [] {
        engine::log::SetStderrEnabled(false);
        return true;
    }();
    (void)muted;
    try {
        const engine::Model model =
            engine::LoadModelFromMemory(std::span<const std::uint8_t>(data, size), "fuzz.glb");
        engine::Engine engine;
        engine::InstantiateModel(model, engine.CreateScene("Fuzz"));
    } catch (const engine::AssetError&) {
    }
    return 0;
}
