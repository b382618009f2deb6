/*
 * Plays a car's sounds and feeds its animators, in a race or in the garage. Awake records the
 * designer-set volumes and subscribes to the engine; then either CreateDragCar follows the race
 * state, or CreateGarageCar removes the engine and switches Update to the garage branch. Event
 * handlers start sounds and set triggers, while Update handles what changes continuously: pitch,
 * red zone, overtakes and the garage animation. Volume changes over time run as routines that look
 * their source up again after each wait, as it may be gone by then.
 */
#include "game/presentation/CarView.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/di/Container.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Log.h"
#include "game/presentation/CarEffectsMaster.h"
#include "game/progress/CarInfo.h"
#include "game/race/CarEngine.h"
#include "game/util/SceneObjectExtension.h"

namespace game {

const int CarView::SwitchAnimId = engine::AnimatorHash("SwitchAnim");
const int CarView::IsNitroId = engine::AnimatorHash("IsNitro");
const int CarView::OvertakingId = engine::AnimatorHash("Overtaking");
const int CarView::OvertakingBlendId = engine::AnimatorHash("OvertakingBlend");
const int CarView::StartId = engine::AnimatorHash("Start");
const int CarView::SwitchGearId = engine::AnimatorHash("SwitchGear");
const int CarView::SwitchQualityId = engine::AnimatorHash("SwitchQuality");
const int CarView::SwitchBlendId = engine::AnimatorHash("SwitchBlend");

using RaceState = DragRaceManager::RaceState;

void CarView::Inject(engine::di::Container& container) {
    // Without a manager the state is taken as None in UpdateRace, and CreateDragCar subscribes to
    // nothing.
    _dragRaceManager = container.TryResolve<DragRaceManager>();
    _carInfo = container.TryResolve<CarInfo>();
}

void CarView::Awake() {
    _transform = &transform();
    if (engine::AudioSource* loop = m_audioSource.get()) {
        // The volume must be read before it is zeroed: it is the target of the fade-in and, later,
        // of the one ScaleSoundsVolume restarts.
        _initialEngineLoopVolume = loop->volume();
        loop->volume(0.0f);
        _engineLoopFadeIn = StartRoutine(FadeInAudio(m_audioSource, _initialEngineLoopVolume, 1.0f));
    }
    _random = engine::RandomStream::ForRun(engine::StreamPathOf(transform()));
    _carEngine = GetComponent<CarEngine>();
    if (CarEngine* carEngine = _carEngine.get()) {
        _onTransmissionUp = carEngine->m_onTransmissionUp.SubscribeScoped({this, &CarView::OnTransmissionUp});
        _onStartNitro = carEngine->m_onStartNitro.SubscribeScoped({this, &CarView::OnStartNitro});
        _onContinueNitro = carEngine->m_onContinueNitro.SubscribeScoped({this, &CarView::OnContinueNitro});
        _onEndNitro = carEngine->m_onEndNitro.SubscribeScoped({this, &CarView::OnEndNitro});
    }
    const engine::SceneObject* graphics = m_graphics.get();
    Log::AssertIfTrue(graphics == nullptr, "m_graphics == null", &gameObject());
    if (graphics != nullptr) {
        // The car is often woken while its tree is being activated: ask the objects, not the hierarchy flags.
        for (engine::Animator* animator :
             SceneObjectExtension::GetComponentsInActiveChildren<engine::Animator>(*graphics)) {
            _animators.emplace_back(animator);
        }
    }
    Log::AssertIfTrue(graphics != nullptr && _animators.empty(), "No Animator in children", &gameObject());
    _overtakingDelay = kOvertakingDelay;
    if (const engine::AudioSource* burst = m_audioSourceNitroStart.get()) {
        // Recorded here because the nitro fades lower the sources' own volumes; OnStartNitro goes
        // back to these values.
        _nitroStartVolume = burst->volume();
    }
    if (const engine::AudioSource* loop = m_audioSourceNitroLoop.get()) {
        _nitroLoopVolume = loop->volume();
    }
}

void CarView::Play(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) {
        s->Play();
    }
}

void CarView::Stop(const engine::Ref<engine::AudioSource>& source) {
    if (engine::AudioSource* s = source.get()) {
        s->Stop();
    }
}

