#pragma once

#include <memory>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "game/core/EnumStateMachine.h"
#include "game/core/Message.h"

namespace engine {
class Button;
class Camera;
class CameraShaker;
class Input;
class UiRaycaster;
class UiSystem;
struct RaycastResult;
struct Touch;
}  // namespace engine

namespace game {

class AllCars;
class BoxView;
class CarInfo;
class Player;
class UiAudioSource;

// The garage: the opened cars in a row (the carousel), then a gift box while an ordinary car is
// still closed. The arrows and a finger browse the row; the car in front is saved as the picked car.
// When the car level reaches the box's threshold (the next multiple of ten) the box opens: the
// carousel moves to it, the camera shakes, the box animates and explodes, a random closed car opens
// and takes the box's place.
//
// The carousel is one position node (m_carsContainer, also m_pointCurrent) whose parent's origin is
// in front of the garage camera; entry i stands at local x = m_step * i, and is centred when the
// carousel's local x is -m_step * i.
//
// Motion: Freedom (moving, no target yet) -> ToCar (decelerating by m_drag towards a chosen entry)
// -> ByFinger (a finger holds or drags it) -> Freedom when the finger lifts. One finger at a time:
// the one that began on no UI element (_touchId). A drag's last movement becomes a velocity per
// second on release, and the entry where that motion would stop is chosen.
class GarageMenuView : public engine::Component {
public:
    enum class MoveState { Freedom = 0, ToCar = 1, ByFinger = 2 };
    static constexpr float kSwipeSoundSpeed = 5.0f;
    static constexpr float kStoppedSpeed = 0.01f;

    // --- designer-set ---
    engine::Ref<engine::Button> m_startButton;
    engine::Ref<engine::Button> m_prevCarButton;
    engine::Ref<engine::Button> m_nextCarButton;
    engine::Ref<engine::SceneObject> m_carsContainer;
    float m_step = 0.0f;
    engine::Ref<engine::SceneObject> m_pointCurrent;
    float m_drag = 0.0f;
    engine::Ref<engine::Camera> m_sceneCamera;
    // The shaker on the node between the garage camera and its parent.
    engine::Ref<engine::CameraShaker> m_cameraShaker;
    float m_movePower = 1.0f;
    engine::Ref<engine::UiRaycaster> m_graphicRaycaster;
    engine::Template m_boxTemplate;
    float m_boxOpenAnimWaitTime = 0.75f;
    float m_boxBoomWaitTime = 0.75f;
    float m_magnitude = 0.8f;
    float m_roughnes = 20.0f;
    float m_fadeInTime = 1.0f;
    float m_fadeOutTime = 1.0f;
    engine::Vector3 m_positionInfluence = {0.0f, 0.15f, 0.0f};
    engine::Vector3 m_rotationInfluence = {1.25f, 0.0f, 4.0f};
    std::shared_ptr<UiAudioSource> m_openCarSound;
    std::shared_ptr<UiAudioSource> m_carSwipeSound;

    // Said when the box opens a car, with the car's id (the sim's "box" event).
    Message<int> m_onBoxOpened;

    GarageMenuView();
    ~GarageMenuView() override;
    void Inject(engine::di::Container& container) override;

    void OnPrevCarClick();
    void OnNextCarClick();
    void SetCurrentCarIndex(int carIndex, bool checkIndexEqual);
    int FindNearCar(engine::Vector3 localPosition, float speed) const;
    void FillCarsInGarage();
    void RefillCarsInGarage(bool destroyLast);
    void OnChangeLevelEvent(int level);
    void SetEnabledUserUI(bool inputEnabled);
    static float GetHorizontalAngle(const engine::Camera& cam);

    // One touch of the frame through the touch rules (Update hands it the last touch).
    void HandleTouch(const engine::Touch& touch);

    // --- state, for checks ---
    MoveState m_moveState() const { return _garageViewState.m_curState(); }
    int m_currentCarIndex() const { return _currentCarIndex; }
    int m_onLevelUpdate() const { return _onLevelUpdate; }
    float m_speed() const { return _speed; }
    float m_pointMin() const { return _pointMin; }
    float m_pointMax() const { return _pointMax; }
    float m_pixelWidth() const { return _pixelWidth; }
    int m_touchId() const { return _touchId; }
    const std::vector<engine::Ref<engine::SceneObject>>& m_garageCars() const { return _garageCars; }
    BoxView* m_boxView() const;
    float CarouselX() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine OpenBoxAnimation();
    engine::Transform* Carousel() const;
    void MoveCarousel(float dt);
    void SetCarouselX(float x);
    bool HitsUi(engine::Vector2 screenPoint);

    AllCars* _allCars = nullptr;
    engine::di::Container* _container = nullptr;
    Player* _player = nullptr;
    CarInfo* _carInfo = nullptr;
    const engine::Input* _input = nullptr;
    engine::UiSystem* _ui = nullptr;

    float _pixelWidth = 0.0f;
    std::vector<engine::Ref<engine::SceneObject>> _garageCars;
    std::vector<int> _garageCarsId;
    float _pointMin = 0.0f;
    float _pointMax = 0.0f;
    EnumStateMachine<MoveState> _garageViewState{MoveState::Freedom};
    float _speed = 0.0f;
    bool _isFixedTouch = false;
    int _currentCarIndex = 0;
    int _onLevelUpdate = -1;
    engine::Ref<engine::SceneObject> _leftArrow;
    engine::Ref<engine::SceneObject> _rightArrow;
    engine::Ref<BoxView> _boxView;
    bool _enabledMoveByUser = false;
    int _touchId = -1;
    std::unique_ptr<std::vector<engine::RaycastResult>> _raycastResults;
    Subscription _onLevelChanged;
    Subscription _onPrev;
    Subscription _onNext;
};

}  // namespace game
