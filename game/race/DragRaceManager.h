#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/EnumStateMachine.h"
#include "game/core/Message.h"
#include "game/race/Track.h"

namespace engine {
class AudioClip;
class Camera;
class AudioSource;
class VirtualCamera;
class RemoteConfig;
class Renderer;
class Texture;
}  // namespace engine

namespace game {

class AllCars;
class CarEngine;
class CarInfo;
class DragRaceInfo;
class GameOverView;
class HUDView;
class Player;
class RaceCarInfo;
class TransmissionUpProbability;
struct CarAIConfig;

// Runs one drag race, from the start button to the result screen: spawns the player's car and
// random opponents on the lanes, gives both sides their engine parameters (the opponents scaled down
// by the difficulty curve), runs the rev-then-countdown start, times the finishers and, a delay after
// the player's finish, completes the results, saves the record, counts the game, computes the reward
// and fills the game-over screen. One per race scene; every race reloads the scene.
class DragRaceManager : public engine::Component {
public:
    enum class RaceState : std::int32_t {
        None = 0,
        Starting = 1,
        Racing = 2,
        PlayerFinished = 3,
        GameOver = 4
    };
    enum class CountdownState : std::int32_t { Waiting = 0, Started = 1 };

    // Every race manager announces itself here when it is created; lives for the whole process.
    static inline Message<DragRaceManager*> ON_CREATE;

    // --- designer-set ---
    engine::Ref<HUDView> m_hudView;
    engine::Ref<Track> m_track_;
    engine::Ref<GameOverView> m_gameOverView;
    float m_gameOverDelay = 2.0f;
    engine::Ref<engine::SceneObject> m_carsContainer_;
    engine::Ref<engine::SceneObject> m_cameraTargetMain;
    engine::Ref<engine::SceneObject> m_cameraTargetOther;
    // The garage screen and the two virtual cameras; the race's start switches from the garage camera to
    // the race camera by switching their objects off and on (the camera brain follows the live one).
    engine::Ref<engine::Component> m_garageMenuView;
    engine::Ref<engine::VirtualCamera> m_garageCamera;
    engine::Ref<engine::VirtualCamera> m_raceCamera;
    // The rendering camera that takes the finish picture; none in a race without a renderer.
    engine::Ref<engine::Camera> m_mainCamera;
    float m_near1CarSoundsVolume = 0.5f;  // the opponent two lanes below the player's
    float m_near2CarSoundsVolume = 0.2f;  // the opponent one lane below the player's
    std::string m_carsLayerName;
    std::uint32_t m_screenshotLayerMask = 0;
    // The main camera's size in pixels, which the finish picture is sized from when there is no
    // camera drawing on a screen to measure.
    std::int32_t m_mainCameraPixelWidth = 0;
    std::int32_t m_mainCameraPixelHeight = 0;
    // Plays the countdown's sounds (none: the countdown is silent).
    engine::Ref<engine::AudioSource> m_startCounterSound;
    // The sounds of "3", "2", "1" and "GO"; on creation each is swapped for its replacement file, if any.
    std::shared_ptr<const engine::AudioClip> m_startCounterSound3;
    std::shared_ptr<const engine::AudioClip> m_startCounterSound2;
    std::shared_ptr<const engine::AudioClip> m_startCounterSound1;
    std::shared_ptr<const engine::AudioClip> m_startCounterSound0;

    // --- state ---
    EnumStateMachine<RaceState> m_raceState{RaceState::None};
    EnumStateMachine<CountdownState> m_countdownState{CountdownState::Waiting};
    // A car entered the finishing order (crossing the line, or filled in at game over).
    Message<RaceCarInfo*> m_onCarFinished;
    // A centre text was sent to the HUD.
    Message<const std::string&, engine::Color> m_onHudText;

    void Inject(engine::di::Container& container) override;

    void StartRace();
    void OnFinishTrigger(CarEngine& car);
    void OnSlowMotionTrigger(CarEngine& car);
    void ShowHudText(const std::string& text, engine::Color textColor);
    void ShowHudText(const std::string& text) { ShowHudText(text, engine::Color::white()); }
    // 0 before "GO", then game seconds since "GO".
    float GetRaceTime() const;

