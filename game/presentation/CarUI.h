#pragma once

#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Text;
}

namespace game {

class Player;
struct CarSettings;

// The world-space panel on a car template: it carries the car's settings for the texts under it.
// The engine draws a world canvas with whichever camera sees it and hits no world canvas with
// pointers, so there is no camera to hand to the canvas here.
class CarUI : public engine::Component {
public:
    engine::Ref<engine::Text> m_levelText;

    void Inject(engine::di::Container& container) override;
    void SetData(std::shared_ptr<const CarSettings> settings) { _car = std::move(settings); }
    const CarSettings* m_car() const { return _car.get(); }

private:
    std::shared_ptr<const CarSettings> _car;
    Player* _player = nullptr;
};

}  // namespace game
