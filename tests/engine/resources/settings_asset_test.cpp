/*
 * Checks typed reading of JSON settings: values addressed by a path such as m_gears[1].m_power,
 * defaults, range limits, error texts and loading from the data folder. Many reads go through one
 * sample document parsed at first use, and Gear and Wheel show how a game's own types plug in
 * through from_json. Problems in the data surface as AssetError, which keeps file, field and
 * problem apart, whereas a badly written path is std::invalid_argument. The loading tests set the
 * process-wide data folder and clear it at the end.
 */
#include "engine/resources/SettingsAsset.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/resources/AssetRead.h"
#include "engine/resources/Resources.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// A type of the kind a game reads from its assets, with the precise helpers.
struct Gear {
    float m_power = 0.0f;
    float m_ratio = 1.0f;
};
// nlohmann finds this function by the argument's type. Read throws when m_power is absent, with
// the member's full path in the error; ReadOptional leaves m_ratio at the value it already has.
void from_json(const nlohmann::json& node, Gear& gear) {
    asset::Read(node, "m_power", gear.m_power);
    asset::ReadOptional(node, "m_ratio", gear.m_ratio);
}

// The same with nlohmann's own accessors only.
struct Wheel {
    float m_radius = 0.0f;
};
// at() throws nlohmann's own exception when the member is absent. It reaches the caller as an
// AssetError whose field is the element, such as m_gears[0], and m_radius appears in the problem
// text.
void from_json(const nlohmann::json& node, Wheel& wheel) {
    wheel.m_radius = node.at("m_radius").get<float>();
}

// Some entries serve particular tests: m_count is a whole number written with a fraction, m_unset
// is null, and just one of the two gears gives a ratio.
constexpr std::string_view kCar = R"({
    "m_drag": 0.25,
    "m_mass": 1200,
    "m_name": "Coupe",
    "m_golden": false,
    "m_gearPower": [1.5, 1.25, 1, 0.75],
    "m_gears": [{"m_power": 10}, {"m_power": 20, "m_ratio": 0.5}],
    "m_wheels": [{"m_radius": 0.3}],
    "m_count": 3.0,
    "m_unset": null,
    "m_nested": {"m_inner": {"m_value": 7}}
})";

const SettingsAsset& Car() {
    // Parsed once, on the first call, and shared by the tests, which cannot change it.
    static const SettingsAsset asset = SettingsAsset::Parse(kCar, "car.json");
    return asset;
}

TEST(SettingsAsset, ReadsTypedValuesByPath) {
    const auto& car = Car();
    EXPECT_EQ(car.Get<float>("m_drag"), 0.25f);
    EXPECT_EQ(car.Get<int>("m_mass"), 1200);
    EXPECT_EQ(car.Get<float>("m_mass"), 1200.0f);
    // 3.0 is accepted as an integer because nothing is lost; 0.25 is refused in the error cases
    // below.
    EXPECT_EQ(car.Get<int>("m_count"), 3);
    EXPECT_EQ(car.Get<std::string>("m_name"), "Coupe");
    EXPECT_FALSE(car.Get<bool>("m_golden"));
    EXPECT_EQ(car.Get<std::vector<float>>("m_gearPower"), (std::vector<float>{1.5f, 1.25f, 1.0f, 0.75f}));
    // A fixed array has to match the number of elements exactly.
    EXPECT_EQ((car.Get<std::array<float, 4>>("m_gearPower")),
              (std::array<float, 4>{1.5f, 1.25f, 1.0f, 0.75f}));
    EXPECT_EQ(car.Get<float>("m_gears[1].m_power"), 20.0f);
    EXPECT_EQ(car.Get<int>("m_nested.m_inner.m_value"), 7);
    // std::optional turns null into an empty value; a plain type would throw here.
    EXPECT_EQ(car.Get<std::optional<int>>("m_unset"), std::nullopt);

    const auto gears = car.Get<std::vector<Gear>>("m_gears");
    ASSERT_EQ(gears.size(), 2u);
    EXPECT_EQ(gears[0].m_ratio, 1.0f);  // absent: keeps its own default
    EXPECT_EQ(gears[1].m_ratio, 0.5f);
    EXPECT_EQ(car.Get<Wheel>("m_wheels[0]").m_radius, 0.3f);
}

TEST(SettingsAsset, DefaultsStandInForMissingOrNullFieldsOnly) {
    const auto& car = Car();
    // Four ways for a value to be absent: no such member, null, an index past the end, and a
    // parent that does not exist.
    EXPECT_EQ(car.Get<float>("m_missing", 9.0f), 9.0f);
    EXPECT_EQ(car.Get<float>("m_unset", 9.0f), 9.0f);
    EXPECT_EQ(car.Get<float>("m_gears[5].m_power", 9.0f), 9.0f);
    EXPECT_EQ(car.Get<float>("m_nested.m_other.m_value", 9.0f), 9.0f);
    EXPECT_EQ(car.Get<float>("m_drag", 9.0f), 0.25f);
    EXPECT_TRUE(car.Has("m_gears[1]"));
    // Has treats a null member as absent, in line with the defaults.
    EXPECT_FALSE(car.Has("m_unset"));
    EXPECT_THROW(car.Get<float>("m_name", 9.0f), AssetError);  // present with the wrong type
}

