// The UI's per-frame cost on a HUD-like screen: 20 elements loaded from a layout, the speed and the
// race time changing every frame, a finger held on the gas control. One iteration is one frame:
// pointer events (layout + raycast + delivery) and the draw list (layout again + items). Every
// benchmark counts the heap allocations of its measured loop (bench/AllocationCounter.h): a
// steady-state frame should make none. BM_GameHudFrame does the same on the game's own HUD layout
// (assets/UI/Hud.json) measured with the game's fonts through SDL2_ttf, as the desktop game lays it out.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bench/AllocationCounter.h"
#include "engine/backend/sdl/SdlFonts.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/UiFonts.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"
#include "game/localization/Localizator.h"
#include "game/ui/LocalizedLayoutTexts.h"

namespace {

constexpr const char* kHud = R"({
  "canvas": {"name": "Hud"},
  "elements": [
    {"name": "Gas", "type": "button", "anchor": [1, 0], "pivot": [1, 0], "position": [-40, 40], "size": [360, 360],
     "children": [{"name": "GasLabel", "type": "text", "anchorMin": [0, 0], "anchorMax": [1, 1], "text": "GAS",
                   "fontSize": 48, "alignment": "middleCenter"}]},
    {"name": "Pause", "type": "button", "anchor": [1, 1], "pivot": [1, 1], "position": [-30, -30], "size": [100, 100],
     "children": [{"name": "PauseIcon", "type": "image", "anchorMin": [0.25, 0.25], "anchorMax": [0.75, 0.75]}]},
    {"name": "Dial", "type": "image", "anchor": [0, 0], "pivot": [0, 0], "position": [40, 40], "size": [420, 260],
     "color": "#00000080",
     "children": [
       {"name": "Speed", "type": "text", "anchor": [0.5, 0.6], "size": [300, 120], "text": "0", "fontSize": 96,
        "alignment": "middleCenter", "bestFit": [40, 96]},
       {"name": "Unit", "type": "text", "anchor": [0.5, 0.25], "size": [200, 50], "text": "km/h", "fontSize": 32,
        "alignment": "middleCenter"},
       {"name": "Gear", "type": "text", "anchor": [0.9, 0.8], "size": [60, 60], "text": "1", "fontSize": 48},
       {"name": "Rev", "type": "slider", "anchorMin": [0.05, 0.05], "anchorMax": [0.95, 0.12], "fill": "RevFill",
        "interactable": false, "color": "#333333",
        "children": [{"name": "RevFill", "type": "image", "color": "#FF3300"}]}
     ]},
    {"name": "Progress", "type": "slider", "anchorMin": [0.2, 1], "anchorMax": [0.8, 1], "pivot": [0.5, 1],
     "position": [0, -20], "size": [0, 16], "fill": "ProgressFill", "interactable": false, "color": "#222222",
     "children": [{"name": "ProgressFill", "type": "image", "color": "#FFFFFF"}]},
    {"name": "Time", "type": "text", "anchor": [0.5, 1], "pivot": [0.5, 1], "position": [0, -50], "size": [300, 70],
     "text": "0.00", "fontSize": 56, "alignment": "upperCenter"},
    {"name": "Centre", "type": "text", "size": [800, 200], "text": "GO", "fontSize": 160, "alignment": "middleCenter"},
    {"name": "Tutorial", "type": "rect", "anchorMin": [0, 0], "anchorMax": [1, 1], "active": false,
     "children": [{"name": "HoldHint", "type": "text", "size": [900, 100], "text": "HOLD TO REV", "wrap": true}]},
    {"name": "Flag", "type": "image", "anchor": [0, 1], "pivot": [0, 1], "position": [30, -30], "size": [80, 50]}
  ]})";

void BM_HudFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Race");
    engine::FixedAdvanceTextMeasurer measurer;
    engine::UiSystem ui(measurer);
    ui.SetScreen({2340, 1080});
    const engine::LoadedLayout hud = engine::ParseLayout(scene, kHud, "UI/Hud.json", ui);
    if (!hud.errors.empty()) {
        state.SkipWithError(hud.errors.front().what());
        return;
    }
    engine::Text& speed = *hud.Find<engine::Text>("Speed");
    engine::Text& time = *hud.Find<engine::Text>("Time");
    engine::Slider& rev = *hud.Find<engine::Slider>("Rev");
    engine::Slider& progress = *hud.Find<engine::Slider>("Progress");
    const engine::Vector2 gas = hud.Find<engine::RectTransform>("Gas")->canvasRect().center();
    std::array<engine::Pointer, 1> finger = {engine::Pointer{0, gas, engine::PointerPhase::Began}};

    int frame = 0;
    std::size_t items = 0;
    const auto step = [&] {
        ++frame;
        // Short texts live inside std::string itself, as the game's speed and time do.
        speed.text(fmt::format("{}", frame % 400));
        time.text(fmt::format("{:.2f}", static_cast<float>(frame) / 60.0f));
        rev.value(static_cast<float>(frame % 100) / 100.0f);
        progress.value(static_cast<float>(frame % 1000) / 1000.0f);
        ui.ProcessPointers(finger);
        finger[0].phase = engine::PointerPhase::Stationary;
        items = ui.BuildDrawList().items().size();
    };
    for (int i = 0; i < 100; ++i) {
        step();  // warm-up: the lists reach their steady capacity
    }
    const long long before = bench::allocations;
    for (auto _ : state) {
        step();
    }
    benchmark::DoNotOptimize(items);
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations - before) / iterations;
    state.counters["draw_items"] = static_cast<double>(items);
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);

