/*
 * Runs Localizator from table and settings files to the text and font on a label. LocalizatorTest
 * writes these files into a temporary data folder and captures the log; most tests then build a
 * Localizator from settings made in code, others go through the shared instance, which
 * RefreshLocalizator reads from the settings file. Selecting a language announces the change, and
 * the text components answer by taking their text again. Files must be written before the object
 * that reads them is made, and the shared instance has to be refreshed to see new ones. The last
 * test leaves the temporary folder aside and checks the shipped data.
 */
#include "game/localization/Localizator.h"

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizatorParser.h"
#include "game/localization/LocalizatorText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {
namespace {

using engine::CaptureLogSink;
using engine::Font;
using engine::LogLevel;

// The settings written as JSON below repeat these paths and sizes, so a change here has to be made
// there too.
const Font kEnglishFont{"/fonts/English.ttf", 30};
const Font kRussianFont{"/fonts/Russian.ttf", 28};

LocalizatorPerLanguageData Record(std::string language, bool enabled,
                                  std::optional<Font> font = std::nullopt) {
    return {std::move(language), enabled, std::move(font)};
}

// Counts the announcements of the language changes while it lives.
class ChangeCounter {
public:
    // The event is static and outlives the counter, so the destructor must unsubscribe with the
    // same object and method pair; otherwise the next announcement would call into a dead object.
    ChangeCounter() { Localizator::LOCALIZATION_CHANGED.Subscribe({this, &ChangeCounter::OnChanged}); }
    ~ChangeCounter() { Localizator::LOCALIZATION_CHANGED.Unscribe({this, &ChangeCounter::OnChanged}); }
    int count = 0;
    std::vector<std::string> languagesSeen;  // the current instance's language at each announcement

private:
    void OnChanged() {
        ++count;
        // Asks the shared instance, not the object that announced. Tests that build a Localizator
        // of their own therefore look at the count alone.
        languagesSeen.push_back(Localizator::m_Instance().m_language());
    }
};

// A data folder of the test's own, with tables under Localizator/.
class LocalizatorTest : public testing::Test {
protected:
    void SetUp() override { engine::Resources::SetDataFolder(dir_.path()); }
    void TearDown() override {
        // The folder has to be reset before the refresh, because the refresh reads the settings
        // through it.
        engine::Resources::SetDataFolder({});
        Localizator::RefreshLocalizator();  // later users get the shipped settings again
    }

    // The resources keep what they found and read until the data folder is set, as a game's packed
    // data does not change under it; a test that changes it sets the folder again.
    void WriteTable(const std::string& name, const std::string& text) {
        // The settings name a table without the extension: \"Localizator/Main\" is read from
        // Localizator/Main.csv.
        engine::testing::WriteBytes(dir_ / ("Localizator/" + name + ".csv"), text);
        engine::Resources::SetDataFolder(dir_.path());
    }
    void WriteSettings(const std::string& json) {
        engine::testing::WriteBytes(dir_ / "Localizator/LocalizatorSettings.json", json);
        engine::Resources::SetDataFolder(dir_.path());
    }
    // The order of the tables is the order in which they are merged, and an empty optional stands
    // for an entry with no table chosen. \"sheet\" and 7 merely fill the remaining fields; no test
    // depends on them.
    static LocalizatorSettings Settings(std::vector<std::optional<std::string>> tables,
                                        std::vector<LocalizatorPerLanguageData> records) {
        LocalizatorSettings settings;
        for (auto& table : tables) {
            settings.m_localizatorDictionaryFiles.push_back({std::move(table), "sheet", 7});
        }
        settings.m_fonts = std::move(records);
        return settings;
    }