TEST(SettingsAsset, ErrorsNameTheFileTheFieldAndTheExpectedType) {
    struct Case {
        const char* name;
        std::function<void(const SettingsAsset&)> read;
        // The path the error reports, which can differ from the one asked for. A bad element makes
        // it longer, m_gearPower[0]; a step into a number cuts it back to that number, m_drag for
        // m_drag.m_x.
        std::string field;
        std::string fragment;  // part of the problem text
    };
    // Values are refused, not bent to fit: 1200 for an int8_t that ends at 127, 0.25 for an int,
    // four elements for an array of three.
    const Case cases[] = {
        {"string for a float", [](const SettingsAsset& a) { a.Get<float>("m_name"); }, "m_name",
         "expected a number, found a string (\"Coupe\")"},
        {"missing field", [](const SettingsAsset& a) { a.Get<float>("m_speed"); }, "m_speed",
         "missing, expected a number"},
        {"index past the end", [](const SettingsAsset& a) { a.Get<Gear>("m_gears[2]"); }, "m_gears[2]",
         "'m_gears' has 2 elements"},
        {"fraction for an integer", [](const SettingsAsset& a) { a.Get<int>("m_drag"); }, "m_drag",
         "expected an integer"},
        {"integer out of range", [](const SettingsAsset& a) { a.Get<std::int8_t>("m_mass"); }, "m_mass",
         "from -128 to 127"},
        {"bad array element", [](const SettingsAsset& a) { a.Get<std::vector<std::string>>("m_gearPower"); },
         "m_gearPower[0]", "expected a string, found a number"},
        {"array of the wrong length",
         [](const SettingsAsset& a) { a.Get<std::array<float, 3>>("m_gearPower"); }, "m_gearPower",
         "expected an array of 3 numbers, found an array of 4 elements"},
        {"stepping into a number", [](const SettingsAsset& a) { a.Get<int>("m_drag.m_x"); }, "m_drag",
         "expected an object"},
        {"stepping into a number further down",
         [](const SettingsAsset& a) { a.Get<int>("m_gears[1].m_power.m_x"); }, "m_gears[1].m_power",
         "expected an object"},
        {"member missing on the way", [](const SettingsAsset& a) { a.Get<int>("m_nested.m_other.m_value"); },
         "m_nested.m_other.m_value", "missing ('m_nested' has no 'm_other'), expected an integer"},
        {"null for a value", [](const SettingsAsset& a) { a.Get<float>("m_unset"); }, "m_unset",
         "found null"},
        {"member of a game type", [](const SettingsAsset& a) { a.Get<std::vector<Gear>>("m_wheels"); },
         "m_wheels[0].m_power", "missing, expected a number"},
        {"plain from_json", [](const SettingsAsset& a) { a.Get<Wheel>("m_gears[0]"); }, "m_gears[0]",
         "m_radius"},
        {"object for a vector", [](const SettingsAsset& a) { a.Get<std::vector<float>>("m_nested"); },
         "m_nested", "expected an array of numbers, found an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.read(Car());
            // Reached when the read did not throw; without it such a case would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const AssetError& error) {
            EXPECT_EQ(error.file(), "car.json");
            EXPECT_EQ(error.field(), c.field);
            EXPECT_NE(error.problem().find(c.fragment), std::string::npos) << error.problem();
            EXPECT_NE(std::string(error.what()).find("car.json: field '" + c.field + "'"), std::string::npos)
                << error.what();
        }
    }
}

TEST(SettingsAsset, MalformedTextIsAnErrorNamingTheFileAndPlace) {
    // A value missing on the second line, an empty text, an unclosed array and a misspelt literal.
    for (std::string_view text : {"{\"m_drag\": 0.25,\n \"m_mass\": }", "", "[1, 2", "{\"a\": tru}"}) {
        try {
            SettingsAsset::Parse(text, "broken.json");
            ADD_FAILURE() << "parsed: " << text;
        } catch (const AssetError& error) {
            EXPECT_EQ(error.file(), "broken.json");
            // No field can be named before the text has parsed.
            EXPECT_TRUE(error.field().empty());
            EXPECT_NE(error.problem().find("malformed JSON"), std::string::npos) << error.problem();
            EXPECT_NE(error.problem().find("line"), std::string::npos) << error.problem();
        }
    }
}

