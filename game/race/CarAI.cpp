/*
 * Plays an opponent by choosing a rev gauge value and sending gas and shift commands to the
 * CarEngine when the gauge gets there. Inject and Start collect the collaborators, and Start draws
 * the first target. Update then compares gauge and target each frame, and draws a fresh target
 * right before it asks for a shift.
 */
#include "game/race/CarAI.h"

#include <algorithm>

#include "engine/di/Container.h"
#include "engine/math/MathUtil.h"
#include "engine/random/Random.h"
#include "game/progress/GameSettings.h"
#include "game/race/CarAIConfig.h"
#include "game/race/CarEngine.h"
#include "game/race/DragRaceManager.h"
#include "game/race/TransmissionUpProbability.h"

namespace game {

void CarAI::Inject(engine::di::Container& container) {
    // The race manager is optional here; Update does nothing without one.
    _dragRaceManager = container.TryResolve<DragRaceManager>();
    _config = &container.Resolve<CarAIConfig>("CarAI");
    _transmissionUpProbability = &container.Resolve<TransmissionUpProbability>("CarAI");
}

void CarAI::Start() {
    _carEngine = GetComponent<CarEngine>();
    CalcSwitchRange();
}

void CarAI::CalcSwitchRange() {
    if (_carEngine == nullptr || _config == nullptr) {
        return;
    }
    const GameSettings& settings = GameSettings::m_Instance();
    // Widened to 64 bits so that the subtraction cannot overflow. With 12 games played and the
    // last upgrade at game 9, the curve is read at 3.
    const auto racesSinceUpgrade = static_cast<float>(
        static_cast<std::int64_t>(settings.m_gamesCount.m_value) - settings.m_upgradeGameIndex.m_value);
    const float learnedChance = _config->m_transmissionDifficultCurve.Evaluate(racesSinceUpgrade);
    // Starts from the present target, which therefore stays in force when a learned draw finds no
    // engine data.
    float target = _targetSwitchRange;
    const CarEngineByLevel* data = _carEngine->m_carEngineData();
    if (learnedChance > engine::Random::Value()) {
        if (_transmissionUpProbability != nullptr && data != nullptr) {
            // A learned Nice, Cool or Excellent aims at the lower edge of its band.
            switch (_transmissionUpProbability->GetTransmissionUpRarity(_carEngine->m_transmission())) {
                case TransmissionUpRarity::Bad:
                    // Halfway between the top of the Excellent band and a full gauge: a limit of
                    // 0.9 gives 0.95, which the engine grades Bad.
                    target = (data->m_nitroExcellentValue() + 1.0f) * 0.5f;
                    break;
                case TransmissionUpRarity::Normal:
                    // Stays below the Nice threshold: with 0.6 the target falls between 0.3 and
                    // 0.59.
                    target = engine::Random::Range(data->m_nitroNiceRange() * 0.5f,
                                                   data->m_nitroNiceRange() - 0.01f);
                    break;
                case TransmissionUpRarity::Nice:
                    target = data->m_nitroNiceRange();
                    break;
                case TransmissionUpRarity::Cool:
                    target = data->m_nitroCoolRange();
                    break;
                case TransmissionUpRarity::Excellent:
                    target = data->m_nitroExcellentRange();
                    break;
            }
        }
    } else {
        target = engine::Random::Range(_config->m_minGearSwitchRange, _config->m_maxGearSwitchRange);
    }
    // The gauge ends at 1, so a larger target would never be reached and the car would stay in its
    // gear.
    _targetSwitchRange = engine::Clamp01(target);
}

void CarAI::Update() {
    DragRaceManager* manager = _dragRaceManager.get();
    if (manager == nullptr || _carEngine == nullptr) {
        return;
    }
    const DragRaceManager::RaceState state = manager->m_raceState.m_curState();
    if (state == DragRaceManager::RaceState::None) {
        return;
    }
    // The small tolerance lets a gauge that stops a rounding error short of the target still
    // shift. Gear 0 does not wait for the gauge at all.
    if (_carEngine->m_engineEnabled() && (_carEngine->m_transmissionValue() >= _targetSwitchRange - 0.0001f ||
                                          _carEngine->m_transmission() <= 0)) {
        // The new target is the one for the following shift.
        CalcSwitchRange();
        _carEngine->TransmissionUp();
    }
    // Gas goes on below the target and off at or above it, so the revs hover there: with a target
    // of 0.7, a reading of 0.68 pushes and 0.7 releases.
    if (state == DragRaceManager::RaceState::Starting && !_carEngine->m_engineEnabled()) {
        if (_carEngine->m_transmissionValue() < _targetSwitchRange) {
            _carEngine->PushGas();
        } else {
            _carEngine->PopGas();
        }
    }
}

}  // namespace game
