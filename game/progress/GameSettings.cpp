/*
 * Moves the game's settings between memory and the device's preference store. Each Property loads,
 * saves and resets its own key, and the list _allValues lets the constructor and the bulk
 * operations treat them alike. The opened cars exist twice, as stored text and as the parsed list
 * that IsCarOpened searches, so LoadOpenedCars has to follow each change of the text made by a
 * load or reset. Write groups bundle several saves into one commit.
 */
#include "game/progress/GameSettings.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <optional>

#include "engine/prefs/DevicePreferences.h"
#include "engine/services/SystemLanguage.h"
#include "game/core/Log.h"
#include "game/progress/IntText.h"
#include "game/util/IntMath.h"

namespace game {

namespace {

std::string DefaultLanguage() {
    return engine::SystemLanguage() == engine::Language::Russian ? "Russian" : "English";
}

template <class T>
constexpr engine::PreferenceStore::Entry::Type StoredType() {
    using Type = engine::PreferenceStore::Entry::Type;
    // A bool falls through to Int, matching SaveSetting, which writes it as 1 or 0.
    return std::is_same_v<T, float> ? Type::Float : std::is_same_v<T, std::string> ? Type::String : Type::Int;
}

template <class T>
const char* TypeWord() {
    if constexpr (std::is_same_v<T, int>) {
        return "32-bit integer";
    } else if constexpr (std::is_same_v<T, float>) {
        return "float";
    } else if constexpr (std::is_same_v<T, bool>) {
        return "bool (an integer)";
    } else {
        return "string";
    }
}

}  // namespace

template <class T>
void GameSettings::Property<T>::LoadSetting() {
    auto& store = engine::DevicePreferences();
    const auto held = store.Find(_settingName);
    // A missing key is the normal case on a first launch, so it takes the default without a log
    // entry.
    if (!held) {
        m_value = _defaultValue;
        return;
    }
    std::optional<T> value;
    if constexpr (std::is_same_v<T, int>) {
        value = store.TryGetInt(_settingName);
    } else if constexpr (std::is_same_v<T, float>) {
        value = store.TryGetFloat(_settingName);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (const auto number = store.TryGetInt(_settingName)) {
            // Any non-zero number reads as true, so a stored 2 does too.
            value = *number != 0;
        }
    } else {
        value = store.TryGetString(_settingName);
    }
    if (value) {
        // The value converted but was stored as another type, for example the text "5000" for an
        // int. The key itself is left alone here and takes the right type at the next save.
        if (held->type != StoredType<T>()) {
            Log::Warning(fmt::format("GameSettings: '{}' held the {} {}; read it as a {}", _settingName,
                                     engine::ToString(held->type), held->text, TypeWord<T>()));
        }
        m_value = std::move(*value);
        return;
    }
    // Never thrown away: the next save overwrites the key, so the value moves to a key of its own.
    const std::string backup = _settingName + "#unreadable";
    store.CopyKey(_settingName, backup);
    Log::Error(
        fmt::format("GameSettings: '{}' holds the {} {}, which is not a {}; kept it under '{}' and using "
                    "the default",
                    _settingName, engine::ToString(held->type), held->text, TypeWord<T>(), backup));
    m_value = _defaultValue;
}

template <class T>
void GameSettings::Property<T>::SaveSetting(bool saveToDisk) {
    auto& store = engine::DevicePreferences();
    if constexpr (std::is_same_v<T, int>) {
        store.SetInt(_settingName, m_value);
    } else if constexpr (std::is_same_v<T, float>) {
        store.SetFloat(_settingName, m_value);
    } else if constexpr (std::is_same_v<T, bool>) {
        store.SetInt(_settingName, m_value ? 1 : 0);
    } else {
        store.SetString(_settingName, m_value);
    }
    // Without the flush the value has reached the store object but not yet the disk; SaveSettings
    // uses this to flush once after its loop.
    if (saveToDisk) {
        store.Flush();
    }
}

template <class T>
void GameSettings::Property<T>::ResetSetting() {
    // Deleting the key, rather than storing the default, makes the next launch take whatever
    // default applies then. Writing this to disk is left to the caller.
    engine::DevicePreferences().DeleteKey(_settingName);
    m_value = _defaultValue;
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here. A new stored type needs a line here as well as a place in the
// static_assert.
template class GameSettings::Property<int>;
template class GameSettings::Property<float>;
template class GameSettings::Property<bool>;
template class GameSettings::Property<std::string>;

GameSettings::WriteGroup::WriteGroup() : group_(engine::DevicePreferences()) {}

GameSettings::GameSettings() : m_language("GameSettings#language", DefaultLanguage()) {
    // Must be filled before LoadSettings. A property left out would be skipped by load, save and
    // reset, and its m_value would start as an empty T instead of its default: m_pickedCarId would
    // be 0, not 1.
    _allValues = {&m_sessionCount,
                  &m_gamesCount,
                  &m_upgradeGameIndex,
                  &m_registeredUnixTime,
                  &m_speedUpgradesCount,
                  &m_nitroUpgradesCount,
                  &m_engineUpgradesCount,
                  &m_pickedCarId,
                  &_openedCars,
                  &m_unit,
                  &m_goldCount,
                  &m_timeRecord,
                  &_soundEnabled,
                  &_musicEnabled,
                  &m_language,
                  &m_transmissionUpRarities};
    LoadSettings();
    // Zero, the default, stands for a time that has not been set yet.
    if (m_registeredUnixTime.m_value == 0) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
        // Clamped in the wider type before the cast, so a clock set before 1970 gives 0 and one
        // beyond the int range gives INT_MAX.
        m_registeredUnixTime.m_value = static_cast<int>(std::clamp<decltype(seconds)>(seconds, 0, INT_MAX));
    }
    // Comes after loading, since it builds on the stored count; at INT_MAX the count stays there
    // instead of wrapping.
    m_sessionCount.SetAndSave(int_math::SaturatingAdd(m_sessionCount.m_value, 1));
}

void GameSettings::m_soundEnabled(bool value) {
    if (value == _soundEnabled.m_value) {
        return;
    }
    // Stored before the message, so a listener that asks m_soundEnabled() already gets the new
    // value.
    _soundEnabled.SetAndSave(value);
    m_onSoundEnabledSwitch.Say(value);
}

void GameSettings::m_musicEnabled(bool value) {
    if (value == _musicEnabled.m_value) {
        return;
    }
    _musicEnabled.SetAndSave(value);
    m_onMusicEnabledSwitch.Say(value);
}

void GameSettings::LoadSettings() {
    for (IProperty* property : _allValues) {
        property->LoadSetting();
    }
    // Parses the text of _openedCars, so it has to wait until the loop has loaded it.
    LoadOpenedCars();
}

void GameSettings::SaveSettings() {
    WriteGroup group;
    for (IProperty* property : _allValues) {
        property->SaveSetting(false);
    }
    SaveOpenedCars(false);
    engine::DevicePreferences().Flush();
}

void GameSettings::ResetSettings() {
    WriteGroup group;
    for (IProperty* property : _allValues) {
        property->ResetSetting();
    }
    // The text is back to its default "1", so the list becomes just car 1. This precedes the
    // message so that listeners don't see the old cars.
    LoadOpenedCars();
    m_onSettingsReset.Say();
    engine::DevicePreferences().Flush();
}

int GameSettings::m_failedSaveCount() const {
    return engine::DevicePreferences().failedFlushCount();
}

bool GameSettings::IsCarOpened(int id) const {
    return std::find(_openedCarsSet.begin(), _openedCarsSet.end(), id) != _openedCarsSet.end();
}

void GameSettings::OpenCar(int id) {
    _openedCarsSet.push_back(id);
    SaveOpenedCars(true);
}

void GameSettings::OpenCars(const std::vector<int>& carsId) {
    // OpenCar saves on each call; the group merges those saves into one commit, so the cars are
    // kept together or not at all.
    WriteGroup group;
    for (int id : carsId) {
        // OpenCar extends the list at once, so an id repeated within carsId is caught too: {2, 2}
        // adds car 2 once.
        if (!IsCarOpened(id)) {
            OpenCar(id);
        }
    }
    SaveOpenedCars(true);
}

std::vector<int> GameSettings::GetOpenedCarsId() const {
    const auto pieces = SplitKeepEmpty(_openedCars.m_value, ';');
    std::vector<int> ids;
    ids.reserve(pieces.size());
    for (std::string_view piece : pieces) {
        // Keeps one result per piece, so "1;x;3" gives 1, 0, 3, while LoadOpenedCars skips the bad
        // piece and gives 1, 3.
        ids.push_back(TryParseInt32(piece).value_or(0));
    }
    return ids;
}

void GameSettings::SaveOpenedCars(bool saveToDisk) {
    std::string text;
    for (std::size_t i = 0; i < _openedCarsSet.size(); ++i) {
        if (i > 0) {
            text += ';';
        }
        text += std::to_string(_openedCarsSet[i]);
    }
    // The ids 1, 4 and 7 become "1;4;7". The text in memory is updated even when nothing is to be
    // saved, which keeps it equal to the list.
    _openedCars.m_value = std::move(text);
    if (saveToDisk) {
        _openedCars.SaveSetting(true);
    }
}

void GameSettings::LoadOpenedCars() {
    // The list is rebuilt from the text alone, so ids from before a load or reset don't linger.
    _openedCarsSet.clear();
    for (std::string_view piece : SplitKeepEmpty(_openedCars.m_value, ';')) {
        if (const auto id = TryParseInt32(piece)) {
            _openedCarsSet.push_back(*id);
        }
    }
}

}  // namespace game
