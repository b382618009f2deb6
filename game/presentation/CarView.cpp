#include "game/presentation/CarView.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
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
    _dragRaceManager = container.TryResolve<DragRaceManager>();
    _carInfo = container.TryResolve<CarInfo>();
}

void CarView::Awake() {
    _transform = &transform();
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
}

void CarView::CreateDragCar(bool soundsEnabled, float soundsVolumeScale, bool isEnemyCar) {
    _soundsEnabled = soundsEnabled;
    _isEnemyCar = isEnemyCar;
    DragRaceManager* manager = _dragRaceManager.get();
    if (manager != nullptr) {
        _onRaceStateChange =
            manager->m_raceState.m_onStateChange.SubscribeScoped({this, &CarView::OnRaceStateChange});
    }
    if (std::fabs(soundsVolumeScale - 1.0f) > 0.001f) {
        _soundsVolumeScale = std::clamp(soundsVolumeScale, 0.0f, 1.0f);
    }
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
    const float z = transform().position().z;
    if (const engine::SceneObject* left = _leftCarTransform.get()) {
        _oldLeftOffset = z - left->transform().position().z;
    }
    if (const engine::SceneObject* right = _rightCarTransform.get()) {
        _oldRightOffset = z - right->transform().position().z;
    }
}

void CarView::OnRaceStateChange(RaceState, RaceState) {}

void CarView::OnTransmissionUp(std::int32_t transmission, TransmissionUpRarity transmissionUpRarity, float) {
    SetAnimatorsTrigger(transmission == 1 ? StartId : SwitchGearId);
    const int grade = static_cast<int>(transmissionUpRarity);
    SetAnimatorsInt(SwitchQualityId, grade);
    SetAnimatorsFloat(SwitchBlendId, static_cast<float>(grade) * 0.25f);
}

void CarView::OnStartNitro() {}

void CarView::OnEndNitro() {}

car_view::PitchSettings CarView::m_pitchSettings() const {
    return {m_addPitchByGear, m_loopEnginePitchMin, m_loopEnginePitchMinStart, m_loopEnginePitchMax};
}

void CarView::Update() {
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
    if (state != RaceState::None) {
        _enginePitch = car_view::EngineLoopPitch(m_pitchSettings(), carEngine->m_transmission(),
                                                 carEngine->m_transmissionValueLerped());
    }
    SetAnimatorsBool(IsNitroId, carEngine->m_isUsingNitro());
}

void CarView::CheckOvertakes() {
    _overtakingDelay -= time().deltaTime();
    const float z = _transform->position().z;
    OvertakeType left = OvertakeType::None;
    OvertakeType right = OvertakeType::None;
    if (const engine::SceneObject* neighbour = _leftCarTransform.get()) {
        const float d = z - neighbour->transform().position().z;
        if (_overtakingDelay < 0.0f) {
            left = car_view::NeighbourTest(d, _oldLeftOffset);
            if (left != OvertakeType::None) {
                _overtakingDelay = kOvertakingDelay;
            }
        }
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
        SetAnimatorsFloat(OvertakingBlendId, car_view::OvertakingBlend(left, right));
    }
}

void CarView::CreateGarageCar(engine::Vector3, float) {
    _inMenu = true;
    if (CarEngine* carEngine = _carEngine.get()) {
        engine::Destroy(*carEngine);
        _carEngine.reset();
    }
    _onTransmissionUp.Reset();
    _onStartNitro.Reset();
    _onContinueNitro.Reset();
    _onEndNitro.Reset();
    if (CarEffectsMaster* effects = GetComponent<CarEffectsMaster>()) {
        effects->DestroyAllEffects();
        engine::Destroy(*effects);
    }
    _delayToSwitchAnim = DrawSwitchDelay();
}

float CarView::DrawSwitchDelay() {
    return _random.Range(m_delayToSwitchAnimMin, m_delayToSwitchAnimMax);
}

void CarView::UpdateGarage() {
    if (_delayToSwitchAnim > 0.0f) {
        _delayToSwitchAnim -= time().deltaTime();
    }
    if (_delayToSwitchAnim <= 0.0f) {
        _delayToSwitchAnim = DrawSwitchDelay();
        SetAnimatorsTrigger(SwitchAnimId);
    }
}

void CarView::SetAllMaterialsLocked(engine::SceneObject& obj) {
    for (engine::MeshRenderer* renderer : obj.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        std::vector<std::shared_ptr<engine::Material>> materials(
            std::max<std::size_t>(renderer->materials().size(), 1), m_closeMaterial);
        renderer->materials(std::move(materials));
    }
}

void CarView::SetAnimatorsBool(int paramId, bool val) {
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
