/*
 * Runs the garage's sliding row: it builds an entry for each opened car plus a gift box while cars
 * remain closed, moves the row and saves the chosen car. Under a finger the state is ByFinger;
 * release sets Freedom, in which MoveCarousel picks a landing entry once and passes to ToCar,
 * where the row brakes onto it. Arrow clicks, releases and the box opening all go through
 * SetCurrentCarIndex, which only sets a speed; Update does the moving. Inject must run before
 * Awake, which uses the resolved objects unchecked.
 */
#include "game/ui/GarageMenuView.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/di/Container.h"
#include "engine/input/Input.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CameraShake.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Log.h"
#include "game/presentation/CarView.h"
#include "game/progress/AllCars.h"
#include "game/progress/CarData.h"
#include "game/progress/CarInfo.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Player.h"
#include "game/ui/BoxView.h"
#include "game/ui/CarouselRules.h"
#include "game/ui/UiAudio.h"
#include "game/util/IntMath.h"

namespace game {

namespace {
// Lookup keys for objects in the scene: the left arrow is the object named ">". Renaming either
// side alone would leave the arrow unfound.
constexpr const char* kLeftArrowName = ">";
constexpr const char* kRightArrowName = "<";
}  // namespace

// One result buffer is allocated here and reused by each HitsUi call.
GarageMenuView::GarageMenuView() : _raycastResults(std::make_unique<std::vector<engine::RaycastResult>>()) {}
GarageMenuView::~GarageMenuView() = default;

void GarageMenuView::Inject(engine::di::Container& container) {
    _allCars = &container.Resolve<AllCars>();
    _container = &container;
    _player = &container.Resolve<Player>();
    _carInfo = &container.Resolve<CarInfo>();
    // Input and UI are optional: without input there is no dragging, and without the UI no touch
    // counts as hitting it.
    _input = container.TryResolve<engine::Input>();
    _ui = container.TryResolve<engine::UiSystem>();
}

engine::Transform* GarageMenuView::Carousel() const {
    engine::SceneObject* carousel = m_carsContainer.get();
    return carousel != nullptr ? &carousel->transform() : nullptr;
}

float GarageMenuView::CarouselX() const {
    const engine::Transform* carousel = Carousel();
    return carousel != nullptr ? carousel->localPosition().x : 0.0f;
}

void GarageMenuView::SetCarouselX(float x) {
    if (engine::Transform* carousel = Carousel()) {
        engine::Vector3 p = carousel->localPosition();
        p.x = x;
        carousel->localPosition(p);
    }
}

BoxView* GarageMenuView::m_boxView() const {
    return _boxView.get();
}

float GarageMenuView::GetHorizontalAngle(const engine::Camera& cam) {
    return CarouselRules::HorizontalAngle(cam.fieldOfView(), cam.aspect());
}

void GarageMenuView::Awake() {
    if (const engine::Camera* cam = m_sceneCamera.get(); cam != nullptr && Carousel() != nullptr) {
        // Before a renderer has drawn, the camera knows no screen: the UI's screen stands in.
        float width = static_cast<float>(cam->pixelWidth());
        float aspect = cam->aspect();
        if (width <= 0.0f) {
            const engine::Vector2 screen =
                _ui != nullptr ? _ui->screenSize() : engine::Vector2{1920.0f, 1080.0f};
            width = screen.x;
            aspect = screen.y > 0.0f ? screen.x / screen.y : 1.0f;
        }
        const float angle = CarouselRules::HorizontalAngle(cam->fieldOfView(), aspect);
        // The distance from camera to row fixes how much of the row one pixel covers, so at
        // m_movePower 1 an entry keeps pace with the finger.
        const float distance = (Carousel()->position() - cam->transform().position()).magnitude();
        _pixelWidth = CarouselRules::PixelWidth(distance, angle, width);
    }
    // Must precede the search below, which reads the ids and entries it fills in.
    FillCarsInGarage();
    const int picked = GameSettings::m_Instance().m_pickedCarId.m_value;
    const auto found = std::find(_garageCarsId.begin(), _garageCarsId.end(), picked);
    // A picked id that is not among the opened cars falls back to the first entry.
    _currentCarIndex = found != _garageCarsId.end() ? static_cast<int>(found - _garageCarsId.begin()) : 0;
    if (_currentCarIndex < static_cast<int>(_garageCars.size())) {
        if (engine::SceneObject* entry = _garageCars[static_cast<std::size_t>(_currentCarIndex)].get()) {
            // Placed directly, without a slide: an entry at x = 6 is centred by moving the row to
            // -6.
            SetCarouselX(-entry->transform().localPosition().x);
        }
    }
    if (engine::Button* prev = m_prevCarButton.get()) {
        _onPrev = prev->m_onClick.AddScopedListener([this] { OnPrevCarClick(); });
    }
    if (engine::Button* next = m_nextCarButton.get()) {
        _onNext = next->m_onClick.AddScopedListener([this] { OnNextCarClick(); });
    }
    _onLevelChanged = _carInfo->m_onLevelChanged.SubscribeScoped({this, &GarageMenuView::OnChangeLevelEvent});
    _enabledMoveByUser = true;
}

void GarageMenuView::Start() {
    _leftArrow = gameObject().scene().Find(kLeftArrowName);
    _rightArrow = gameObject().scene().Find(kRightArrowName);
    // With an unchanged index nothing is saved; the call is made for the arrows and the start
    // button.
    SetCurrentCarIndex(_currentCarIndex, true);
}

// Builds the lists, the box and the movement limits anew. It drops references to earlier entries
// without destroying them; RefillCarsInGarage does that beforehand.
void GarageMenuView::FillCarsInGarage() {
    _garageCarsId = GameSettings::m_Instance().GetOpenedCarsId();
    _garageCars.clear();
    _garageCars.reserve(_garageCarsId.size() + 1);  // the cars and the gift box
    // -1 means no box is waiting, and OnChangeLevelEvent then ignores level changes.
    _onLevelUpdate = -1;
    engine::Transform* carousel = Carousel();
    if (carousel == nullptr) {
        Log::Error("GarageMenuView: m_carsContainer is not set");
        return;
    }
    const CarsById& all = _allCars->m_allCarsById();
    for (std::size_t i = 0; i < _garageCarsId.size(); ++i) {
        const CarTemplate* car = all.Find(_garageCarsId[i]);
        if (car == nullptr) {
            Log::Error("GarageMenuView: no car template with the opened id " +
                       std::to_string(_garageCarsId[i]));
            continue;
        }
        engine::SceneObject& entry =
            _container->Instantiate(car->m_template, gameObject().scene(), engine::Vector3{},
                                    engine::Quaternion::Euler(0.0f, 180.0f, 0.0f), carousel);
        // Placed by the number of entries made, not by i, so a skipped id leaves no gap in the
        // row.
        entry.transform().localPosition({m_step * static_cast<float>(_garageCars.size()), 0.0f, 0.0f});
        _garageCars.push_back(entry.ref());
        if (CarView* view = entry.GetComponent<CarView>()) {
            view->CreateGarageCar(
                carousel->parent() != nullptr ? carousel->parent()->position() : engine::Vector3{}, m_step);
        }
    }
    // The box is offered only while at least one car is still closed, as there would be nothing to
    // win otherwise.
    bool anyClosed = false;
    for (const auto& [id, car] : _allCars->m_carsById()) {
        if (std::find(_garageCarsId.begin(), _garageCarsId.end(), id) == _garageCarsId.end()) {
            anyClosed = true;
            break;
        }
    }
    if (anyClosed && m_boxTemplate.build) {
        // Level 23 gives 23 - 3 + 10 = 30 and a count of 7. Level 30 gives 40, so a threshold just
        // reached is not set again.
        const int level = _carInfo->m_carLevel();
        // The next tenth level; at the top of the int range there is none beyond it.
        _onLevelUpdate = int_math::Saturate(std::int64_t{level} - level % 10 + 10);
        engine::SceneObject& box = _container->Instantiate(m_boxTemplate, gameObject().scene(), carousel);
        box.transform().localRotation(engine::Quaternion::identity());
        box.transform().localPosition({m_step * static_cast<float>(_garageCars.size()), 0.0f, 0.0f});
        _garageCars.push_back(box.ref());
        _boxView = box.GetComponent<BoxView>();
        if (BoxView* view = _boxView.get()) {
            view->SetCount(_onLevelUpdate - level);
        }
    }
    // Limits of the row's x, from the first entry centred to the last: step 3 with 4 entries gives
    // -9 to 0.
    _pointMax = 0.0f;
    _pointMin = m_step * (1.0f - static_cast<float>(_garageCars.size()));
}

// Passing false spares the last entry, so an opening gift box can finish its animation;
// BoxEventDestroy removes it at the end.
void GarageMenuView::RefillCarsInGarage(bool destroyLast) {
    for (std::size_t i = 0; i < _garageCars.size(); ++i) {
        const bool last = i + 1 == _garageCars.size();
        if (engine::SceneObject* entry = _garageCars[i].get(); entry != nullptr && (!last || destroyLast)) {
            engine::Destroy(*entry);
        }
    }
    FillCarsInGarage();
}

// Makes an entry current: updates arrows, start button and saved pick, then sets the speed that
// carries the row there. With checkIndexEqual false the car is saved even when the index stays the
// same, which is needed when the object in that slot has been replaced.
void GarageMenuView::SetCurrentCarIndex(int carIndex, bool checkIndexEqual) {
    const int count = static_cast<int>(_garageCars.size());
    if (count == 0) {
        return;
    }
    // Lets the arrow handlers pass index - 1 or + 1 without checking the ends.
    carIndex = std::clamp(carIndex, 0, count - 1);
    engine::Scene& scene = gameObject().scene();
    if (!_leftArrow) {
        _leftArrow = scene.Find(kLeftArrowName);
    }
    if (!_rightArrow) {
        _rightArrow = scene.Find(kRightArrowName);
    }
    if (engine::SceneObject* left = _leftArrow.get()) {
        left->SetActive(carIndex > 0);
    }
    if (engine::SceneObject* right = _rightArrow.get()) {
        right->SetActive(carIndex + 1 != count);
    }
    engine::SceneObject* entry = _garageCars[static_cast<std::size_t>(carIndex)].get();
    const CarData* data = entry != nullptr ? entry->GetComponent<CarData>() : nullptr;
    // The gift box carries no CarData: it can be centred, but it is not saved as the pick and
    // cannot start a race.
    const bool isCar = data != nullptr;
    if (!checkIndexEqual || carIndex != _currentCarIndex) {
        _currentCarIndex = carIndex;
        if (isCar) {
            GameSettings::m_Instance().m_pickedCarId.SetAndSave(data->m_carSettings->m_id);
        }
    }
    if (engine::Button* start = m_startButton.get()) {
        start->interactable(isCar);
    }
    const float entryX = entry != nullptr ? entry->transform().localPosition().x : 0.0f;
    // Computed even for an unchanged index, so a row dragged slightly aside slides back. With the
    // entry at x = 6 and the row at -3, d is -3 and the speed negative.
    const float d = -entryX - CarouselX();
    _speed = CarouselRules::SpeedToStopAfter(d, m_drag);
    // Small corrections stay below the threshold and make no sound.
    if (std::fabs(_speed) >= kSwipeSoundSpeed && m_carSwipeSound != nullptr) {
        m_carSwipeSound->Play();
    }
}

void GarageMenuView::OnPrevCarClick() {
    SetCurrentCarIndex(_currentCarIndex - 1, true);
}

void GarageMenuView::OnNextCarClick() {
    SetCurrentCarIndex(_currentCarIndex + 1, true);
}

int GarageMenuView::FindNearCar(engine::Vector3 localPosition, float speed) const {
    return CarouselRules::FindNearCar(localPosition.x, speed, m_step, static_cast<int>(_garageCars.size()));
}

bool GarageMenuView::HitsUi(engine::Vector2 screenPoint) {
    if (_ui == nullptr) {
        return false;
    }
    _ui->RaycastAll(screenPoint, *_raycastResults);
    // A hit on any UI element keeps the touch from dragging the row.
    return !_raycastResults->empty();
}

// Follows a single finger, the one in _touchId, which is set only when a touch begins off the UI.
// Later phases of other fingers are ignored; -1 means none is followed.
void GarageMenuView::HandleTouch(const engine::Touch& touch) {
    switch (touch.phase) {
        case engine::TouchPhase::Began:
            if (!HitsUi(touch.position)) {
                _touchId = touch.fingerId;
            }
            break;
        case engine::TouchPhase::Moved:
            if (touch.fingerId == _touchId) {
                const float b = touch.deltaPosition.x * _pixelWidth * m_movePower;
                // The row is at rest or runs against the finger: the finger catches it, and from
                // now on it is moved directly.
                if (b * _speed <= 0.0f) {
                    _isFixedTouch = true;
                    _speed = b;
                    _garageViewState.m_curState(MoveState::ByFinger);
                    SetCarouselX(CarouselX() + b);
                } else {
                    // A swipe along with a coasting row adds speed. The row follows the finger
                    // only if it was caught before; otherwise it goes on coasting.
                    _speed += b;
                    if (_isFixedTouch) {
                        _garageViewState.m_curState(MoveState::ByFinger);
                        SetCarouselX(CarouselX() + b);
                    }
                }
            }
            break;
        case engine::TouchPhase::Stationary:
            if (touch.fingerId == _touchId) {
                // A resting finger stops the row and holds it, so a release without further
                // movement starts from speed 0.
                _isFixedTouch = true;
                _speed = 0.0f;
                _garageViewState.m_curState(MoveState::ByFinger);
            }
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Canceled:
            if (touch.fingerId == _touchId) {
                _garageViewState.m_curState(MoveState::Freedom);
                _isFixedTouch = false;
                _touchId = -1;
            }
            break;
    }
}

void GarageMenuView::MoveCarousel(float dt) {
    if (_garageViewState.m_curState() == MoveState::Freedom) {
        // Predicts where the free row would stop, then replaces the speed with one that ends
        // exactly on an entry. With x = -4, speed -4, drag 2 and step 3 the prediction is -8, the
        // entry 3 at x = -9, and the new speed about -4.47.
        const float predicted = CarouselRules::RestingPoint(CarouselX(), _speed, m_drag);
        const int i = FindNearCar({predicted, 0.0f, 0.0f}, _speed);
        if (i != -1) {
            SetCurrentCarIndex(i, true);
        }
        // Leaves Freedom after one choice, so the following frames brake towards that entry
        // instead of choosing again.
        _garageViewState.m_curState(MoveState::ToCar);
    }
    SetCarouselX(CarouselX() + _speed * dt);
    _speed = CarouselRules::Decelerate(_speed, m_drag, dt);
}

void GarageMenuView::Update() {
    if (_enabledMoveByUser && _input != nullptr && _input->touchCount() > 0) {
        // Only the last touch in the list is handled in a frame.
        HandleTouch(_input->GetTouch(_input->touchCount() - 1));
    }
    // Under a finger HandleTouch has already moved the row, so the braking motion is left out.
    if (_garageViewState.m_curState() != MoveState::ByFinger) {
        MoveCarousel(time().deltaTime());
    }
    // Applies to finger and coasting alike, so neither can carry the row past its end entries.
    SetCarouselX(std::clamp(CarouselX(), _pointMin, _pointMax));
}

void GarageMenuView::OnChangeLevelEvent(int level) {
    BoxView* box = _boxView.get();
    if (_onLevelUpdate == -1 || box == nullptr) {
        return;
    }
    box->SetCount(_onLevelUpdate - level);
    if (level >= _onLevelUpdate) {
        StartRoutine(OpenBoxAnimation());
    }
}

void GarageMenuView::SetEnabledUserUI(bool inputEnabled) {
    // Both switches are needed: the raycaster carries the button clicks, while dragging reads the
    // input directly and obeys only the flag.
    if (engine::UiRaycaster* raycaster = m_graphicRaycaster.get()) {
        raycaster->enabled(inputEnabled);
    }
    _enabledMoveByUser = inputEnabled;
}

// Plays the opening over several frames with user input off: slide to the box, shake and sound,
// animation, explosion, then rebuild the row and announce the car. The car is opened at the start,
// before any of the waiting.
engine::Routine GarageMenuView::OpenBoxAnimation() {
    SetEnabledUserUI(false);
    const std::vector<int> before = GameSettings::m_Instance().GetOpenedCarsId();
    _player->OpenNewRandomCar();
    const std::vector<int> after = GameSettings::m_Instance().GetOpenedCarsId();
    // The box is the last entry. After the rebuild the same index is used for the new car, whose
    // id is taken to be last in the opened list.
    const int openedCar = static_cast<int>(_garageCars.size()) - 1;
    SetCurrentCarIndex(openedCar, true);
    // Ends a drag in progress. In ByFinger Update would not call MoveCarousel, the speed would not
    // fall, and the wait below might not finish.
    _garageViewState.m_curState(MoveState::ToCar);
    co_await engine::WaitUntil{[this] { return std::fabs(_speed) <= kStoppedSpeed; }};
    if (engine::CameraShaker* shaker = m_cameraShaker.get()) {
        shaker->ShakeOnce(m_magnitude, m_roughnes, m_fadeInTime, m_fadeOutTime, m_positionInfluence,
                          m_rotationInfluence);
    }
    if (m_openCarSound != nullptr) {
        m_openCarSound->Play();
    }
    co_await engine::WaitSeconds{m_boxOpenAnimWaitTime};
    // Fetched again after each wait, since the box can disappear in between.
    if (BoxView* box = _boxView.get()) {
        box->PlayAnimation();
    }
    co_await engine::WaitSeconds{m_boxBoomWaitTime};
    if (BoxView* box = _boxView.get()) {
        box->StartExplosion();
    }
    // Cleared before the rebuild, which sets it again only if a new box is made.
    _boxView = nullptr;
    RefillCarsInGarage(false);
    // The index is unchanged but the slot now holds a car, so false is passed to have it saved as
    // the pick.
    SetCurrentCarIndex(openedCar, false);
    // If no car was opened the two lists are equally long, and nothing is announced.
    if (after.size() > before.size()) {
        m_onBoxOpened.Say(after.back());
    }
    SetEnabledUserUI(true);
}

}  // namespace game
