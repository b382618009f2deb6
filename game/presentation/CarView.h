#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace game {

// The presentation component on every car template. In a race the race manager tells it whether
// and how loud its sounds play (CreateDragCar) and who its neighbours on the strip are
// (SetCarViews); the view animates and sounds the car from its engine from then on.
class CarView : public engine::Component {
public:
    // Sounds only for the player's car and the two lanes just before it; isEnemyCar makes the
    // sounds positional and silences an opponent's shift, idle and launch sounds.
    void CreateDragCar(bool soundsEnabled, float soundsVolumeScale, bool isEnemyCar);
    // The views on the next (left) and the previous (right) spawn point; either may be null.
    void SetCarViews(CarView* leftCarView, CarView* rightCarView);

    bool m_soundsEnabled() const { return _soundsEnabled; }
    // The volume scale the race applied, limited to 0...1 (1 when left unscaled).
    float m_soundsVolumeScale() const { return _soundsVolumeScale; }
    bool m_isEnemyCar() const { return _isEnemyCar; }
    CarView* m_leftCarView() const { return _leftCarView.get(); }
    CarView* m_rightCarView() const { return _rightCarView.get(); }

private:
    bool _soundsEnabled = false;
    float _soundsVolumeScale = 1.0f;
    bool _isEnemyCar = false;
    engine::Ref<CarView> _leftCarView;
    engine::Ref<CarView> _rightCarView;
};

}  // namespace game