    engine::testing::TempDir dir_;
    // Collects from the fixture's construction on, so a check for an empty log also covers the
    // set-up, unless a test clears it in between.
    CaptureLogSink log_;
};

TEST_F(LocalizatorTest, OfferedLanguagesFollowTheRecordsButAnyTableLanguageCanBeSelected) {
    WriteTable("Main", ",,English,Russian\r\n,GameOver.Nickname,YOU,ВЫ\r\n,Empty,,\r\n");
    ChangeCounter changes;
    // Construction selects the first offered language and announces it once. Russian is in the
    // table but its record is disabled, so it is not offered, though it can still be selected by
    // name.
    Localizator localizator(
        Settings({"Localizator/Main"}, {Record("English", true), Record("Russian", false)}));
    EXPECT_EQ(localizator.m_languages(), (std::vector<std::string>{"English"}));
    EXPECT_EQ(localizator.m_language(), "English");
    EXPECT_EQ(changes.count, 1);

    localizator.m_language("Russian");
    EXPECT_EQ(localizator.m_language(), "Russian");
    EXPECT_EQ(localizator.Localize("GameOver.Nickname"), "ВЫ");
    EXPECT_EQ(changes.count, 2);

    // Selecting the current language again is no change and is not announced.
    localizator.m_language("Russian");
    EXPECT_EQ(changes.count, 2);

    // An unknown language costs one error and leaves language, texts and announcement count as
    // they were.
    localizator.m_language("German");
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"Error: Localizator does not contain language \"German\""}));
    EXPECT_EQ(localizator.m_language(), "Russian");
    EXPECT_EQ(localizator.Localize("GameOver.Nickname"), "ВЫ");
    EXPECT_EQ(changes.count, 2);

    // An empty cell is a text of its own, not a missing key.
    EXPECT_EQ(localizator.Localize("Empty"), "");
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
}

TEST_F(LocalizatorTest, NoOfferedLanguageMeansNullAndMissingKeys) {
    WriteTable("Main", ",,English\r\n,GameOver.Nickname,YOU\r\n");
    ChangeCounter changes;
    // The one enabled record names a language no table has, and the table's English has no record.
    // Neither side is enough alone, so nothing is selected and nothing announced.
    Localizator localizator(Settings({"Localizator/Main"}, {Record("Klingon", true)}));
    EXPECT_TRUE(localizator.m_languages().empty());
    EXPECT_EQ(localizator.m_language(), "NULL");
    EXPECT_EQ(changes.count, 0);
    // The second round shows that a missing key is logged at each lookup, not just at the first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(localizator.Localize("GameOver.Nickname"),
                  "<MISSING KEY GameOver.Nickname FOR LANGUAGE NULL>");
    }
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>(2, "Error: <MISSING KEY GameOver.Nickname FOR LANGUAGE NULL>"));
}

// The quiet lookup: the same text as Localize for a known key, nothing and no log for a missing one
// (also when no language is selected, where every key is missing).
TEST_F(LocalizatorTest, TryLocalizeAnswersQuietly) {
    WriteTable("Main", ",,English\r\n,GameOver.Nickname,YOU\r\n");
    Localizator english(Settings({"Localizator/Main"}, {Record("English", true)}));
    EXPECT_EQ(english.TryLocalize("GameOver.Nickname"), std::optional<std::string_view>("YOU"));
    EXPECT_EQ(english.TryLocalize("Nope"), std::nullopt);
    // Even building a Localizator without an offered language logs nothing.
    Localizator none(Settings({"Localizator/Main"}, {Record("Klingon", true)}));
    EXPECT_EQ(none.TryLocalize("GameOver.Nickname"), std::nullopt);
    EXPECT_TRUE(log_.entries().empty());
}

TEST_F(LocalizatorTest, TablesMergeInSettingsOrderAndMissingOnesAreSkipped) {
    WriteTable("First", ",,Russian\r\n,Shared,первый\r\n");
    WriteTable("Second", ",,English,Russian\r\n,Shared,second,второй\r\n,Own,own,свой\r\n");
    Localizator localizator(
        Settings({std::nullopt, "Localizator/First", "Localizator/Nowhere", "Localizator/Second"},
                 {Record("English", true), Record("Russian", true)}));
    // The languages follow their first appearance in the tables, not the records: First brings
    // Russian, Second adds English. Russian is thus selected at the start, and its \"Shared\"
    // comes from First because the earlier table wins.
    EXPECT_EQ(localizator.m_languages(), (std::vector<std::string>{"Russian", "English"}));
    EXPECT_EQ(localizator.Localize("Shared"), "первый");
    EXPECT_EQ(localizator.Localize("Own"), "свой");
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              std::vector<std::string>(2, "Error: Not file found at localizator Asset"));
    // Each skipped table is also named with its field and path.
    const std::vector<std::string> warnings = log_.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    // The indexes count the entries as they stand in the settings, skipped ones included, so the
    // missing file is number 2 and not 1.
    EXPECT_NE(warnings[0].find("m_localizatorDictionaryFiles[0].m_textAsset"), std::string::npos);
    EXPECT_NE(
        warnings[1].find("m_localizatorDictionaryFiles[2].m_textAsset: no text asset 'Localizator/Nowhere'"),
        std::string::npos);
}