void CarView::CreateDragCar(bool soundsEnabled, float soundsVolumeScale, bool isEnemyCar) {
    _soundsEnabled = soundsEnabled;
    _isEnemyCar = isEnemyCar;
    DragRaceManager* manager = _dragRaceManager.get();
    if (manager != nullptr) {
        _onRaceStateChange =
            manager->m_raceState.m_onStateChange.SubscribeScoped({this, &CarView::OnRaceStateChange});
    }
    // A scale within 0.001 of 1 counts as unchanged and leaves the sources untouched.
    if (std::fabs(soundsVolumeScale - 1.0f) > 0.001f) {
        ScaleSoundsVolume(soundsVolumeScale, isEnemyCar);
    }
    // These four stay silent on an enemy car: the handlers still play them, but at volume 0. Its
    // engine loop and nitro sounds are not muted here.
    if (isEnemyCar && soundsEnabled) {
        for (const auto* source : {&m_audioSourceSwitchGear, &m_audioSourceSwitchGearBad, &m_audioSourceIdle,
                                   &m_audioSourceRaceStart}) {
            if (engine::AudioSource* s = source->get()) {
                s->volume(0.0f);
            }
        }
    }
    // The subscription reports only changes from now on, so a race that is already starting is
    // handled by a direct call; otherwise the engine loop would not be played.
    if (manager != nullptr && manager->m_raceState.m_curState() == RaceState::Starting) {
        OnRaceStateChange(RaceState::None, RaceState::Starting);
    }
}

void CarView::SetCarViews(CarView* leftCarView, CarView* rightCarView) {
    _leftCarView = leftCarView;
    _rightCarView = rightCarView;
    _leftCarTransform =
        leftCarView != nullptr ? leftCarView->gameObject().ref() : engine::Ref<engine::SceneObject>();
    _rightCarTransform =
        rightCarView != nullptr ? rightCarView->gameObject().ref() : engine::Ref<engine::SceneObject>();
    // The offsets are this car's z minus the neighbour's, positive when this car is ahead: z 10
    // against 12 gives -2. Storing them now gives CheckOvertakes a true starting point to compare
    // with.
    const float z = transform().position().z;
    if (const engine::SceneObject* left = _leftCarTransform.get()) {
        _oldLeftOffset = z - left->transform().position().z;
    }
    if (const engine::SceneObject* right = _rightCarTransform.get()) {
        _oldRightOffset = z - right->transform().position().z;
    }
}

void CarView::ScaleSoundsVolume(float soundsVolumeScale, bool is3d) {
    const float scale = std::clamp(soundsVolumeScale, 0.0f, 1.0f);
    _soundsVolumeScale = scale;
    for (engine::AudioSource* source : GetComponentsInChildren<engine::AudioSource>(true)) {
        // Multiplies the present volume, so calls add up: 0.5 applied twice leaves a quarter.
        source->volume(source->volume() * scale);
        source->spatialBlend(is3d ? engine::AudioSource::SpatialBlend::ThreeD
                                  : engine::AudioSource::SpatialBlend::TwoD);
    }
    // What the sources return to later is scaled too, or a fade-in or a nitro start would undo it.
    _nitroStartVolume *= scale;
    _nitroLoopVolume *= scale;
    _initialEngineLoopVolume *= scale;
    // A running fade holds its target by value and would still climb to the old one. With a
    // recorded volume of 0.8 and a scale of 0.5, the restarted fade ends at 0.4.
    if (_engineLoopFadeIn.IsRunning()) {
        StopRoutine(_engineLoopFadeIn);
        _engineLoopFadeIn = StartRoutine(FadeInAudio(m_audioSource, _initialEngineLoopVolume, 1.0f));
    }
}

void CarView::OnRaceStateChange(RaceState, RaceState newState) {
    if (!_soundsEnabled) {
        return;
    }
    switch (newState) {
        case RaceState::Starting:
            Play(m_audioSource);
            break;
        case RaceState::Racing:
            Play(m_audioSourceRaceStart);
            break;
        case RaceState::GameOver:
            Stop(m_audioSource);
            break;
        default:
            break;
    }
}

