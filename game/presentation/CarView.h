#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/random/RandomStream.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/Message.h"
#include "game/presentation/CarViewRules.h"
#include "game/race/DragRaceManager.h"
#include "game/race/TransmissionUpRarity.h"

namespace engine {
class Animator;
class AudioSource;
struct Material;
}  // namespace engine

namespace game {

class CarEngine;
class CarInfo;

// The presentation component on every car template: drives the animation controllers under
// m_graphics and the car's sounds from its CarEngine and the race state. One template serves two uses.
//
// In the race the race manager calls CreateDragCar, then SetCarViews with the neighbours on the next
// (left) and previous (right) spawn points. From then on:
//   - every shift sets "SwitchQuality" (the grade's number) and "SwitchBlend" (number × 0.25) and
//     triggers "Start" for the launch into gear 1, "SwitchGear" for every later shift;
//   - every frame while the race runs, "IsNitro" follows the engine's nitro;
//   - while Racing, an overtake between this car and a neighbour (the z gap changing sign from one
//     frame to the next; the race runs towards −z) triggers "Overtaking" with "OvertakingBlend" 0 (passed the
//     left neighbour), 0.5 (passed the right one) or 1 (was passed); after creation and after each
//     overtake none is animated for 7 seconds, the gaps being followed meanwhile;
//   - once the race has begun, the engine loop's pitch follows the gear and the rev value
//     (car_view::EngineLoopPitch), whether or not the car's sounds are on.
// With its sounds on (CreateDragCar) the car also plays: the engine loop from Starting (faded in over
// a second from its creation) until GameOver, faded to m_engineLoopFadeVolumeScale of its volume over
// m_engineLoopFadeTime once the top gear is in; the launch sound at "GO"; the shift sound, or the bad
// one for a Bad shift; the nitro burst and loop while nitro burns (the loop fading out over
// m_nitroLoopFadeTime); and the red-zone loop while the engine is past its best shift point with a
// higher gear left. An opponent is heard positionally and only through its engine loop, red zone and
// nitro. Unset sources are skipped.
// In the garage the carousel calls CreateGarageCar: the car loses its engine and its dust and nitro
// effects, triggers "SwitchAnim" every m_delayToSwitchAnimMin … Max seconds (drawn from the car's own
// presentation stream), and plays its idle sound at 1 − its distance from the carousel centre / the
// carousel's step, silent from one step away.
//
// A template without m_graphics or without an active Animator under it logs "m_graphics == null" or
// "No Animator in children" and goes on unanimated. A parameter a controller lacks is skipped by it.
class CarView : public engine::Component {
public:
    using OvertakeType = car_view::OvertakeType;

    static constexpr float kOvertakingDelay = 7.0f;
    // The parameter ids, computed once from the names the controllers carry.
    static const int SwitchAnimId;
    static const int IsNitroId;
    static const int OvertakingId;
    static const int OvertakingBlendId;
    static const int StartId;
    static const int SwitchGearId;
    static const int SwitchQualityId;
    static const int SwitchBlendId;

    // --- designer-set ---
    float m_delayToSwitchAnimMin = 2.0f;
    float m_delayToSwitchAnimMax = 4.0f;
    engine::Ref<engine::AudioSource> m_audioSourceIdle;
    engine::Ref<engine::AudioSource> m_audioSourceRaceStart;
    engine::Ref<engine::AudioSource> m_audioSource;  // the engine loop
    engine::Ref<engine::AudioSource> m_audioSourceEngineLoopRedZone;
    engine::Ref<engine::AudioSource> m_audioSourceSwitchGear;
    engine::Ref<engine::AudioSource> m_audioSourceSwitchGearBad;
    engine::Ref<engine::AudioSource> m_audioSourceNitroStart;
    engine::Ref<engine::AudioSource> m_audioSourceNitroLoop;
    std::shared_ptr<engine::Material> m_closeMaterial;
    float m_engineLoopFadeTime = 3.0f;
    float m_engineLoopFadeVolumeScale = 0.3f;
    float m_nitroLoopFadeTime = 0.5f;
    float m_addPitchByGear = 0.6f;
    float m_loopEnginePitchMin = 0.6f;
    float m_loopEnginePitchMinStart = 2.1f;
    float m_loopEnginePitchMax = 3.0f;
    engine::Ref<engine::SceneObject> m_graphics;

    void Inject(engine::di::Container& container) override;