TEST_F(LocalizatorTest, ParserErrorsAreLoggedAndTheReadablePartIsUsed) {
    WriteTable("Main", ",,English\r\nbroken\r\n,Key,text\r\n");
    Localizator localizator(Settings({"Localizator/Main"}, {Record("English", true)}));
    // One bad row does not discard the table; the parser's message carries the table's path as the
    // file name.
    EXPECT_EQ(localizator.Localize("Key"), "text");
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"Error: Localizator Parser Error. Line 1 is "
                                        "empty in file Localizator/Main"}));
}

TEST_F(LocalizatorTest, FormattedTexts) {
    WriteTable(
        "Main",
        ",,English\r\n,Menu.Level,Level {0}\r\n,Two,{1} of {0}\r\n,Broken,Level {\r\n,Braces,{{0}} {0}\r\n");
    Localizator localizator(Settings({"Localizator/Main"}, {Record("English", true)}));
    // The placeholders go by number, so a translation may change the order of the arguments: {1}
    // of {0} with 1 and \"two\" gives \"two of 1\". Doubled braces stand for a literal one.
    EXPECT_EQ(localizator.Localize("Menu.Level", 3), "Level 3");
    EXPECT_EQ(localizator.Localize("Two", 1, "two"), "two of 1");
    EXPECT_EQ(localizator.Localize("Braces", 2.5), "{0} 2.5");
    EXPECT_TRUE(log_.entries().empty());

    // Not a valid format string for the arguments: logged and shown as it is.
    EXPECT_EQ(localizator.Localize("Broken", 3), "Level {");
    // The text asks for a second argument that is not passed. It is returned unformatted, with an
    // error naming the key, instead of throwing.
    EXPECT_EQ(localizator.Localize("Two", 1), "{1} of {0}");
    const std::vector<std::string> errors = log_.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'Broken'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("'Two'"), std::string::npos) << errors[1];

    // A missing key formats its marker text.
    EXPECT_EQ(localizator.Localize("Nope", 1), "<MISSING KEY Nope FOR LANGUAGE English>");
}

TEST_F(LocalizatorTest, FontsFollowTheLanguage) {
    WriteTable("Main", ",,English,Russian,German\r\n,K,k,к,g\r\n");
    // The second Russian record replaces the first as a whole: it brings the font but also
    // switches the language off, so Russian is no longer offered.
    Localizator localizator(
        Settings({"Localizator/Main"}, {Record("English", true, kEnglishFont), Record("Russian", true),
                                        Record("Russian", false, kRussianFont)}));
    // The later record of a language replaces the earlier one, with an error.
    EXPECT_EQ(log_.Texts(LogLevel::Error),
              (std::vector<std::string>{"Error: Settings already contain data for language 'Russian'"}));
    EXPECT_EQ(localizator.m_languages(), (std::vector<std::string>{"English"}));
    EXPECT_EQ(localizator.m_currentFont(), kEnglishFont);

    engine::Engine engine;
    engine::Text& text = engine.CreateScene("UI").CreateObject("Label").AddComponent<engine::Text>();
    localizator.UpdateFont(&text);
    EXPECT_EQ(text.font(), kEnglishFont);

    localizator.m_language("Russian");  // its record is disabled, its font still applies
    EXPECT_EQ(localizator.m_currentFont(), kRussianFont);
    localizator.UpdateFont(&text);
    EXPECT_EQ(text.font(), kRussianFont);
    // A null element is accepted and left alone.
    localizator.UpdateFont(nullptr);

    log_.Clear();
    // German comes from the table and has no record, so it can be selected but has no font.
    // Selecting it and asking for its font log one error between them.
    localizator.m_language("German");  // no record: English's font
    EXPECT_EQ(localizator.m_currentFont(), kEnglishFont);
    EXPECT_EQ(
        log_.Texts(LogLevel::Error),
        (std::vector<std::string>{"Error: MISSING FONT FOR LANGUAGE German. Using default font 'English'"}));
}