void CarView::OnTransmissionUp(std::int32_t transmission, TransmissionUpRarity transmissionUpRarity, float) {
    // The animators are served before the sound check, so a car with its sounds off still animates
    // its shifts.
    SetAnimatorsTrigger(transmission == 1 ? StartId : SwitchGearId);
    const int grade = static_cast<int>(transmissionUpRarity);
    SetAnimatorsInt(SwitchQualityId, grade);
    // Spreads the grades along the blend in quarter steps: a grade of 2 gives 0.5.
    SetAnimatorsFloat(SwitchBlendId, static_cast<float>(grade) * 0.25f);
    if (!_soundsEnabled) {
        return;
    }
    if (transmission == 1) {
        Play(m_audioSourceRaceStart);
    } else {
        Play(transmissionUpRarity == TransmissionUpRarity::Bad ? m_audioSourceSwitchGearBad
                                                               : m_audioSourceSwitchGear);
    }
    const CarEngine* carEngine = _carEngine.get();
    // True for the shift into the highest gear, as the count includes gear 0: with a count of 6
    // that is gear 5. The engine loop then fades to a fraction of its present volume.
    if (carEngine != nullptr && carEngine->m_transmissionCount() == transmission + 1 && m_audioSource) {
        StartRoutine(FadeSoundVolume(m_audioSource, m_engineLoopFadeVolumeScale, m_engineLoopFadeTime));
    }
}

void CarView::OnStartNitro() {
    if (!_soundsEnabled) {
        return;
    }
    if (engine::AudioSource* burst = m_audioSourceNitroStart.get()) {
        // A recorded fade-out is stopped first; if it were still running it would pull the
        // restored volume down again.
        if (_nitroStartFadeRecorded) {
            StopRoutine(_nitroStartFade);
            _nitroStartFadeRecorded = false;
        }
        burst->volume(_nitroStartVolume);
        // Stopping before playing makes the burst begin again from its start if it was still
        // sounding.
        burst->Stop();
        burst->Play();
    }
    if (engine::AudioSource* loop = m_audioSourceNitroLoop.get()) {
        if (_nitroLoopFadeRecorded) {
            StopRoutine(_nitroLoopFade);
            _nitroLoopFadeRecorded = false;
        }
        loop->volume(_nitroLoopVolume);
        loop->Play();
    }
}

void CarView::OnEndNitro() {
    if (!_soundsEnabled) {
        return;
    }
    // The flag allows one fade per nitro: it stays set after the fade has finished, until
    // OnStartNitro clears it, so a repeated end event starts no second one.
    if (m_audioSourceNitroStart && !_nitroStartFadeRecorded) {
        // The burst only fades out and is left unstopped, while the loop below is stopped after
        // its fade.
        _nitroStartFade = StartRoutine(FadeOutAudio(m_audioSourceNitroStart, 0.05f, false));
        _nitroStartFadeRecorded = true;
    }
    if (m_audioSourceNitroLoop && !_nitroLoopFadeRecorded) {
        _nitroLoopFade = StartRoutine(FadeOutAudio(m_audioSourceNitroLoop, m_nitroLoopFadeTime, true));
        _nitroLoopFadeRecorded = true;
    }
}

engine::Routine CarView::FadeInAudio(engine::Ref<engine::AudioSource> audioSource, float targetVolume,
                                     float fadeDuration) {
    const float target = std::clamp(targetVolume, 0.0f, 1.0f);
    if (fadeDuration < 0.001f) {
        if (engine::AudioSource* source = audioSource.get()) {
            source->volume(target);
        }
        co_return;
    }
    while (engine::AudioSource* source = audioSource.get()) {
        // Being within 0.001 counts as arrived; the exact target is then set and the routine ends.
        if (std::fabs(source->volume() - target) <= 0.001f) {
            source->volume(target);
            co_return;
        }
        source->volume(car_view::FadeStep(source->volume(), target, time().deltaTime(), fadeDuration));
        co_await engine::NextFrame{};
    }
}

engine::Routine CarView::FadeOutAudio(engine::Ref<engine::AudioSource> audioSource, float fadeDuration,
                                      bool autoStop) {
    engine::AudioSource* source = audioSource.get();
    if (source == nullptr) {
        co_return;
    }
    if (fadeDuration < 0.001f) {
        source->volume(0.0f);
        if (autoStop) {
            source->Stop();
        }
        co_return;
    }
    while ((source = audioSource.get()) != nullptr && source->volume() > 0.0f && source->isPlaying()) {
        // The rate is set for a full volume of 1, so a quieter source is done sooner: from 0.5
        // with a fadeDuration of 0.4 it takes about 0.2 seconds.
        source->volume(source->volume() - time().deltaTime() / fadeDuration);
        co_await engine::NextFrame{};
    }
    // The loop condition has just refreshed source and nothing has waited since, so the null check
    // still holds for the Stop.
    if (source != nullptr && autoStop) {
        source->Stop();
    }
}

