// The HUD drawn through the OpenGL ES renderer at 1920 x 1080 (Mesa's software rasteriser on SDL's
// offscreen driver): a HUD-like screen canvas with real fonts (DejaVu Sans through SDL2_ttf), a
// 9-sliced panel sprite, solid panels, two sliders and texts that change every frame, a finger held on
// the gas control. One iteration is one frame: the UI's pointers, then RenderFrame, which lays the UI
// out, turns its draw list into batched quads and submits them. Counters: the UI's draw calls and
// quads, and heap allocations per frame (bench/AllocationCounter.h, the program's operator new; the
// driver's own C allocations are not counted). A steady frame should allocate nothing.
//
// DRAGRACE_BENCH_PICTURE=FILE keeps the read-back frame of BM_HudDrawWithReadBack, to look at it.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/AllocationCounter.h"
#include "engine/backend/gles/GlesRenderer.h"
#include "engine/backend/sdl/PngFile.h"
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteTextures.h"
#include "engine/render/UiFonts.h"
#include "engine/render/UiMesh.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

constexpr const char* kHud = R"({
  "canvas": {"name": "Hud"},
  "elements": [
    {"name": "Gas", "type": "button", "anchor": [1, 0], "pivot": [1, 0], "position": [-40, 40], "size": [360, 360],
     "sprite": {"path": "UI/Panel", "border": [16, 16, 16, 16]}, "imageType": "sliced", "color": "#30C040",
     "children": [{"name": "GasLabel", "type": "text", "anchorMin": [0, 0], "anchorMax": [1, 1], "text": "ГАЗ",
                   "fontSize": 64, "color": "#FFFFFF", "alignment": "middleCenter"}]},
    {"name": "Pause", "type": "button", "anchor": [1, 1], "pivot": [1, 1], "position": [-30, -30], "size": [100, 100],
     "sprite": {"path": "UI/Panel", "border": [16, 16, 16, 16]}, "imageType": "sliced",
     "children": [{"name": "PauseIcon", "type": "image", "anchorMin": [0.3, 0.25], "anchorMax": [0.7, 0.75],
                   "color": "#202020"}]},
    {"name": "Dial", "type": "image", "anchor": [0, 0], "pivot": [0, 0], "position": [40, 40], "size": [420, 260],
     "color": "#00000080",
     "children": [
       {"name": "Speed", "type": "text", "anchor": [0.5, 0.6], "size": [300, 120], "text": "0", "fontSize": 96,
        "color": "#FFFFFF", "alignment": "middleCenter"},
       {"name": "Unit", "type": "text", "anchor": [0.5, 0.25], "size": [200, 50], "text": "км/ч", "fontSize": 32,
        "color": "#FFFFFF", "alignment": "middleCenter"},
       {"name": "Gear", "type": "text", "anchor": [0.9, 0.8], "size": [60, 60], "text": "1", "fontSize": 48,
        "color": "#FFCC00"},
       {"name": "Rev", "type": "slider", "anchorMin": [0.05, 0.05], "anchorMax": [0.95, 0.12], "fill": "RevFill",
        "interactable": false, "color": "#333333",
        "children": [{"name": "RevFill", "type": "image", "color": "#FF3300"}]}
     ]},
    {"name": "Progress", "type": "slider", "anchorMin": [0.2, 1], "anchorMax": [0.8, 1], "pivot": [0.5, 1],
     "position": [0, -20], "size": [0, 16], "fill": "ProgressFill", "interactable": false, "color": "#222222",
     "children": [{"name": "ProgressFill", "type": "image", "color": "#FFFFFF"}]},
    {"name": "Time", "type": "text", "anchor": [0.5, 1], "pivot": [0.5, 1], "position": [0, -50], "size": [300, 70],
     "text": "0.00", "fontSize": 56, "color": "#FFFFFF", "alignment": "upperCenter"},
    {"name": "Centre", "type": "text", "size": [800, 200], "text": "GO", "fontSize": 160, "color": "#FFFFFF",
     "alignment": "middleCenter"},
    {"name": "Flag", "type": "image", "anchor": [0, 1], "pivot": [0, 1], "position": [30, -30], "size": [80, 50],
     "sprite": "UI/Panel"}
  ]})";

