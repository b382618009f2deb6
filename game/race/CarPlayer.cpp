/*
 * Passes the player's input on to the CarEngine found on the same object and turns that engine's
 * shift events into texts shown by DragRaceManager. Awake has to find the engine before it can
 * subscribe to it; Start then decides whether the idle rev routine runs. Each input method stops
 * that routine before it commands the engine, so the two do not work the gas at once, and
 * _interacted tells a real release from a stray one.
 */
#include "game/race/CarPlayer.h"

#include <algorithm>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/math/Color.h"
#include "engine/random/Random.h"
#include "engine/scene/Scene.h"
#include "game/progress/GameSettings.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/TransmissionUpProbability.h"

namespace game {

void CarPlayer::Inject(engine::di::Container& container) {
    _transmissionUpProbability = &container.Resolve<TransmissionUpProbability>("CarPlayer");
}

void CarPlayer::Awake() {
    _car = GetComponent<CarEngine>();
    _dragRaceManager = gameObject().scene().FindObjectOfType<DragRaceManager>(true);
    if (_car != nullptr) {
        _onTransmissionUp = _car->m_onTransmissionUp.SubscribeScoped(
            Callback<std::int32_t, TransmissionUpRarity, float>::Bind<&CarPlayer::OnTransmissionUp>(this));
    }
}

void CarPlayer::Start() {
    if (GameSettings::m_Instance().m_tutorialCompleted()) {
        engine::log::Info("Start AutoGassing", &gameObject());
        _autogassingRoutine = StartRoutine(AutoGassing());
    } else {
        // With no idle pulses to disturb, releases are let through from the start.
        _interacted = true;
    }
}

void CarPlayer::PushGas() {
    _interacted = true;
    StopAutoGassing();
    if (_car != nullptr) {
        _car->PushGas();
    }
}

void CarPlayer::PopGas() {
    // A release with no press before it is dropped here; otherwise it would end the idle pulses.
    if (!_interacted) {
        return;
    }
    StopAutoGassing();
    if (_car != nullptr) {
        _car->PopGas();
    }
}

void CarPlayer::Transmission() {
    StopAutoGassing();
    if (_car == nullptr) {
        return;
    }
    // Recorded even when the engine refuses the shift: a tap during the countdown counts for gear 0.
    if (_transmissionUpProbability != nullptr) {
        _transmissionUpProbability->TransmissionUpAtValue(_car->m_transmission(),
                                                          _car->GetTransmissionUpRarity());
    }
    // Comes last: the record above needs the gear and grade as they stood at the tap, and a
    // successful shift changes the gear.
    _car->TransmissionUp();
}

void CarPlayer::OnTransmissionUp(std::int32_t /*transmission*/, TransmissionUpRarity transmissionUpRarity,
                                 float /*transmissionValue*/) {
    DragRaceManager* manager = _dragRaceManager.get();
    if (manager == nullptr) {
        return;
    }
    switch (transmissionUpRarity) {
        case TransmissionUpRarity::Excellent:
            manager->ShowHudText("Excellent", engine::Color(1.0f, 0.54901963f, 0.0f, 1.0f));
            break;
        case TransmissionUpRarity::Cool:
            manager->ShowHudText("Cool", engine::Color(0.11764706f, 0.5647059f, 1.0f, 1.0f));
            break;
        case TransmissionUpRarity::Nice:
            manager->ShowHudText("Nice", engine::Color(0.4f, 0.8f, 0.0f, 1.0f));
            break;
        default:
            break;
    }
}

engine::Routine CarPlayer::AutoGassing() {
    const auto gauge = [this] { return _car != nullptr ? _car->m_transmissionValueLerped() : 1.0f; };
    co_await engine::WaitSeconds{0.5f};
    for (int pulse = 0; pulse < 3; ++pulse) {
        // The countdown in DragRaceManager waits for m_transmissionValue to pass 0.55, so raising
        // these targets towards that could let an idle pulse start it.
        float target = engine::Random::Range(0.25f, 0.5f);
        while (gauge() < target) {
            _car->PushGas();
            co_await engine::NextFrame{};
        }
        _car->PopGas();
        // The gauge falls to a random point at least a tenth below its present reading: from 0.4
        // the target lies between 0.1 and 0.36. The max keeps the upper bound from dropping under
        // 0.1 when the gauge is already low.
        target = engine::Random::Range(0.1f, std::max(0.1f, 0.9f * gauge()));
        while (gauge() > target) {
            co_await engine::NextFrame{};
        }
    }
}

void CarPlayer::StopAutoGassing() {
    if (!_autogassingRoutine.IsRunning()) {
        return;
    }
    engine::log::Info("Stop AutoGassing", &gameObject());
    StopRoutine(_autogassingRoutine);
    _autogassingRoutine = {};
}

bool CarPlayer::m_gasPushed() const {
    return _car != nullptr && _car->m_gasPushed();
}
float CarPlayer::m_speed() const {
    return _car != nullptr ? _car->m_speed() : 0.0f;
}
std::int32_t CarPlayer::m_transmissionCount() const {
    return _car != nullptr ? _car->m_transmission() : 0;
}
float CarPlayer::m_transmissionValue() const {
    return _car != nullptr ? _car->m_transmissionValue() : 0.0f;
}
float CarPlayer::m_transmissionValueLerped() const {
    return _car != nullptr ? _car->m_transmissionValueLerped() : 0.0f;
}

}  // namespace game
