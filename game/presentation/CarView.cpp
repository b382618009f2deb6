#include "game/presentation/CarView.h"

#include <algorithm>
#include <cmath>

namespace game {

void CarView::CreateDragCar(bool soundsEnabled, float soundsVolumeScale, bool isEnemyCar) {
    _soundsEnabled = soundsEnabled;
    _isEnemyCar = isEnemyCar;
    if (std::fabs(soundsVolumeScale - 1.0f) > 0.001f) {
        _soundsVolumeScale = std::clamp(soundsVolumeScale, 0.0f, 1.0f);
    }
}

void CarView::SetCarViews(CarView* leftCarView, CarView* rightCarView) {
    _leftCarView = leftCarView;
    _rightCarView = rightCarView;
}

}  // namespace game