engine::Routine CarView::FadeSoundVolume(engine::Ref<engine::AudioSource> audioSource,
                                         float fadeEngineLoopCoef, float fadeEngineLoopTime) {
    engine::AudioSource* source = audioSource.get();
    if (source == nullptr) {
        co_return;
    }
    const float start = source->volume();
    // The end is relative to the volume at the start of the fade: from 0.8 with a factor of 0.5 it
    // goes to 0.4, passing 0.6 at half time.
    const float end = start * fadeEngineLoopCoef;
    float t = 0.0f;
    // A fade time of zero or less skips the loop, and with it the division, and goes straight to
    // the end volume.
    while (t < fadeEngineLoopTime) {
        t += time().deltaTime();
        if ((source = audioSource.get()) == nullptr) {
            co_return;
        }
        source->volume(start + (end - start) * std::min(1.0f, t / fadeEngineLoopTime));
        co_await engine::NextFrame{};
    }
    if ((source = audioSource.get()) != nullptr) {
        source->volume(end);
    }
}

engine::Routine CarView::UpdateGarageSoundsVolume(engine::Vector3 centerPosition, float positionStep) {
    if (!m_audioSourceIdle) {
        co_return;
    }
    // A step this small is no usable distance scale for the volume, so the idle sound is stopped
    // instead.
    if (positionStep < 0.001f) {
        Stop(m_audioSourceIdle);
        co_return;
    }
    while (engine::AudioSource* idle = m_audioSourceIdle.get()) {
        const float volume =
            car_view::GarageIdleVolume(centerPosition.x - _transform->position().x, positionStep);
        // The idle sound is stopped once the car is too far from the centre to be heard, and
        // played again when the volume rises above 0. The isPlaying checks keep it from being
        // restarted every frame.
        if (volume <= 0.0f) {
            if (idle->isPlaying()) {
                idle->Stop();
            }
        } else {
            idle->volume(volume);
            if (!idle->isPlaying()) {
                idle->Play();
            }
        }
        co_await engine::NextFrame{};
    }
}

car_view::PitchSettings CarView::m_pitchSettings() const {
    return {m_addPitchByGear, m_loopEnginePitchMin, m_loopEnginePitchMinStart, m_loopEnginePitchMax};
}

void CarView::Update() {
    // CreateGarageCar sets this flag and nothing in these methods clears it, so a garage car stays
    // on the garage branch.
    if (_inMenu) {
        UpdateGarage();
    } else {
        UpdateRace();
    }
}

void CarView::UpdateRace() {
    const CarEngine* carEngine = _carEngine.get();
    if (carEngine == nullptr) {
        return;
    }
    const DragRaceManager* manager = _dragRaceManager.get();
    const RaceState state = manager != nullptr ? manager->m_raceState.m_curState() : RaceState::None;
    if (state == RaceState::Racing) {
        CheckOvertakes();
    }
    // Before a race state exists the pitch is left alone, but the nitro flag and the red zone
    // below are still updated.
    if (state != RaceState::None) {
        _enginePitch = car_view::EngineLoopPitch(m_pitchSettings(), carEngine->m_transmission(),
                                                 carEngine->m_transmissionValueLerped());
        if (engine::AudioSource* loop = m_audioSource.get()) {
            loop->pitch(_enginePitch);
        }
    }
    SetAnimatorsBool(IsNitroId, carEngine->m_isUsingNitro());
    if (_soundsEnabled) {
        UpdateRedZone(*carEngine);
    }
}

void CarView::UpdateRedZone(const CarEngine& carEngine) {
    engine::AudioSource* redZone = m_audioSourceEngineLoopRedZone.get();
    if (redZone == nullptr) {
        return;
    }
    // The highest gear is exempt, as there is no further shift to make: with a count of 6 the
    // warning can sound in gears 0 to 4.
    const bool overRevving = carEngine.GetTransmissionUpRarity() == TransmissionUpRarity::Bad &&
                             carEngine.m_transmission() < carEngine.m_transmissionCount() - 1;
    if (overRevving && !redZone->isPlaying()) {
        redZone->Play();
    } else if (!overRevving && redZone->isPlaying()) {
        redZone->Stop();
    }
}