// A data folder of its own: the build's font and a 64 × 64 panel sprite with a light 16-pixel rim.
struct DataFolder {
    DataFolder() {
        folder = std::filesystem::temp_directory_path() / ("dragrace-bench-ui-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "Fonts");
        std::filesystem::copy_file(std::filesystem::path(DRAGRACE_DATA_DIR) / "Fonts/DejaVuSans.ttf",
                                   folder / "Fonts/DejaVuSans.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        Bitmap panel(64, 64, Color(0.9f, 0.9f, 0.9f, 1.0f));
        for (int y = 16; y < 48; ++y) {
            for (int x = 16; x < 48; ++x) {
                panel.SetPixel(x, y, Color(0.6f, 0.6f, 0.6f, 1.0f));
            }
        }
        SavePng(panel, folder / "UI/Panel.png");
        Resources::SetDataFolder(folder);
    }
    ~DataFolder() {
        Resources::SetDataFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

struct Hud {
    explicit Hud(benchmark::State& state) {
        WindowOptions options;
        options.offscreen = true;
        options.width = 1920;
        options.height = 1080;
        options.resizable = false;
        platform = std::make_unique<SdlPlatform>(options);
        renderer = std::make_unique<GlesRenderer>();
        renderer->screenSize(platform->drawableSize());
        renderer->SetUi(ui, fonts, LoadPng);
        const LoadedLayout hud = ParseLayout(scene, kHud, "UI/Hud.json", ui);
        if (!hud.errors.empty()) {
            state.SkipWithError(hud.errors.front().what());
            return;
        }
        speed = hud.Find<Text>("Speed");
        time = hud.Find<Text>("Time");
        gear = hud.Find<Text>("Gear");
        rev = hud.Find<Slider>("Rev");
        progress = hud.Find<Slider>("Progress");
        renderer->RenderFrame(engine);  // lays out, so the gas control's rect is known
        finger[0] = Pointer{1, hud.Find<RectTransform>("Gas")->canvasRect().center(), PointerPhase::Began};
    }
    ~Hud() { renderer->ClearUi(); }

    // One frame's changes, its pointers and its drawing.
    void Step() {
        Change();
        ui.ProcessPointers(finger);
        finger[0].phase = PointerPhase::Stationary;
        renderer->RenderFrame(engine);
    }
    void Change() {
        ++frame;
        // Short texts live inside std::string itself, as the game's speed and time do.
        speed->text(fmt::format("{}", frame % 400));
        time->text(fmt::format("{:.2f}", static_cast<float>(frame) / 60.0f));
        gear->text(fmt::format("{}", 1 + frame / 60 % 6));
        rev->value(static_cast<float>(frame % 100) / 100.0f);
        progress->value(static_cast<float>(frame % 1000) / 1000.0f);
    }
    void Report(benchmark::State& state, long long allocationsBefore) const {
        const double iterations = static_cast<double>(state.iterations());
        state.counters["allocs_per_frame"] =
            static_cast<double>(bench::allocations - allocationsBefore) / iterations;
        state.counters["ui_draw_calls"] = renderer->stats().uiDrawCalls;
        state.counters["ui_quads"] = renderer->stats().uiQuads;
    }

    DataFolder data;
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<GlesRenderer> renderer;
    FontLibrary library{std::make_unique<SdlFontLoader>(), FontLibrary::DefaultFontFile()};
    UiFonts fonts{library};
    UiSystem ui{fonts};
    Engine engine;
    Scene& scene = engine.CreateScene("Race");
    Text* speed = nullptr;
    Text* time = nullptr;
    Text* gear = nullptr;
    Slider* rev = nullptr;
    Slider* progress = nullptr;
    std::array<Pointer, 1> finger{};
    int frame = 0;
    Bitmap screen;
};

// The engine's share without the driver: the frame's changes, pointers, layout and draw list, and the
// canvas turned into batched quads, as RenderFrame does before it calls GL.
void BM_HudQuads(benchmark::State& state) {
    Hud hud(state);
    for (int i = 0; i < 600; ++i) {
        hud.Step();
    }
    SpriteTextures textures(LoadPng);
    UiMesh mesh;
    std::uint32_t quads = 0;
    std::size_t batches = 0;
    const auto step = [&] {
        hud.Change();
        hud.ui.ProcessPointers(hud.finger);
        for (const CanvasDrawList& canvas : hud.ui.BuildDrawList().canvases()) {
            mesh.Build(canvas, &hud.fonts, textures, hud.ui.sprites());
            quads = mesh.quadCount();
            batches = mesh.batches().size();
        }
    };
    step();
    const long long before = bench::allocations;
    for (auto _ : state) {
        step();
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
    state.counters["ui_quads"] = quads;
    state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_HudQuads)->Unit(benchmark::kMicrosecond);

// The CPU's share: layout, quads and batches, and submitting them; the rasteriser's work is left out
// of the timing (read back with the clock paused).
void BM_HudSubmit(benchmark::State& state) {
    Hud hud(state);
    for (int i = 0; i < 600; ++i) {
        hud.Step();  // every digit drawn once, the lists at their steady capacity
    }
    hud.renderer->ReadScreen(hud.screen);
    const long long before = bench::allocations;
    for (auto _ : state) {
        hud.Step();
        state.PauseTiming();
        hud.renderer->ReadScreen(hud.screen);
        state.ResumeTiming();
    }
    hud.Report(state, before);
}
BENCHMARK(BM_HudSubmit)->Unit(benchmark::kMicrosecond);

// The whole frame, rasterised by llvmpipe and read back: what a headless picture of the HUD costs.
void BM_HudDrawWithReadBack(benchmark::State& state) {
    Hud hud(state);
    for (int i = 0; i < 600; ++i) {
        hud.Step();
    }
    hud.renderer->ReadScreen(hud.screen);
    const long long before = bench::allocations;
    for (auto _ : state) {
        hud.Step();
        hud.renderer->ReadScreen(hud.screen);
        benchmark::DoNotOptimize(hud.screen.pixels.data());
    }
    hud.Report(state, before);
    if (const char* file = std::getenv("DRAGRACE_BENCH_PICTURE"); file && *file) {
        SavePng(hud.screen, file);
    }
}
BENCHMARK(BM_HudDrawWithReadBack)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
