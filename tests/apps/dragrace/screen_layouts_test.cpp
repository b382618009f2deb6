// Every screen's layout measured with the fonts the desktop game draws with (SDL2_ttf, no window), in
// English and Russian, on a 16:9, a 19.5:9, a 21:9 and a 4:3 screen: nothing reaches past the
// screen, no two buttons overlap, no text is wider than its box. Every hidden part is shown and
// every element the code writes holds the longest text it can get: each state of the settings'
// toggles, the widest nickname of the shipped list, the largest numbers a player reaches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlFonts.h"
#include "engine/log/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/UiFonts.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutCheck.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/localization/Localizator.h"
#include "game/ui/LocalizedLayoutTexts.h"
#include "game/ui/NiknameBase.h"

namespace dragrace {
namespace {

// A layout missing from this list is not measured. The 9 in the count at the end of the test is
// this list's length, so change both together.
const char* const kScreens[] = {"UI/Hud",     "UI/MainMenu",    "UI/Garage",
                                "UI/Pause",   "UI/Settings",    "UI/GameOver",
                                "UI/GiftBox", "UI/SaveWarning", "UI/Advertisement"};
// The height stays 1080 throughout, so only the width varies, from 1440 to 2520.
const engine::Vector2 kScreenSizes[] = {{1920, 1080}, {2340, 1080}, {2520, 1080}, {1440, 1080}};

// Activates the object first and then its whole subtree, so parts that the game shows only at
// different times are measured together.
void ShowEverything(engine::SceneObject& object) {
    object.SetActive(true);
    for (int i = 0; i < object.transform().childCount(); ++i) {
        ShowEverything(object.transform().GetChild(i).gameObject());
    }
}

class ScreenLayoutsTest : public ::testing::Test {
protected:
    // The localizator is a shared instance that outlives the test, which ends in Russian.
    // Restoring the language here also covers a test cut short by a failed ASSERT.
    ~ScreenLayoutsTest() override { game::Localizator::m_Instance().m_language("English"); }

    // The texts an element may be given by the code, in the current language.
    std::vector<std::pair<std::string, std::vector<std::string>>> WrittenTexts() {
        // Localize is called while the list is built, so the list holds one language only and must
        // be built again after each change of language.
        const game::Localizator& l = game::Localizator::m_Instance();
        // Each entry pairs an element's name with its alternative texts. A name that a layout
        // lacks is passed over without a failure, so renaming an element means renaming it here
        // too.
        std::vector<std::pair<std::string, std::vector<std::string>>> written = {
            {"MusicButtonText", {l.Localize("Settings.MusicOn"), l.Localize("Settings.MusicOff")}},
            {"SoundButtonText", {l.Localize("Settings.SoundOn"), l.Localize("Settings.SoundOff")}},
            {"UnitButtonText", {l.Localize("Settings.KPH"), l.Localize("Settings.MPH")}},
            {"UnitText", {l.Localize("Settings.KPH"), l.Localize("Settings.MPH")}},
            {"LanguageButtonText", {"English", "Русский"}},
            {"SpeedLabel", {"888"}},
            {"GearLabel", {"8"}},
            {"TimeText", {"88.88"}},
            {"BestTime", {"88.88"}},
            {"GoldCount", {"8888888"}},
            {"SpeedLevel", {l.Localize("Menu.Level") + " 888"}},
            {"SpeedCost", {"$88888"}},
            {"PlaceText", {"10th"}},
            {"RaceTimeText", {"88.88"}},
            {"RewardText", {"88888"}},
            {"MultiplierText", {"X5"}},
            {"Row3/Place", {"10"}},
            {"AdSeconds", {"5"}},
            {"Count", {"10"}},
            {"DragRaceSphetophor", {l.Localize("Hud.Excellent"), l.Localize("Hud.Go")}},
        };
        // The path includes the row because all four rows have a child called Nikname.
        for (const char* row : {"Row0/Nikname", "Row1/Nikname", "Row2/Nikname", "Row3/Nikname"}) {
            written.push_back({row, {widestNickname_, l.Localize("GameOver.Nickname")}});
        }
        return written;
    }

