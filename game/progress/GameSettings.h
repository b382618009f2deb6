#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/PreferenceStore.h"
#include "game/core/Message.h"
#include "game/core/Singleton.h"

namespace game {

// Everything the game remembers between launches, each value under its own key of the device's
// preference store. One instance per process, created on first use; creating it loads every key and
// counts the launch.
//
// A stored value of another type than its property's is converted where nothing is lost (the text
// "5000" or the real 5000.0 for an int); one that does not convert (a word, a fraction, an integer
// beyond 32 bits) is kept under "<key>#unreadable" with an error in the log, and the property takes its
// default.
class GameSettings : public Singleton<GameSettings> {
public:
    // One game operation saved as one: every SetAndSave (and every other save) while a group lives
    // reaches the disk in a single commit when the outermost group ends, so a killed game keeps all
    // of it or none. Nested groups join the outer one; a failed commit keeps everything pending for
    // the next flush.
    class WriteGroup {
    public:
        WriteGroup();

    private:
        engine::PreferenceStore::WriteGroup group_;
    };

    class IProperty {
    public:
        virtual ~IProperty() = default;
        virtual std::string GetName() const = 0;
        virtual void LoadSetting() = 0;
        virtual void SaveSetting(bool saveToDisk) = 0;
        virtual void ResetSetting() = 0;
    };

    // One stored value. `m_value` is the truth during a run; SetAndSave writes it through.
    template <class T>
    class Property final : public IProperty {
        static_assert(std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, bool> ||
                          std::is_same_v<T, std::string>,
                      "the store keeps integers, floats, bools (as integers) and strings");

    public:
        Property(std::string settingName, T defaultValue)
            : _settingName(std::move(settingName)), _defaultValue(std::move(defaultValue)) {}

        std::string GetName() const override { return _settingName; }
        void LoadSetting() override;
        void SaveSetting(bool saveToDisk) override;
        void ResetSetting() override;
        void SetAndSave(T value) {
            m_value = std::move(value);
            SaveSetting(true);
        }

        T m_value{};

    private:
        std::string _settingName;
        T _defaultValue;
    };

    GameSettings();

    Property<int> m_sessionCount{"GameSettings#sessionCount", 0};
    Property<int> m_gamesCount{"GameSettings#gamesCount", 0};
    Property<int> m_upgradeGameIndex{"GameSettings#upgradeGameIndex", 0};
    Property<int> m_registeredUnixTime{"GameSettings#registeredUnixTime", 0};
    Property<int> m_speedUpgradesCount{"GameSettings#accelerationUpgradesCount", 0};
    Property<int> m_nitroUpgradesCount{"GameSettings#nitroUpgradesCount", 0};
    Property<int> m_engineUpgradesCount{"GameSettings#engineUpgradesCount", 0};
    Property<int> m_pickedCarId{"GameSettings#pickedCarId", 1};

private:
    Property<std::string> _openedCars{"GameSettings#opened_cars", "1"};
    std::vector<int> _openedCarsSet;

public:
    Property<bool> m_unit{"GameSettings#unit", true};  // true: kilometres per hour
    Property<int> m_goldCount{"GameSettings#goldCount", 0};
    Property<float> m_timeRecord{"GameSettings#timeRecord", 0.0f};

private:
    Property<bool> _soundEnabled{"GameSettings#soundEnabled", true};
    Property<bool> _musicEnabled{"GameSettings#musicEnabled", true};

public:
    Property<std::string> m_language;
    Property<std::string> m_transmissionUpRarities{"GameSettings#transmissionUpRarities", ""};

    Message<bool> m_onSoundEnabledSwitch;
    Message<bool> m_onMusicEnabledSwitch;
    // Said by ResetSettings once every value is back to its default, inside the reset's write group:
    // the services that keep a stored value in memory (gold, levels, the learned shift table) take
    // the defaults too, so nothing stale is saved over the fresh profile.
    Message<> m_onSettingsReset;
    // Said by the game host when a save failed (the store keeps the values and retries at the next
    // save), with the number of failed saves so far: the player should hear that progress is at risk.
    Message<int> m_onSaveFailed;
    // Saves of the device store that failed since it opened.
    int m_failedSaveCount() const;

    bool m_soundEnabled() const { return _soundEnabled.m_value; }
    void m_soundEnabled(bool value);
    bool m_musicEnabled() const { return _musicEnabled.m_value; }
    void m_musicEnabled(bool value);
    // The first race after installation, or after a profile reset, is the tutorial.
    bool m_tutorialCompleted() const { return m_gamesCount.m_value > 0; }

    void LoadSettings();
    void SaveSettings();
    void ResetSettings();

    bool IsCarOpened(int id) const;
    void OpenCar(int id);
    void OpenCars(const std::vector<int>& carsId);
    // One element per stored piece; a piece that is not a number reads as 0.
    std::vector<int> GetOpenedCarsId() const;
    void SaveOpenedCars(bool saveToDisk);
    void LoadOpenedCars();

private:
    std::vector<IProperty*> _allValues;
};

}  // namespace game
