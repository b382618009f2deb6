#include "game/progress/GameSettings.h"

#include <algorithm>
#include <chrono>

#include "engine/prefs/DevicePreferences.h"
#include "engine/services/SystemLanguage.h"
#include "game/progress/IntText.h"

namespace game {

namespace {

std::string DefaultLanguage() {
    return engine::SystemLanguage() == engine::Language::Russian ? "Russian" : "English";
}

}  // namespace

template <class T>
void GameSettings::Property<T>::LoadSetting() {
    auto& store = engine::DevicePreferences();
    if constexpr (std::is_same_v<T, int>) {
        m_value = store.GetInt(_settingName, _defaultValue);
    } else if constexpr (std::is_same_v<T, float>) {
        m_value = store.GetFloat(_settingName, _defaultValue);
    } else if constexpr (std::is_same_v<T, bool>) {
        m_value = store.GetInt(_settingName, _defaultValue ? 1 : 0) != 0;
    } else {
        m_value = store.GetString(_settingName, _defaultValue);
    }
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
    if (saveToDisk) {
        store.Flush();
    }
}

template <class T>
void GameSettings::Property<T>::ResetSetting() {
    engine::DevicePreferences().DeleteKey(_settingName);
    m_value = _defaultValue;
}

template class GameSettings::Property<int>;
template class GameSettings::Property<float>;
template class GameSettings::Property<bool>;
template class GameSettings::Property<std::string>;

GameSettings::GameSettings() : m_language("GameSettings#language", DefaultLanguage()) {
    _allValues = {&m_sessionCount,       &m_gamesCount,          &m_upgradeGameIndex,    &m_registeredUnixTime,
                  &m_speedUpgradesCount, &m_nitroUpgradesCount,  &m_engineUpgradesCount, &m_pickedCarId,
                  &_openedCars,          &m_unit,                &m_goldCount,           &m_timeRecord,
                  &_soundEnabled,        &_musicEnabled,         &m_language,            &m_transmissionUpRarities};
    LoadSettings();
    if (m_registeredUnixTime.m_value == 0) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        m_registeredUnixTime.m_value = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    }
    m_sessionCount.SetAndSave(m_sessionCount.m_value + 1);
}

void GameSettings::m_soundEnabled(bool value) {
    if (value == _soundEnabled.m_value) {
        return;
    }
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
    LoadOpenedCars();
}

void GameSettings::SaveSettings() {
    for (IProperty* property : _allValues) {
        property->SaveSetting(false);
    }
    SaveOpenedCars(false);
    engine::DevicePreferences().Flush();
}

void GameSettings::ResetSettings() {
    for (IProperty* property : _allValues) {
        property->ResetSetting();
    }
    LoadOpenedCars();
    engine::DevicePreferences().Flush();
}

bool GameSettings::IsCarOpened(int id) const {
    return std::find(_openedCarsSet.begin(), _openedCarsSet.end(), id) != _openedCarsSet.end();
}

void GameSettings::OpenCar(int id) {
    _openedCarsSet.push_back(id);
    SaveOpenedCars(true);
}

void GameSettings::OpenCars(const std::vector<int>& carsId) {
    for (int id : carsId) {
        if (!IsCarOpened(id)) {
            OpenCar(id);
        }
    }
    SaveOpenedCars(true);
}

std::vector<int> GameSettings::GetOpenedCarsId() const {
    std::vector<int> ids;
    for (std::string_view piece : SplitKeepEmpty(_openedCars.m_value, ';')) {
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
    _openedCars.m_value = std::move(text);
    if (saveToDisk) {
        _openedCars.SaveSetting(true);
    }
}

void GameSettings::LoadOpenedCars() {
    _openedCarsSet.clear();
    for (std::string_view piece : SplitKeepEmpty(_openedCars.m_value, ';')) {
        if (const auto id = TryParseInt32(piece)) {
            _openedCarsSet.push_back(*id);
        }
    }
}

}  // namespace game