    // Finds the widest nickname by measured width rather than by number of letters, since letters
    // differ in width. It must run before WrittenTexts, which puts the result into the result
    // rows.
    void SetUp() override {
        const auto text = engine::Resources::LoadText(game::NiknameBase::kResourcePath);
        ASSERT_TRUE(text) << "the nickname list";
        const std::vector<std::string> names = game::NiknameBase::Decode(*text);
        ASSERT_GE(names.size(), 200u);
        float widest = 0.0f;
        for (const std::string& name : names) {
            const float width = fonts_.Width(name, nullptr, 40);
            if (width > widest) {
                widest = width;
                widestNickname_ = name;
            }
        }
    }

    engine::Engine engine_;
    // These members are built in the order they are declared, and each depends on one above: the
    // scene on the engine, the fonts on the library, the UI on the fonts. Keep that order.
    engine::Scene& scene_ = engine_.CreateScene("Layouts");
    engine::FontLibrary library_{std::make_unique<engine::SdlFontLoader>(),
                                 engine::FontLibrary::DefaultFontFile()};
    engine::UiFonts fonts_{library_};
    engine::UiSystem ui_{fonts_};
    game::LocalizedLayoutTexts keys_;
    std::string widestNickname_;
};

TEST_F(ScreenLayoutsTest, EveryScreenFitsEveryAspectInEveryLanguageWithTheGamesFonts) {
    int checked = 0;
    for (const char* language : {"English", "Russian"}) {
        game::Localizator::m_Instance().m_language(language);
        // Built after the language is set, since the texts are resolved at once.
        const auto written = WrittenTexts();
        for (const char* path : kScreens) {
            // A new sink for each layout, so the error count below belongs to this screen and
            // language alone.
            engine::CaptureLogSink log;
            engine::LoadedLayout layout = engine::LoadLayout(scene_, path, ui_, &keys_);
            EXPECT_TRUE(layout.errors.empty())
                << path << ": " << (layout.errors.empty() ? "" : layout.errors[0].what());
            ASSERT_NE(layout.canvas, nullptr) << path;
            // Localizing comes before the loop that writes the variants, so the longest texts
            // replace whatever it put into those elements.
            game::LocalizeLayout(layout);
            ShowEverything(*layout.root);
            // Every text the code may write, one variant at a time: the check keeps the worst.
            std::size_t variants = 1;
            // The number of passes is that of the longest list of alternatives, which is two here.
            for (const auto& [name, texts] : written) {
                variants = std::max(variants, texts.size());
            }
            for (std::size_t variant = 0; variant < variants; ++variant) {
                for (const auto& [name, texts] : written) {
                    if (auto* element = layout.Find<engine::Text>(name)) {
                        // Lists advance together, not in every combination. In pass 1 a toggle
                        // shows its second text, while SpeedLabel, with a single text, gets min(1,
                        // 0) = 0 and keeps "888".
                        element->text(texts[std::min(variant, texts.size() - 1)]);
                    }
                }
                for (engine::Vector2 screen : kScreenSizes) {
                    // Each issue is a non-fatal failure, so one run reports the faults of every
                    // screen instead of stopping at the first.
                    for (const engine::LayoutIssue& issue :
                         engine::CheckLayout(ui_, *layout.canvas, screen)) {
                        ADD_FAILURE() << path << " in " << language << " at " << screen.x << "x" << screen.y
                                      << ": " << issue.Describe();
                    }
                    ++checked;
                }
            }
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << path << " in " << language;
            engine::Destroy(*layout.root);
            // All layouts share one scene, so the old one is destroyed and a frame stepped before
            // the next is loaded.
            engine_.Step(1.0f / 60.0f);
        }
    }
    // Guards against loops that measured nothing: 2 languages, 9 screens and 4 sizes give 72
    // checks for one pass, and the two passes make 144.
    EXPECT_GE(checked, 2 * 9 * 4);
}

}  // namespace
}  // namespace dragrace