    const std::vector<RaceCarInfo*>& m_raceCars() const { return _raceCars; }
    const std::vector<RaceCarInfo*>& m_finishedCars() const { return _finishedCars; }
    engine::SceneObject* m_playerCar() const { return m_playerCar_.get(); }
    engine::SceneObject* m_carsContainer() const { return m_carsContainer_.get(); }
    Track* m_track() const { return m_track_.get(); }
    // The player's place and reward, set at game over (0 before).
    std::int32_t m_playerPlace() const { return _playerPlace; }
    std::int32_t m_reward() const { return _reward; }
    // The finish picture's size in pixels (0 x 0 until the player finishes).
    std::int32_t m_finishScreenShotWidth() const { return _finishScreenShotWidth; }
    std::int32_t m_finishScreenShotHeight() const { return _finishScreenShotHeight; }
    // The finish picture itself, from the player's finish on; null in a race without a renderer.
    const std::shared_ptr<engine::Texture>& m_finishScreenShot() const { return _finishScreenShot; }
    bool m_isSlowmotion() const { return _isSlowmotion; }

    // Whether a lane's car plays sounds, and their volume scale: only the player's lane and the two
    // lanes below it play, those two at the designer's volumes.
    struct LaneSounds {
        bool enabled;
        float volumeScale;
    };
    static LaneSounds GetLaneSounds(std::int32_t lane, std::int32_t playerLane, float near1CarSoundsVolume,
                                    float near2CarSoundsVolume);

    // Resets the difficulty clock: every level bought restarts the curves at 0 races. Each manager
    // follows the levels with a callback of its own, so a manager that ends never ends another's.
    void OnLevelChanged(std::int32_t level);

protected:
    void Awake() override;
    void Update() override;

private:
    void CreateCars();
    engine::SceneObject* InstantiateRandomCarAtPositionAndRotation(std::int32_t indexPos,
                                                                   engine::Vector3 position,
                                                                   engine::Quaternion rotation,
                                                                   std::vector<std::int32_t>& listOfId);
    void SetEnableForEveryone(bool enable);
    engine::Routine RaceStartRoutine();
    engine::Routine RaceStartCounter();
    void PlayStartCounterSound(const std::shared_ptr<const engine::AudioClip>& clip);
    RaceCarInfo* GetCarInfoByEngine(const CarEngine& car) const;
    float PlayerZ() const;
    void KeepScreenShot();
    void GameOver();
    void SaveRecord();
    void GenerateFakeData();
    void AttachCameraTarget(engine::SceneObject* target, engine::SceneObject& car);
    std::int32_t FirstPlaceAward() const;
    float LevelRewardMultiplier() const;

    engine::di::Container* _container = nullptr;
    const DragRaceInfo* _dragRaceInfo = nullptr;
    const CarAIConfig* _carAIConfig = nullptr;
    CarInfo* _carInfo = nullptr;
    // Level purchases, followed from Awake until this manager ends.
    Subscription _onLevelChanged;
    const AllCars* _allCars = nullptr;
    TransmissionUpProbability* _transmissionUpProbability = nullptr;
    // Optional: without a bound remote config the reward uses the built-in defaults.
    const engine::RemoteConfig* _remoteConfig = nullptr;
    // Optional: without a player nothing is paid (tests of the race alone).
    Player* _player = nullptr;
    // Optional: a front end that draws binds its renderer; headless races only size the finish picture.
    engine::Renderer* _renderer = nullptr;

    std::vector<RaceCarInfo*> _raceCars;
    engine::Ref<engine::SceneObject> m_playerCar_;
    RaceCarInfo* _playerRaceInfo = nullptr;
    std::vector<RaceCarInfo*> _finishedCars;
    double _raceStartTime = 0.0;  // game time of "GO"; double keeps long runs exact
    float _gameOverDelay = 0.0f;
    bool _isSlowmotion = false;
    std::int32_t _finishScreenShotWidth = 0;
    std::int32_t _finishScreenShotHeight = 0;
    std::shared_ptr<engine::Texture> _finishScreenShot;
    std::int32_t _playerPlace = 0;
    std::int32_t _reward = 0;
};

}  // namespace game