TEST_F(LocalizatorTest, WithoutAnyFontTheElementKeepsItsOwn) {
    WriteTable("Main", ",,Russian\r\n,K,к\r\n");
    // The record has no font and there is no other language to borrow one from. UpdateFont must
    // then leave the element's font as set, not clear it.
    Localizator localizator(Settings({"Localizator/Main"}, {Record("Russian", true)}));
    engine::Engine engine;
    engine::Text& text = engine.CreateScene("UI").CreateObject("Label").AddComponent<engine::Text>();
    text.font(kEnglishFont);
    localizator.UpdateFont(&text);
    EXPECT_EQ(text.font(), kEnglishFont);
    EXPECT_EQ(localizator.m_currentFont(), std::nullopt);
}

TEST_F(LocalizatorTest, InstanceComesFromTheSettingsAssetAndIsCurrentBeforeItsFirstAnnouncement) {
    WriteTable("Main", ",,English,Russian\r\n,Settings.SoundOn,Sound: on,Звук: вкл.\r\n");
    WriteSettings(R"({
        "m_localizatorDictionaryFiles": [{"m_textAsset": "Localizator/Main"}],
        "m_fonts": [{"m_language": "Russian", "m_enabled": true,
                     "m_font": {"file": "/fonts/Russian.ttf", "size": 28}},
                    {"m_language": "English", "m_enabled": true}]
    })");
    ChangeCounter changes;
    Localizator::RefreshLocalizator();
    // The subscriber asks m_Instance() while the announcement runs. Seeing English there once
    // shows that the new instance is already in place by then; installed later, it would still be
    // hidden from subscribers that fetch their texts through it.
    EXPECT_EQ(changes.languagesSeen, (std::vector<std::string>{"English"}));
    Localizator& localizator = Localizator::m_Instance();
    EXPECT_EQ(&localizator, &Localizator::m_Instance());
    // The records name Russian first, yet the table's header decides the order.
    EXPECT_EQ(localizator.m_languages(), (std::vector<std::string>{"English", "Russian"}));
    localizator.m_language("Russian");
    EXPECT_EQ(Localizator::m_Instance().Localize("Settings.SoundOn"), "Звук: вкл.");
    EXPECT_EQ(localizator.m_currentFont(), kRussianFont);
    EXPECT_TRUE(log_.entries().empty());

    // A refresh reads everything anew and starts from the first language again.
    WriteTable("Main", ",,English,Russian\r\n,Settings.SoundOn,Sound is on,Звук включён\r\n");
    Localizator::RefreshLocalizator();
    // The instance is fetched anew after the refresh instead of through the older reference, and
    // the earlier choice of Russian is not carried over.
    EXPECT_EQ(Localizator::m_Instance().m_language(), "English");
    EXPECT_EQ(Localizator::m_Instance().Localize("Settings.SoundOn"), "Sound is on");
}

TEST_F(LocalizatorTest, MissingSettingsGiveAnInstanceWithoutLanguages) {
    // No settings file was written. That is a warning and not an error, and an instance still
    // exists, so callers need no check for it.
    Localizator::RefreshLocalizator();
    EXPECT_EQ(log_.Texts(LogLevel::Warning),
              (std::vector<std::string>{
                  "Try to load LocalizatorSettings from Localizator/Settings, but no file found"}));
    EXPECT_EQ(log_.Texts(LogLevel::Info),
              (std::vector<std::string>{"Load Localizator with default settings"}));
    EXPECT_TRUE(Localizator::m_Instance().m_languages().empty());
    EXPECT_EQ(Localizator::m_Instance().m_language(), "NULL");
    EXPECT_TRUE(Localizator::DefaultLocalizatorSettings().m_localizatorDictionaryFiles.empty());
    EXPECT_TRUE(Localizator::DefaultLocalizatorSettings().m_fonts.empty());
}

