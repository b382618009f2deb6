// libFuzzer target for UI layout files: any bytes must load without a crash or a sanitizer report,
// always give a canvas, name the file in every error, log exactly the errors it returns, and leave
// a UI that lays out, draws, takes pointers and passes the layout checks at several screens.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct NoKeys : engine::TextKeyLookup {
    std::optional<std::string_view> Lookup(std::string_view key) const override {
        if (key.starts_with("Known")) {
            return key;
        }
        return std::nullopt;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::CaptureLogSink log;
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Fuzz");
    engine::FixedAdvanceTextMeasurer measurer;
    engine::UiSystem ui(measurer);
    const NoKeys keys;

    const engine::LoadedLayout layout = engine::ParseLayout(scene, text, "UI/Fuzz.json", ui, &keys);
    Check(layout.root && layout.canvas != nullptr);
    for (const engine::AssetError& error : layout.errors) {
        Check(error.file() == "UI/Fuzz.json");
    }
    Check(log.Count(engine::LogLevel::Error) == static_cast<int>(layout.errors.size()));

    for (const engine::Vector2 screen : {engine::Vector2(1920, 1080), engine::Vector2(1024, 768),
                                         engine::Vector2(2560, 1080), engine::Vector2(1, 1)}) {
        ui.SetScreen(screen);
        const std::vector<engine::Pointer> pointers = {{0, screen * 0.5f, engine::PointerPhase::Began},
                                                       {1, {0, 0}, engine::PointerPhase::Began}};
        ui.ProcessPointers(pointers);
        ui.ProcessPointers({});
        ui.BuildDrawList();
        engine::CheckLayout(ui, *layout.canvas, screen);
    }
    engine.Step(1.0f / 60.0f);
    return 0;
}