void CarView::CheckOvertakes() {
    // One delay serves both sides, so a pass on either side holds back the next report on both.
    _overtakingDelay -= time().deltaTime();
    const float z = _transform->position().z;
    OvertakeType left = OvertakeType::None;
    OvertakeType right = OvertakeType::None;
    if (const engine::SceneObject* neighbour = _leftCarTransform.get()) {
        const float d = z - neighbour->transform().position().z;
        if (_overtakingDelay < 0.0f) {
            left = car_view::NeighbourTest(d, _oldLeftOffset);
            if (left != OvertakeType::None) {
                // Rewound before the right side is looked at, so the right-hand test below already
                // sees the new delay.
                _overtakingDelay = kOvertakingDelay;
            }
        }
        // Stored even while the delay runs. Otherwise a pass made during the delay would show up
        // as a change of sign later and be reported long after it happened.
        _oldLeftOffset = d;
    }
    if (const engine::SceneObject* neighbour = _rightCarTransform.get()) {
        const float d = z - neighbour->transform().position().z;
        if (_overtakingDelay < 0.0f) {
            right = car_view::NeighbourTest(d, _oldRightOffset);
            if (right != OvertakeType::None) {
                _overtakingDelay = kOvertakingDelay;
            }
        }
        _oldRightOffset = d;
    }
    if (left != OvertakeType::None || right != OvertakeType::None) {
        SetAnimatorsTrigger(OvertakingId);
        // Both results go into a single blend value, so the animators get one trigger per frame at
        // most.
        SetAnimatorsFloat(OvertakingBlendId, car_view::OvertakingBlend(left, right));
    }
}

void CarView::CreateGarageCar(engine::Vector3 centerPosition, float positionStep) {
    _inMenu = true;
    StartRoutine(UpdateGarageSoundsVolume(centerPosition, positionStep));
    if (CarEngine* carEngine = _carEngine.get()) {
        engine::Destroy(*carEngine);
        _carEngine.reset();
    }
    // The handlers are disconnected along with the engine, so no shift or nitro event can reach a
    // garage car.
    _onTransmissionUp.Reset();
    _onStartNitro.Reset();
    _onContinueNitro.Reset();
    _onEndNitro.Reset();
    if (CarEffectsMaster* effects = GetComponent<CarEffectsMaster>()) {
        // The effects' objects are destroyed through their master, so this must come before the
        // master itself is destroyed.
        effects->DestroyAllEffects();
        engine::Destroy(*effects);
    }
    // The first switch waits a random time too; without this the delay would not be drawn from the
    // designer-set range until after the first trigger.
    _delayToSwitchAnim = DrawSwitchDelay();
}

float CarView::DrawSwitchDelay() {
    return _random.Range(m_delayToSwitchAnimMin, m_delayToSwitchAnimMax);
}

void CarView::UpdateGarage() {
    if (_delayToSwitchAnim > 0.0f) {
        _delayToSwitchAnim -= time().deltaTime();
    }
    // A separate test rather than an else, so the animation switches in the very frame the delay
    // runs out: 0.01 left and a frame of 0.016 gives -0.006, which triggers and draws a new delay.
    if (_delayToSwitchAnim <= 0.0f) {
        _delayToSwitchAnim = DrawSwitchDelay();
        SetAnimatorsTrigger(SwitchAnimId);
    }
}

void CarView::SetAllMaterialsLocked(engine::SceneObject& obj) {
    // Inactive descendants are included, so a part switched on later already wears
    // m_closeMaterial.
    for (engine::MeshRenderer* renderer : obj.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // A renderer without materials still gets one slot, so it is covered too.
        std::vector<std::shared_ptr<engine::Material>> materials(
            std::max<std::size_t>(renderer->materials().size(), 1), m_closeMaterial);
        renderer->materials(std::move(materials));
    }
}

void CarView::SetAnimatorsBool(int paramId, bool val) {
    // Animators were gathered once in Awake; those destroyed since are skipped here and in the
    // setters below, and ones added later are not reached.
    for (const auto& animator : _animators) {
        if (engine::Animator* a = animator.get()) {
            a->SetBool(paramId, val);
        }
    }
}

void CarView::SetAnimatorsInt(int paramId, int val) {
    for (const auto& animator : _animators) {
        if (engine::Animator* a = animator.get()) {
            a->SetInteger(paramId, val);
        }
    }
}

void CarView::SetAnimatorsFloat(int paramId, float val) {
    for (const auto& animator : _animators) {
        if (engine::Animator* a = animator.get()) {
            a->SetFloat(paramId, val);
        }
    }
}

void CarView::SetAnimatorsTrigger(int paramId) {
    for (const auto& animator : _animators) {
        if (engine::Animator* a = animator.get()) {
            a->SetTrigger(paramId);
        }
    }
}

}  // namespace game