TEST(SettingsAsset, NumbersBeyondTheirRangeAreErrorsNamingTheFileAndTheField) {
    try {
        // 1e400 is beyond a double, which ends near 1.8e308, so the parser itself refuses it
        // before a field is asked for.
        SettingsAsset::Parse(R"({"m_drag": 1e400})", "huge.json");
        ADD_FAILURE() << "parsed";
    } catch (const AssetError& error) {
        EXPECT_EQ(error.file(), "huge.json");
        EXPECT_NE(error.problem().find("malformed JSON: number overflow"), std::string::npos)
            << error.problem();
    }
    // 1e300 fits a double but not a float, whose limit is about 3.4e38, so parsing succeeds and
    // the float read below fails.
    const auto asset =
        SettingsAsset::Parse(R"({"m_drag": 1e300, "m_lanes": 1000000000, "m_mass": 3})", "big.json");
    EXPECT_EQ(asset.Get<double>("m_drag"), 1e300);
    struct Case {
        std::function<void()> read;
        std::string field, fragment;
    };
    // 1000000000 fits an int, so it is the limit of 16 that refuses it. m_mass is the integer 3 in
    // the text but is read as a float, and so shows as 3.0.
    const Case cases[] = {
        {[&] { asset.Get<float>("m_drag"); }, "m_drag", "within the float range, found 1e+300"},
        {[&] { asset.GetInRange<int>("m_lanes", 1, 16); }, "m_lanes",
         "expected an integer from 1 to 16, found 1000000000"},
        {[&] { asset.GetInRange<float>("m_mass", 0.0f, 2.5f); }, "m_mass", "from 0.0 to 2.5, found 3.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const AssetError& error) {
            EXPECT_EQ(error.file(), "big.json");
            EXPECT_EQ(error.field(), c.field);
            EXPECT_NE(error.problem().find(c.fragment), std::string::npos) << error.problem();
        }
    }
    // The same 3 that was above 2.5 lies within 1 to 16.
    EXPECT_EQ(asset.GetInRange<int>("m_mass", 1, 16), 3);
}

TEST(SettingsAsset, LoadsFromTheDataFolder) {
    testing::TempDir dir;
    Resources::SetDataFolder(dir.path());
    testing::WriteBytes(dir / "Race/Settings.json", R"({"m_value": 4})");
    testing::WriteBytes(dir / "Race/Broken.json", R"({"m_value": )");

    EXPECT_EQ(SettingsAsset::Load("Race/Settings").Get<int>("m_value"), 4);
    EXPECT_EQ(SettingsAsset::Load("Race/Settings").file(), (dir / "Race/Settings.json").string());
    // TryLoad forgives absence alone: a file that exists but does not parse still throws.
    EXPECT_EQ(SettingsAsset::TryLoad("Race/Absent"), std::nullopt);
    EXPECT_THROW(SettingsAsset::TryLoad("Race/Broken"), AssetError);
    try {
        SettingsAsset::Load("Race/Absent");
        ADD_FAILURE() << "loaded an absent asset";
    } catch (const AssetError& error) {
        // The error shows the name with the extension that was looked for.
        EXPECT_NE(std::string(error.what()).find("Race/Absent.json"), std::string::npos) << error.what();
    }
    Resources::SetDataFolder({});
}

TEST(SettingsAsset, IsReadOncePerDataFolder) {
    testing::TempDir dir;
    Resources::SetDataFolder(dir.path());
    testing::WriteBytes(dir / "Race/Settings.json", R"({"m_value": 4})");
    const SettingsAsset first = SettingsAsset::Load("Race/Settings");
    // This rewrite on disk goes unnoticed: the second Load returns what the first one parsed.
    testing::WriteBytes(dir / "Race/Settings.json", R"({"m_value": 5})");
    const SettingsAsset again = SettingsAsset::Load("Race/Settings");
    EXPECT_EQ(again.Get<int>("m_value"), 4);
    EXPECT_EQ(&again.json(), &first.json());  // one parsed record for both

    // Setting the data folder, even the same one, reads the files afresh.
    Resources::SetDataFolder(dir.path());
    EXPECT_EQ(SettingsAsset::Load("Race/Settings").Get<int>("m_value"), 5);
    EXPECT_EQ(first.Get<int>("m_value"), 4);  // an asset already loaded keeps its record
    Resources::SetDataFolder({});
}

TEST(SettingsAsset, MalformedPathsAreTheCallersMistake) {
    // An unclosed bracket, an index that is not a number, an empty member name at the start and in
    // the middle, and a negative index. These are wrong whatever the document holds.
    for (const char* path : {"m_gears[", "m_gears[x]", ".m_drag", "m_drag..m_x", "m_gears[-1]"}) {
        EXPECT_THROW(Car().Get<float>(path), std::invalid_argument) << path;
    }
}

}  // namespace
}  // namespace engine