TEST_F(LocalizatorTest, MalformedSettingsNameTheFieldAndFallBackToDefaults) {
    // A required name left out, a size of zero, a number in place of a path, and JSON cut short.
    // The first three are reported with the full path to the field; the last can't be tied to a
    // field and is reported with the name of the settings.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"m_fonts": [{"m_enabled": true}]})", "m_fonts[0].m_language"},
        {R"({"m_fonts": [{"m_language": "English", "m_font": {"file": "a.ttf", "size": 0}}]})",
         "m_fonts[0].m_font.size"},
        {R"({"m_localizatorDictionaryFiles": [{"m_textAsset": 5}]})",
         "m_localizatorDictionaryFiles[0].m_textAsset"},
        {R"({"m_fonts": )", "LocalizatorSettings"},
    };
    for (const auto& [json, field] : cases) {
        log_.Clear();
        WriteSettings(json);
        Localizator::RefreshLocalizator();
        const std::vector<std::string> errors = log_.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u) << json;
        EXPECT_NE(errors[0].find(field), std::string::npos) << errors[0];
        // This line is the proof of the fallback, since settings that list no table would offer no
        // language either.
        EXPECT_EQ(log_.Texts(LogLevel::Info),
                  (std::vector<std::string>{"Load Localizator with default settings"}));
        EXPECT_TRUE(Localizator::m_Instance().m_languages().empty());
    }
}

class LocalizatorTextTest : public LocalizatorTest {
protected:
    void SetUp() override {
        // The files must be complete before the shared instance is refreshed, as the components
        // take their texts from it.
        LocalizatorTest::SetUp();
        WriteTable(
            "Main",
            ",,English,Russian\r\n,Menu.Start,START,СТАРТ\r\n,localizator key,default,по умолчанию\r\n");
        WriteSettings(R"({
            "m_localizatorDictionaryFiles": [{"m_textAsset": "Localizator/Main"}],
            "m_fonts": [{"m_language": "English", "m_enabled": true,
                         "m_font": {"file": "/fonts/English.ttf", "size": 30}},
                        {"m_language": "Russian", "m_enabled": true,
                         "m_font": {"file": "/fonts/Russian.ttf", "size": 28}}]
        })");
        Localizator::RefreshLocalizator();
    }

    // Adding a component outside a batch wakes it at once, and it would look up its default key.
    // The batch holds this back until the function returns, when m_textKey is set, so the label
    // shows the wanted key from the start and \"designer text\" is replaced.
    template <class T>
    engine::Text& Label(const std::string& key) {
        engine::SceneObject& object = scene_.CreateObject("Label");
        engine::Engine::AwakeBatch batch(engine_);
        engine::Text& text = object.AddComponent<engine::Text>("designer text");
        object.AddComponent<T>().m_textKey = key;
        return text;
    }

    // Must stay above scene_, which is created from it. The engine is still alive during TearDown,
    // so the labels can answer the announcement of the refresh made there.
    engine::Engine engine_;
    engine::Scene& scene_ = engine_.CreateScene("UI");
};

TEST_F(LocalizatorTextTest, ComponentsShowTheirKeyAndFollowLanguageChanges) {
    engine::Text& world = Label<LocalizatorWorldText>("Menu.Start");
    engine::Text& panel = Label<LocalizatorPanelText>("Menu.Start");
    engine::Text& ui = Label<LocalizatorUIText>("Menu.Start");
    for (engine::Text* text : {&world, &panel, &ui}) {
        EXPECT_EQ(text->text(), "START");
    }
    // Only the panel text takes the language's font.
    EXPECT_EQ(panel.font(), kEnglishFont);
    EXPECT_EQ(world.font(), std::nullopt);
    EXPECT_EQ(ui.font(), std::nullopt);

    // The labels are not touched by the test; the announcement alone must bring them the new text.
    Localizator::m_Instance().m_language("Russian");
    for (engine::Text* text : {&world, &panel, &ui}) {
        EXPECT_EQ(text->text(), "СТАРТ");
    }
    EXPECT_EQ(panel.font(), kRussianFont);
    EXPECT_EQ(world.font(), std::nullopt);

    // Created after the change: the new language at once.
    EXPECT_EQ(Label<LocalizatorPanelText>("Menu.Start").text(), "СТАРТ");
    EXPECT_TRUE(log_.entries().empty());
}