// The same frame with nothing changing: what layout and raycasting cost by themselves.
void BM_HudFrameStill(benchmark::State& state) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Race");
    engine::FixedAdvanceTextMeasurer measurer;
    engine::UiSystem ui(measurer);
    const engine::LoadedLayout hud = engine::ParseLayout(scene, kHud, "UI/Hud.json", ui);
    const std::array<engine::Pointer, 1> finger = {
        engine::Pointer{0, {1800, 200}, engine::PointerPhase::Stationary}};
    for (int i = 0; i < 100; ++i) {
        ui.ProcessPointers(finger);
        ui.BuildDrawList();
    }
    const long long before = bench::allocations;
    for (auto _ : state) {
        ui.ProcessPointers(finger);
        benchmark::DoNotOptimize(ui.BuildDrawList().items().size());
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HudFrameStill)->Unit(benchmark::kMicrosecond);

// Writes a short text as the HUD does: formatted into a buffer, copied into the label only where it changed.
template <class... Args>
void SetShort(engine::Text& text, fmt::format_string<Args...> format, Args&&... args) {
    char buffer[16];
    const auto end = fmt::format_to_n(buffer, sizeof buffer, format, std::forward<Args>(args)...);
    text.text(std::string_view(buffer, end.out));
}

// The game's HUD as the desktop lays it out on a 19.5:9 phone-sized screen, in Russian (the wider
// texts): the speed, the gear, the race time, the rev bar and the progress change every frame, a
// finger holds the control.
void BM_GameHudFrame(benchmark::State& state) {
    engine::Engine engine;
    engine::Scene& scene = engine.CreateScene("Race");
    engine::FontLibrary library(std::make_unique<engine::SdlFontLoader>(),
                                engine::FontLibrary::DefaultFontFile());
    engine::UiFonts fonts(library);
    engine::UiSystem ui(fonts);
    ui.SetScreen({2340, 1080});
    game::Localizator::m_Instance().m_language("Russian");
    const game::LocalizedLayoutTexts keys;
    const engine::LoadedLayout hud = engine::LoadLayout(scene, "UI/Hud", ui, &keys);
    if (!hud.errors.empty()) {
        state.SkipWithError(hud.errors.front().what());
        return;
    }
    game::LocalizeLayout(hud);
    engine::Text* speed = hud.Find<engine::Text>("SpeedLabel");
    engine::Text* gear = hud.Find<engine::Text>("GearLabel");
    engine::Text* time = hud.Find<engine::Text>("TimeText");
    engine::Slider* rev = hud.Find<engine::Slider>("GearMask");
    engine::Slider* progress = hud.Find<engine::Slider>("RaceSlider");
    const auto* control = hud.Find<engine::RectTransform>("TransmissionButton");
    if (speed == nullptr || gear == nullptr || time == nullptr || rev == nullptr || progress == nullptr ||
        control == nullptr) {
        state.SkipWithError("UI/Hud lacks an element the HUD writes");
        return;
    }
    ui.Layout();
    const engine::Vector2 held = control->canvasRect().center() * hud.canvas->scaleFactor();
    std::array<engine::Pointer, 1> finger = {engine::Pointer{0, held, engine::PointerPhase::Began}};

    int frame = 0;
    std::size_t items = 0;
    const auto step = [&] {
        ++frame;
        SetShort(*speed, "{}", frame % 400);
        SetShort(*gear, "{}", 1 + frame / 60 % 6);
        SetShort(*time, "{}.{:02}", frame / 60, frame % 60 * 100 / 60);
        rev->value(static_cast<float>(frame % 100) / 100.0f);
        progress->value(static_cast<float>(frame % 1000) / 1000.0f);
        ui.ProcessPointers(finger);
        finger[0].phase = engine::PointerPhase::Stationary;
        items = ui.BuildDrawList().items().size();
    };
    for (int i = 0; i < 1000; ++i) {
        step();  // warm-up: every glyph size measured once, the lists at their steady capacity
    }
    const long long before = bench::allocations;
    for (auto _ : state) {
        step();
    }
    benchmark::DoNotOptimize(items);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
    state.counters["draw_items"] = static_cast<double>(items);
    game::Localizator::m_Instance().m_language("English");
}
BENCHMARK(BM_GameHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