    // Sounds only for the player's car and the two lanes just before it; isEnemyCar makes the
    // sounds positional and silences an opponent's shift, idle and launch sounds.
    void CreateDragCar(bool soundsEnabled, float soundsVolumeScale, bool isEnemyCar);
    // The views on the next (left) and the previous (right) spawn point; either may be null.
    void SetCarViews(CarView* leftCarView, CarView* rightCarView);
    void CreateGarageCar(engine::Vector3 centerPosition, float positionStep);
    // Scales every sound source on the car and below it, inactive ones too, by soundsVolumeScale
    // (limited to 0 ... 1), positional (is3d) or flat. The volumes the car returns to later (the
    // engine loop's fade-in, the nitro sources' designed volumes) are scaled with them.
    void ScaleSoundsVolume(float soundsVolumeScale, bool is3d);
    // Every material of every renderer on obj and its descendants becomes m_closeMaterial.
    void SetAllMaterialsLocked(engine::SceneObject& obj);

    void SetAnimatorsBool(int paramId, bool val);
    void SetAnimatorsInt(int paramId, int val);
    void SetAnimatorsFloat(int paramId, float val);
    void SetAnimatorsTrigger(int paramId);

    void OnTransmissionUp(std::int32_t transmission, TransmissionUpRarity transmissionUpRarity,
                          float transmissionValue);
    void OnStartNitro();
    void OnContinueNitro() {}
    void OnEndNitro();
    void OnRaceStateChange(DragRaceManager::RaceState oldState, DragRaceManager::RaceState newState);

    // Fades, each stepping once a frame until done (see car_view::FadeStep).
    engine::Routine FadeInAudio(engine::Ref<engine::AudioSource> audioSource, float targetVolume,
                                float fadeDuration);
    engine::Routine FadeOutAudio(engine::Ref<engine::AudioSource> audioSource, float fadeDuration,
                                 bool autoStop);
    engine::Routine FadeSoundVolume(engine::Ref<engine::AudioSource> audioSource, float fadeEngineLoopCoef,
                                    float fadeEngineLoopTime);
    engine::Routine UpdateGarageSoundsVolume(engine::Vector3 centerPosition, float positionStep);

    bool m_soundsEnabled() const { return _soundsEnabled; }
    // The volume scale the race applied, limited to 0...1 (1 when left unscaled).
    float m_soundsVolumeScale() const { return _soundsVolumeScale; }
    bool m_isEnemyCar() const { return _isEnemyCar; }
    bool m_inMenu() const { return _inMenu; }
    CarView* m_leftCarView() const { return _leftCarView.get(); }
    CarView* m_rightCarView() const { return _rightCarView.get(); }
    const std::vector<engine::Ref<engine::Animator>>& m_animators() const { return _animators; }
    float m_overtakingDelay() const { return _overtakingDelay; }
    float m_delayToSwitchAnim() const { return _delayToSwitchAnim; }
    // The engine loop's pitch as last computed (1 before the race begins).
    float m_enginePitch() const { return _enginePitch; }
    car_view::PitchSettings m_pitchSettings() const;

protected:
    void Awake() override;
    void Update() override;

private:
    void UpdateRace();
    void UpdateGarage();
    void CheckOvertakes();
    float DrawSwitchDelay();
    void UpdateRedZone(const CarEngine& carEngine);
    static void Play(const engine::Ref<engine::AudioSource>& source);
    static void Stop(const engine::Ref<engine::AudioSource>& source);

    engine::Ref<DragRaceManager> _dragRaceManager;
    CarInfo* _carInfo = nullptr;
    engine::Ref<CarEngine> _carEngine;
    bool _inMenu = false;
    float _delayToSwitchAnim = -1.0f;
    engine::Transform* _transform = nullptr;
    engine::Ref<CarView> _leftCarView;
    engine::Ref<CarView> _rightCarView;
    engine::Ref<engine::SceneObject> _leftCarTransform;
    engine::Ref<engine::SceneObject> _rightCarTransform;
    std::vector<engine::Ref<engine::Animator>> _animators;
    float _oldLeftOffset = 0.0f;
    float _oldRightOffset = 0.0f;
    float _overtakingDelay = kOvertakingDelay;
    bool _soundsEnabled = false;
    float _soundsVolumeScale = 1.0f;
    bool _isEnemyCar = false;
    float _enginePitch = 1.0f;
    float _initialEngineLoopVolume = 1.0f;
    float _nitroStartVolume = 1.0f;
    float _nitroLoopVolume = 1.0f;
    engine::RoutineHandle _engineLoopFadeIn;
    engine::RoutineHandle _nitroStartFade;
    bool _nitroStartFadeRecorded = false;
    engine::RoutineHandle _nitroLoopFade;
    bool _nitroLoopFadeRecorded = false;
    engine::RandomStream _random;
    Subscription _onTransmissionUp;
    Subscription _onStartNitro;
    Subscription _onContinueNitro;
    Subscription _onEndNitro;
    Subscription _onRaceStateChange;
};

}  // namespace game