TEST_F(LocalizatorTextTest, DestroyedComponentsAreNotCalled) {
    engine::Text& kept = Label<LocalizatorUIText>("Menu.Start");
    engine::Text& gone = Label<LocalizatorUIText>("Menu.Start");
    engine::Destroy(gone.gameObject());
    // The step lets the engine carry out the destruction before the language changes. From here on
    // \"gone\" must not be used.
    engine_.Step(1.0f / 60.0f);
    Localizator::m_Instance().m_language("Russian");  // would touch freed memory if still subscribed
    EXPECT_EQ(kept.text(), "СТАРТ");
    EXPECT_EQ(scene_.CreateObject("Probe").name(), "Probe");
}

TEST_F(LocalizatorTextTest, DefaultKeysAndMissingElement) {
    engine::SceneObject& object = scene_.CreateObject("Panel");
    engine::Text& text = object.AddComponent<engine::Text>();
    // No batch is used here, so the component wakes inside AddComponent with its default key. The
    // table has an entry under just that key, which is where \"default\" comes from.
    EXPECT_EQ(object.AddComponent<LocalizatorPanelText>().m_textKey, "localizator key");
    EXPECT_EQ(text.text(), "default");
    EXPECT_EQ(scene_.CreateObject("World").AddComponent<LocalizatorWorldText>().m_textKey, "");

    // A component without a text element on its object reports it and shows nothing.
    log_.Clear();
    scene_.CreateObject("Bare").AddComponent<LocalizatorUIText>();
    const std::vector<std::string> errors = log_.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no text element"), std::string::npos);
    // The log entry carries the object's name, so the faulty object can be found in a scene.
    EXPECT_EQ(log_.entries()[0].contextName, "Bare");
}

TEST(LocalizatorShipped, ShippedSettingsOfferEnglishAndRussianWithTheSameKeys) {
    CaptureLogSink log;
    Localizator::RefreshLocalizator();
    Localizator& localizator = Localizator::m_Instance();
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
    ASSERT_EQ(localizator.m_languages(), (std::vector<std::string>{"English", "Russian"}));
    // Later tests in the same process read texts in the language they found.
    struct Restore {
        Localizator& localizator;
        std::string language;
        ~Restore() { localizator.m_language(language); }
    } restore{localizator, localizator.m_language()};

    std::vector<std::vector<std::string>> keys;
    for (const std::string& language : localizator.m_languages()) {
        localizator.m_language(language);
        const std::optional<Font> font = localizator.m_currentFont();
        ASSERT_TRUE(font.has_value()) << language;
        // The font ships in the data folder: a TrueType file there, named relative to it.
        const std::optional<std::filesystem::path> fontFile = engine::Resources::Find(font->file, {});
        ASSERT_TRUE(fontFile.has_value()) << font->file;
        std::ifstream in(*fontFile, std::ios::binary);
        // The four bytes contain zeros, so both this buffer and the expected string are given
        // their length; a plain literal would end at its first zero.
        std::string magic(4, '\0');
        in.read(magic.data(), 4);
        EXPECT_EQ(magic, std::string("\0\1\0\0", 4)) << *fontFile;
        // The keys the code looks up itself.
        for (const char* key :
             {"Settings.MusicOn", "Settings.MusicOff", "Settings.SoundOn", "Settings.SoundOff",
              "Settings.KPH", "Settings.MPH", "GameOver.Nickname", "identificator"}) {
            // A missing key would pass this check, as its marker text is not empty. It is caught
            // by the error count at the end, because Localize logs it.
            EXPECT_NE(localizator.Localize(key), "") << key;
        }
        // The number must appear in the text, so a translation that lost its placeholder fails
        // here.
        EXPECT_NE(localizator.Localize("Menu.Level", 7).find('7'), std::string::npos);
        keys.emplace_back();
        // The tables are read again one by one because Localizator gives no list of keys. Both
        // must contain the language, or the lookup below fails.
        for (const std::string file : {"Localizator/Menus", "Localizator/Race"}) {
            LocalizatorDictionary table;
            LocalizatorParser(file, *engine::Resources::LoadText(file)).Parse(table);
            for (const auto [key, text] : table.at(language)) {
                // Stored as a string, since the table it comes from ends with this round of the
                // loop.
                keys.back().emplace_back(key);
                EXPECT_FALSE(text.empty()) << language << " " << key;
            }
        }
    }
    // Compares order as well as content: a key left out of one language, or taken later in it,
    // makes the lists differ. Two languages were asserted above, so both indexes exist.
    EXPECT_EQ(keys[0], keys[1]);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace game
