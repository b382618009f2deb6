/*
 * Builds the screens of a race scene in code, together with the garage where the cars are shown.
 * Setup runs in two steps: InstallBindings supplies a UI system if the container has none, then
 * Inject resolves it and calls Build. Build creates the garage objects, loads the layout files in
 * a fixed order, adds the views to them and connects texts, sliders and buttons by element name.
 * It then hands the HUD, result and garage views to the race manager and injects what it made
 * last, once the views hold their references. Layout elements that cannot be found are logged and
 * passed on as null. The screen settings and the gift box's meshes and materials are kept in
 * statics, so later races reuse them.
 */
#include "content/scenes/RaceScreens.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "content/audio/GameClips.h"
#include "engine/audio/AudioClip.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/AssetRead.h"
#include "engine/resources/SettingsAsset.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/CameraShake.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/OpenCloseAnimation.h"
#include "engine/ui/PositionTween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/ScratchVectors.h"
#include "engine/util/TypeName.h"
#include "game/ads/AdOverlayView.h"
#include "game/ads/RewardAdController.h"
#include "game/presentation/CameraParallax.h"
#include "game/race/DragRaceManager.h"
#include "game/ui/BackNavigation.h"
#include "game/ui/BoxView.h"
#include "game/ui/ButtonSound.h"
#include "game/ui/GameOverView.h"
#include "game/ui/GarageMenuView.h"
#include "game/ui/HUDView.h"
#include "game/ui/HoldButton.h"
#include "game/ui/LocalizedLayoutTexts.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/PauseMenuView.h"
#include "game/ui/SaveWarningView.h"
#include "game/ui/SettingsMenuView.h"
#include "game/ui/TextGrayscaler.h"
#include "game/ui/UiAudio.h"
#include "game/ui/UpgradeButtonsView.h"

namespace content {

namespace {

// A UI for a scene whose front end binds none: laid out and clickable by name, reached by no pointer.
struct SceneUi {
    // Must stay declared before ui, which is constructed from it: members are built in declaration
    // order and destroyed in reverse, so the measurer exists for the whole life of the UI system.
    engine::FixedAdvanceTextMeasurer measurer;
    engine::UiSystem ui{measurer};
};

// Finds a component by element name and type. A miss is logged with the file, type and name but
// does not stop the build, so callers must be ready for null.
template <class T>
T* Need(const engine::LoadedLayout& layout, std::string_view name) {
    T* found = layout.Find<T>(name);
    if (found == nullptr) {
        engine::log::Error(fmt::format("{}: no {} element named \"{}\"; the screen goes without it",
                                       layout.file(), engine::TypeName<T>(), name));
    }
    return found;
}

// The same lookup for the object itself, for callers that add components to it, keep a reference
// to it or switch it on and off.
engine::SceneObject* NeedObject(const engine::LoadedLayout& layout, std::string_view name) {
    engine::SceneObject* found = layout.Find(name);
    if (found == nullptr) {
        engine::log::Error(
            fmt::format("{}: no element named \"{}\"; the screen goes without it", layout.file(), name));
    }
    return found;
}

// Wires a button's click to a view's handler, as a designer does in the scene.
template <class V>
void Wire(const engine::LoadedLayout& layout, std::string_view button, V* view, void (V::*handler)()) {
    // A missing button has already been logged by Need; a null view is skipped without a message.
    engine::Button* target = Need<engine::Button>(layout, button);
    if (target == nullptr || view == nullptr) {
        return;
    }
    // The listener holds a Ref and asks it for the view at each click, calling the handler only if
    // one comes back. A bare pointer could dangle if the button outlived the view.
    engine::Ref<V> ref(view);
    target->m_onClick.AddPersistentListener([ref, handler] {
        if (V* receiver = ref.get()) {
            (receiver->*handler)();
        }
    });
}

// A soft click on every button, through the audio source the sound side binds (silent without one).
void AddButtonSounds(const engine::LoadedLayout& layout, const std::shared_ptr<game::UiAudioSource>& source) {
    engine::SceneObject* root = layout.root.get();
    // Without a source nothing would play; the clip's replacement file is not even looked for.
    if (root == nullptr || source == nullptr) {
        return;
    }
    // A short high tick stands in when the data folder's click cannot be read.
    static const std::shared_ptr<const engine::AudioClip> builtInClick =
        engine::AudioClip::Tone("button_click", 1760.0f, 0.03f);
    // The built-in tone is made once and passed along as the fallback, while the replacement is
    // asked for again on each call, once per layout.
    const std::shared_ptr<const engine::AudioClip> click =
        GameClip("button_click", engine::AudioLoadMode::Whole, builtInClick);
    for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true)) {
        // Each button gets its own component, but the buttons of a layout share one clip and one
        // source.
        auto& sound = button->gameObject().AddComponent<game::ButtonSound>();
        sound.m_sound = click;
        sound.m_audioSource = source;
    }
}

// Texts under an element that a grey button greys too.
void AddTextGrayscalers(engine::SceneObject* element) {
    // Callers pass null when the button was not in the layout, so there is nothing to do here.
    if (element == nullptr) {
        return;
    }
    static engine::ScratchVectors<engine::Text*> textLists;  // many elements of each race's screens
    const auto texts = textLists.Borrow();
    element->GetComponentsInChildren<engine::Text>(true, *texts);
    for (engine::Text* text : *texts) {
        // Added switched off, so a text keeps its own colours until its grayscaler is enabled.
        text->gameObject().AddComponent<game::TextGrayscaler>().enabled(false);
    }
}

// The gift box's opening, made in code until an artist's animation replaces it: on "Boom" it swells
// and shrinks away over m_seconds, then calls the end event that removes the box.
class GiftBoxAnimation final : public game::BoxAnimator {
public:
    // Divides the elapsed time in Update, so it must stay above zero.
    float m_seconds = 0.6f;

    // Other triggers are ignored. A second "Boom" during the animation starts it again from the
    // beginning.
    void SetTrigger(std::string_view trigger) override {
        if (trigger == game::BoxView::kBoomTrigger) {
            playing_ = true;
            elapsed_ = 0.0f;
        }
    }

protected:
    void Update() override {
        if (!playing_) {
            return;
        }
        elapsed_ += time().deltaTime();
        // Capped at 1 because the last frame usually overshoots; past 1 the scale below would turn
        // negative.
        const float t = std::min(elapsed_ / m_seconds, 1.0f);
        // Grows from 1 to 1.5 in the first half, then falls to 0 in the second. With 0.6 seconds,
        // 0.15 s gives t = 0.25 and scale 1.25, 0.3 s gives 1.5, 0.45 s gives 0.75 and 0.6 s gives
        // 0. Both formulas yield 1.5 at t = 0.5, so there is no jump where they meet.
        const float scale = t < 0.5f ? 1.0f + t : 1.5f * (1.0f - t) * 2.0f;
        transform().localScale({scale, scale, scale});
        if (t >= 1.0f) {
            // Cleared before the end event is raised, so the event comes once per trigger, and
            // nothing here touches the object after the call that removes the box.
            playing_ = false;
            if (auto* end = GetComponent<game::BoxEventDestroy>()) {
                end->OnExplosionDestroy();
            }
        }
    }

private:
    bool playing_ = false;
    float elapsed_ = 0.0f;
};

// What every gift box of the run draws: the same cube, ribbons and colours for a size. Nothing
// changes a mesh or a material once it is built, so the boxes of every race share them.
struct GiftBoxLooks {
    // Edge length of the cube, and also the key by which GiftBoxLooksFor decides whether the kept
    // looks still fit.
    float size = 0.0f;
    std::shared_ptr<engine::Mesh> cube;
    std::shared_ptr<engine::Material> paper;
    std::shared_ptr<engine::Material> ribbon;
    // A gold ribbon round it both ways and a bow on top: each part's mesh and its offset on the body.
    std::array<std::pair<std::shared_ptr<engine::Mesh>, engine::Vector3>, 4> ribbonParts;
};

// Keeps one set of looks, for the size asked for last. Another size replaces it, but templates
// made earlier hold their own shared pointer, so their meshes and materials live on. The sizes are
// compared exactly, which works while the same stored setting is passed each time.
std::shared_ptr<const GiftBoxLooks> GiftBoxLooksFor(float size) {
    static std::shared_ptr<const GiftBoxLooks> made;
    if (made && made->size == size) {
        return made;
    }
    auto looks = std::make_shared<GiftBoxLooks>();
    looks->size = size;
    looks->cube = engine::primitives::Box({size, size, size});
    looks->paper = std::make_shared<engine::Material>();
    looks->paper->name = "GiftBox";
    looks->paper->color = {0.85f, 0.15f, 0.2f, 1.0f};
    looks->ribbon = std::make_shared<engine::Material>();
    looks->ribbon->name = "GiftBoxRibbon";
    looks->ribbon->color = {1.0f, 0.8f, 0.2f, 1.0f};
    // The ribbon is slightly larger than the cube so that it shows outside the faces instead of
    // lying in the same plane. For size 1, wrap is 1.02, which stands out 0.01 on each side, and
    // band is 0.16.
    const float wrap = size * 1.02f, band = size * 0.16f;
    // Each entry is a box's dimensions followed by its offset from the body's centre. For size 1
    // the two bow halves are centred at x = -0.2 and 0.2 and are 0.45 wide, so they overlap by
    // 0.05 in the middle. They span y = 0.49 to 0.63, so they sink a little into the ribbon's top
    // at 0.51.
    const std::array<std::pair<engine::Vector3, engine::Vector3>, 4> parts = {{
        {{wrap, wrap, band}, {0.0f, 0.0f, 0.0f}},
        {{band, wrap, wrap}, {0.0f, 0.0f, 0.0f}},
        {{size * 0.45f, size * 0.14f, band}, {-size * 0.2f, size * 0.56f, 0.0f}},
        {{size * 0.45f, size * 0.14f, band}, {size * 0.2f, size * 0.56f, 0.0f}},
    }};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        looks->ribbonParts[i] = {engine::primitives::Box(parts[i].first), parts[i].second};
    }
    made = std::move(looks);
    return made;
}

// Returns a recipe, not a box: objects are made each time the build function runs. The function
// keeps the looks alive through its shared pointer but holds the UI system by reference, so that
// must outlive the template.
engine::Template GiftBoxTemplate(engine::UiSystem& ui, float size) {
    engine::Template box;
    box.name = "GiftBox";
    std::shared_ptr<const GiftBoxLooks> looks = GiftBoxLooksFor(size);
    box.build = [&ui, looks](engine::Scene& scene, engine::Transform* parent) -> engine::SceneObject& {
        const float edge = looks->size;
        engine::SceneObject& root = scene.CreateObject("GiftBox", parent);
        auto& view = root.AddComponent<game::BoxView>();
        engine::SceneObject& body = scene.CreateObject("Body", &root.transform());
        // Raised by half an edge so that the cube stands on the root's origin instead of being
        // centred on it.
        body.transform().localPosition({0.0f, edge * 0.5f, 0.0f});
        body.AddComponent<engine::MeshRenderer>(looks->cube, looks->paper);
        // The ribbon's parts are children of the body: they swell and vanish with it.
        for (const auto& [mesh, offset] : looks->ribbonParts) {
            engine::SceneObject& part = scene.CreateObject("Ribbon", &body.transform());
            part.transform().localPosition(offset);
            part.AddComponent<engine::MeshRenderer>(mesh, looks->ribbon);
        }
        // The animation finds the end event with GetComponent on its own object, so the two must
        // sit together. They are on the body, not the root, so only the cube and ribbons swell
        // while the label keeps its size.
        body.AddComponent<GiftBoxAnimation>();
        body.AddComponent<game::BoxEventDestroy>();
        game::LocalizedLayoutTexts keys;
        engine::LoadedLayout label = engine::LoadLayout(scene, "UI/GiftBox", ui, &keys, &root.transform());
        game::LocalizeLayout(label);
        if (engine::SceneObject* canvas = label.root.get()) {
            // 100 canvas units a metre, above the box.
            canvas->transform().localScale({0.01f, 0.01f, 0.01f});
            // Measured from the root, the cube's top is at 1 edge and the bow reaches 1.13 edges,
            // so 1.4 leaves the label's origin clear of both.
            canvas->transform().localPosition({0.0f, edge * 1.4f, 0.0f});
        }
        view.m_textView = Need<engine::Text>(label, "Count");
        return root;
    };
    return box;
}

// What the screens read from their settings asset. The asset's record is parsed once per data folder
// and never changes: the values are kept with the record they came from (held, so that a new record is
// never taken for it) and read again only when a load gives another record.
struct ScreenValues {
    explicit ScreenValues(engine::SettingsAsset from) : asset(std::move(from)) {}

    engine::SettingsAsset asset;
    // The garage's place in the scene, then the camera rig's position relative to the garage and
    // its rotation as Euler angles.
    engine::Vector3 garagePosition, cameraPosition, cameraRotation;
    float cameraFieldOfView = 0.0f;
    std::string privacyPolicySite;
    float step = 0.0f, drag = 0.0f, boxSize = 0.0f;
    std::optional<float> movePower;  // empty: the garage's own
};

// Loads the asset on each call but reads its fields only when the record is a different object
// from the kept one. The returned reference points into a static and holds until a call finds a
// new record, so it should not be stored for long.
const ScreenValues& KeptScreenValues() {
    static std::optional<ScreenValues> kept;
    const engine::SettingsAsset asset = engine::SettingsAsset::Load(RaceScreens::kSettingsAsset);
    if (kept && &kept->asset.json() == &asset.json()) {
        return *kept;
    }
    kept.reset();
    // Filled as a local and kept only when complete. If a read throws, kept stays empty and the
    // next call reads everything again.
    ScreenValues v(asset);
    const auto vector3 = [&asset](const char* path) {
        const auto xyz = asset.Get<std::array<float, 3>>(path);
        return engine::Vector3{xyz[0], xyz[1], xyz[2]};
    };
    v.garagePosition = vector3("m_garage.m_position");
    v.cameraPosition = vector3("m_garage.m_cameraPosition");
    v.cameraRotation = vector3("m_garage.m_cameraRotation");
    v.cameraFieldOfView = asset.Get<float>("m_garage.m_cameraFieldOfView");
    v.privacyPolicySite = asset.Get<std::string>("m_privacyPolicySite");
    v.step = asset.Get<float>("m_garage.m_step");
    v.drag = asset.Get<float>("m_garage.m_drag");
    // The one setting read with a default, so the asset may leave it out.
    v.movePower = asset.Get<std::optional<float>>("m_garage.m_movePower", std::nullopt);
    v.boxSize = asset.Get<float>("m_garage.m_boxSize");
    kept = std::move(v);
    return *kept;
}

}  // namespace

// Has to run before Inject, which resolves the UI system. A UI bound by the front end is left in
// place; otherwise the container receives one of its own.
void RaceScreens::InstallBindings(engine::di::Container& container) {
    if (container.HasBinding<engine::UiSystem>()) {
        return;
    }
    auto own = std::make_unique<SceneUi>();
    // Taken before ownership moves to the container. The SceneUi is on the heap and does not move
    // with its unique_ptr, so the pointer stays valid for the getter below.
    engine::UiSystem* ui = &own->ui;
    container.Bind<SceneUi>().FromInstance(std::move(own));
    container.Bind<engine::UiSystem>().FromGetter([ui]() -> engine::UiSystem& { return *ui; });
    // Remembered for Build, which hides the tutorial when no pointer can reach the UI.
    ownsUi_ = true;
}

// The screens are built during injection, so they exist when this returns. It must run once per
// component: Build appends to layouts_ and then reads it by fixed index.
void RaceScreens::Inject(engine::di::Container& container) {
    ui_ = &container.Resolve<engine::UiSystem>("RaceScreens");
    Build(container);
}

// Searches the layouts in load order, so a name used in two of them gives the button of the
// earlier one. Returns null before Build has run or when no layout has the name.
engine::Button* RaceScreens::FindButton(std::string_view name) const {
    for (const engine::LoadedLayout& layout : layouts_) {
        if (auto* button = layout.Find<engine::Button>(name)) {
            return button;
        }
    }
    return nullptr;
}

// False when there is no such button; otherwise the answer is whatever Click reports.
bool RaceScreens::ClickButton(std::string_view name) const {
    engine::Button* button = FindButton(name);
    return button != nullptr && button->Click();
}

// The order matters: layouts are loaded before views look up their elements, and views are made
// before those that hold them, such as the HUD before the main menu. The manager may be null, in
// which case the garage gets its own camera and the views are not handed over.
void RaceScreens::Build(engine::di::Container& container) {
    engine::Scene& scene = gameObject().scene();
    const ScreenValues& values = KeptScreenValues();
    game::DragRaceManager* manager = m_dragRaceManager.get();
    game::LocalizedLayoutTexts keys;
    // The sound side's source lives in the run's container: shared here without owning it.
    game::UiAudioSource* boundSource = container.TryResolve<game::UiAudioSource>();
    // Aliasing an empty shared_ptr gives a pointer without a reference count. The button sounds
    // can hold it but never delete it, so the source has to outlive them.
    const std::shared_ptr<game::UiAudioSource> clickSource =
        boundSource != nullptr ? std::shared_ptr<game::UiAudioSource>(std::shared_ptr<void>(), boundSource)
                               : nullptr;

    // The garage stands apart from the strip: its camera, the carousel in front of it, and its panel.
    engine::SceneObject& garageRoot = scene.CreateObject("Garage");
    garageRoot.transform().position(values.garagePosition);
    engine::SceneObject& rig = scene.CreateObject("GarageCameraRig", &garageRoot.transform());
    rig.transform().localPosition(values.cameraPosition);
    rig.transform().localRotation(engine::Quaternion::Euler(values.cameraRotation));
    // The shaker sits on the rig and the parallax, when used, on the camera object below it, so
    // the two effects are not on the same transform.
    auto& shaker = rig.AddComponent<engine::CameraShaker>();
    engine::SceneObject& cameraObject = scene.CreateObject("GarageCamera", &rig.transform());
    // The placement the race manager switches away from at the start. In a drawn race the main camera
    // (the presentation's) stands there, tilting a little as the phone turns; otherwise the garage
    // keeps a camera of its own for its view's proportions.
    auto& garageView = cameraObject.AddComponent<engine::VirtualCamera>();
    garageView.fieldOfView(values.cameraFieldOfView);
    engine::Camera* camera = manager != nullptr ? manager->m_mainCamera.get() : nullptr;
    if (camera != nullptr) {
        cameraObject.AddComponent<game::CameraParallax>();
    } else {
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->fieldOfView(garageView.fieldOfView());
    }
    engine::SceneObject& carouselOrigin = scene.CreateObject("CarouselOrigin", &garageRoot.transform());
    engine::SceneObject& carousel = scene.CreateObject("Carousel", &carouselOrigin.transform());

    layouts_.reserve(std::size(kLayouts));
    for (std::string_view path : kLayouts) {
        // The garage layout hangs under the garage object and moves with it; the others are loaded
        // without a parent. The injection at the end relies on this difference.
        engine::Transform* parent = path == "UI/Garage" ? &garageRoot.transform() : nullptr;
        layouts_.push_back(engine::LoadLayout(scene, path, *ui_, &keys, parent));
        game::LocalizeLayout(layouts_.back());
        AddButtonSounds(layouts_.back(), clickSource);
    }
    // These indexes must match the order of kLayouts, so a change there needs the same change
    // here. The references hold because nothing is added to layouts_ after the loop.
    const engine::LoadedLayout& garageUi = layouts_[0];
    const engine::LoadedLayout& menuUi = layouts_[1];
    const engine::LoadedLayout& hudUi = layouts_[2];
    const engine::LoadedLayout& pauseUi = layouts_[3];
    const engine::LoadedLayout& settingsUi = layouts_[4];
    const engine::LoadedLayout& gameOverUi = layouts_[5];
    const engine::LoadedLayout& saveWarningUi = layouts_[6];
    const engine::LoadedLayout& adUi = layouts_[7];

    // Shown only when asked for; none of them wakes before.
    for (const engine::LoadedLayout* hidden : {&hudUi, &pauseUi, &settingsUi, &gameOverUi}) {
        if (engine::SceneObject* root = hidden->root.get()) {
            root->SetActive(false);
        }
    }

    // Pause and settings first: the views that open them hold them.
    pause = &pauseUi.root->AddComponent<game::PauseMenuView>();
    Wire(pauseUi, "PauseCloseButton", pause, &game::PauseMenuView::OnCloseClick);

    settings = &settingsUi.root->AddComponent<game::SettingsMenuView>();
    settings->m_musicButtonText = Need<engine::Text>(settingsUi, "MusicButtonText");
    settings->m_soundButtonText = Need<engine::Text>(settingsUi, "SoundButtonText");
    settings->m_unitButtonText = Need<engine::Text>(settingsUi, "UnitButtonText");
    settings->m_languageButtonText = Need<engine::Text>(settingsUi, "LanguageButtonText");
    settings->m_privacyPolicySite = values.privacyPolicySite;
    Wire(settingsUi, "MusicButton", settings, &game::SettingsMenuView::OnMusicClick);
    Wire(settingsUi, "SoundButton", settings, &game::SettingsMenuView::OnSoundClick);
    Wire(settingsUi, "UnitButton", settings, &game::SettingsMenuView::OnUnitClick);
    Wire(settingsUi, "LanguageButton", settings, &game::SettingsMenuView::OnLanguageClick);
    Wire(settingsUi, "PrivacyButton", settings, &game::SettingsMenuView::OnPolicyClick);
    Wire(settingsUi, "ClearProfileButton", settings, &game::SettingsMenuView::OnProfileClear);
    Wire(settingsUi, "SettingsCloseButton", settings, &game::SettingsMenuView::OnCloseClick);

    hud = &hudUi.root->AddComponent<game::HUDView>();
    // The layout provides just the element; holding is a behaviour added to it here.
    if (engine::SceneObject* control = NeedObject(hudUi, "TransmissionButton")) {
        hud->_transmissionButton = &control->AddComponent<game::HoldButton>();
    }
    hud->_speedLabel = Need<engine::Text>(hudUi, "SpeedLabel");
    hud->_unitText = Need<engine::Text>(hudUi, "UnitText");
    hud->_transmissionLabel = Need<engine::Text>(hudUi, "GearLabel");
    hud->_gearMask = Need<engine::Slider>(hudUi, "GearMask");
    hud->_pauseView = pause;
    hud->_dragRaceSphetophor = Need<engine::Text>(hudUi, "DragRaceSphetophor");
    hud->_timeText = Need<engine::Text>(hudUi, "TimeText");
    hud->_playerRaceSlider = Need<engine::Slider>(hudUi, "RaceSlider");
    // Only a UI that pointers reach can teach: see the class comment.
    if (!ownsUi_) {
        if (engine::SceneObject* tutorial = NeedObject(hudUi, "Tutorial")) {
            hud->m_tutorial = tutorial->ref();
        }
    } else if (engine::SceneObject* tutorial = hudUi.Find("Tutorial")) {
        // Without a pointer nobody could follow the tutorial, so it is switched off and the HUD
        // gets no reference to it. A layout that lacks it is not reported in this case.
        tutorial->SetActive(false);
    }
    if (engine::SceneObject* hint = NeedObject(hudUi, "HoldHint")) {
        hud->m_holdTutorials.push_back(hint->ref());
    }
    if (engine::SceneObject* hint = NeedObject(hudUi, "TapHint")) {
        hud->m_tapTutorials.push_back(hint->ref());
    }
    // Copied to a local so that the lambda captures the UI system itself and not this component,
    // since the template is used after Build has returned.
    engine::UiSystem* ui = ui_;
    hud->m_warningUITemplate = {"WarningMarker",
                                [ui](engine::Scene& in, engine::Transform* parent) -> engine::SceneObject& {
                                    game::LocalizedLayoutTexts markerKeys;
                                    engine::LoadedLayout marker =
                                        engine::LoadLayout(in, "UI/WarningMarker", *ui, &markerKeys, parent);
                                    engine::SceneObject* element = marker.Find("WarningMarker");
                                    if (element == nullptr) {
                                        // Without the named element the whole loaded layout serves
                                        // as the marker, with no tween or closing animation.
                                        return *marker.root;
                                    }
                                    // The marker joins the HUD's canvas; its own file's canvas goes.
                                    element->transform().SetParent(parent, false);
                                    element->AddComponent<engine::PositionTween>().duration(0.35f);
                                    auto& animation = element->AddComponent<engine::OpenCloseAnimation>();
                                    // A marker removes itself once its closing animation has
                                    // ended.
                                    animation.afterClose = engine::AfterClose::Destroy;
                                    // Must follow the SetParent above: while the element was still
                                    // a child of this root, destroying the root would have taken
                                    // it along.
                                    engine::Destroy(*marker.root);
                                    return *element;
                                }};
    Wire(hudUi, "PauseButton", hud, &game::HUDView::OnPauseClick);

    gameOver = &gameOverUi.root->AddComponent<game::GameOverView>();
    gameOver->SetIconElements(NeedObject(gameOverUi, "CarIcon"), NeedObject(gameOverUi, "CarBigIcon"));
    gameOver->_multiplierText = Need<engine::Text>(gameOverUi, "MultiplierText");
    gameOver->_raceTimeText = Need<engine::Text>(gameOverUi, "RaceTimeText");
    gameOver->_placeText = Need<engine::Text>(gameOverUi, "PlaceText");
    gameOver->_rewardText = Need<engine::Text>(gameOverUi, "RewardText");
    gameOver->_topPlaces.reserve(4);
    for (int row = 0; row < 4; ++row) {
        // Rows are named Row0 to Row3 and their texts are found by path: for row 2 that is
        // "Row2/Nikname" and "Row2/RaceTime".
        const std::string name = "Row" + std::to_string(row);
        game::GameOverView::InfoGroup group;
        if (engine::SceneObject* rowObject = NeedObject(gameOverUi, name)) {
            group.m_container = rowObject->ref();
        }
        group.m_niknameText = Need<engine::Text>(gameOverUi, name + "/Nikname");
        group.m_raceTimeText = Need<engine::Text>(gameOverUi, name + "/RaceTime");
        // Added even when some of its elements are missing, so that the index in _topPlaces stays
        // equal to the row number.
        gameOver->_topPlaces.push_back(group);
    }
    // Of the four rows, only the last has its place text handed to the view.
    gameOver->_top4PlaceText = Need<engine::Text>(gameOverUi, "Row3/Place");
    gameOver->m_rewardButton = Need<engine::Button>(gameOverUi, "RewardButton");
    AddTextGrayscalers(gameOver->m_rewardButton.get() != nullptr ? &gameOver->m_rewardButton->gameObject()
                                                                 : nullptr);
    Wire(gameOverUi, "ContinueButton", gameOver, &game::GameOverView::OnContinueClick);
    Wire(gameOverUi, "RewardButton", gameOver, &game::GameOverView::OnButtonX5Click);

    garage = &garageRoot.AddComponent<game::GarageMenuView>();
    // The start button belongs to the menu's layout, while the previous and next buttons come from
    // the garage's.
    garage->m_startButton = Need<engine::Button>(menuUi, "StartButton");
    garage->m_prevCarButton = Need<engine::Button>(garageUi, "PrevCarButton");
    garage->m_nextCarButton = Need<engine::Button>(garageUi, "NextCarButton");
    garage->m_carsContainer = carousel.ref();
    garage->m_pointCurrent = carousel.ref();
    garage->m_step = values.step;
    garage->m_drag = values.drag;
    // Without a value in the settings, the view keeps the one it was constructed with.
    garage->m_movePower = values.movePower.value_or(garage->m_movePower);
    // Set on both paths above, either the manager's main camera or the garage's own, so there is a
    // camera to hand over here.
    garage->m_sceneCamera = *camera;
    garage->m_cameraShaker = shaker;
    garage->m_graphicRaycaster = garageUi.root ? garageUi.root->GetComponent<engine::UiRaycaster>() : nullptr;
    garage->m_boxTemplate = GiftBoxTemplate(*ui_, values.boxSize);
    // The gift box's and the carousel's own sounds are the race scene's sound side's (RaceSounds).

    upgrades = &garageUi.root->AddComponent<game::UpgradeButtonsView>();
    // The element names are built from the kind: "Speed" gives SpeedButton, SpeedCost and
    // SpeedLevel. In the choices below, whatever is neither Speed nor Nitro goes to the engine
    // fields, so a fourth kind would overwrite those.
    for (const char* kind : {"Speed", "Nitro", "Engine"}) {
        const std::string button = std::string(kind) + "Button";
        engine::Button* target = Need<engine::Button>(garageUi, button);
        (std::string_view(kind) == "Speed"   ? upgrades->m_speedButton
         : std::string_view(kind) == "Nitro" ? upgrades->m_nitroButton
                                             : upgrades->m_engineButton) = target;
        engine::Text* cost = Need<engine::Text>(garageUi, std::string(kind) + "Cost");
        engine::Text* level = Need<engine::Text>(garageUi, std::string(kind) + "Level");
        if (std::string_view(kind) == "Speed") {
            upgrades->m_speedCostLabel = cost;
            upgrades->m_speedLevelLabel = level;
        } else if (std::string_view(kind) == "Nitro") {
            upgrades->m_nitroCostLabel = cost;
            upgrades->m_nitroLevelLabel = level;
        } else {
            upgrades->m_engineCostLabel = cost;
            upgrades->m_engineLevelLabel = level;
        }
        AddTextGrayscalers(target != nullptr ? &target->gameObject() : nullptr);
    }
    Wire(garageUi, "SpeedButton", upgrades, &game::UpgradeButtonsView::OnUpgradeSpeedClick);
    Wire(garageUi, "NitroButton", upgrades, &game::UpgradeButtonsView::OnUpgradeNitroClick);
    Wire(garageUi, "EngineButton", upgrades, &game::UpgradeButtonsView::OnUpgradeEngineClick);
    if (engine::SceneObject* gold = NeedObject(garageUi, "GoldCount")) {
        gold->AddComponent<game::GoldCountView>();
    }

    mainMenu = &menuUi.root->AddComponent<game::MainMenuView>();
    mainMenu->_hudView = hud;
    mainMenu->_gameOverView = gameOver;
    mainMenu->_settingsView = settings;
    mainMenu->_timeText = Need<engine::Text>(menuUi, "BestTime");
    // The garage's gold count is the one the menu shows: one number on screen, kept current by it.
    mainMenu->_goldText = Need<engine::Text>(garageUi, "GoldCount");
    Wire(menuUi, "StartButton", mainMenu, &game::MainMenuView::OnStartClick);
    Wire(menuUi, "SettingsButton", mainMenu, &game::MainMenuView::OnSettingsClick);

    // Placed on this component's own object, not on a layout or the garage, which is why it is
    // injected separately at the end.
    auto& back = gameObject().AddComponent<game::BackNavigation>();
    back.m_mainMenu = mainMenu;
    back.m_settings = settings;
    back.m_pause = pause;
    back.m_hud = hud;

    // These two layouts are not among those hidden above: their roots stay active, and each view
    // is given the panel inside. A layout without a root gets no view.
    if (saveWarningUi.root) {
        saveWarning = &saveWarningUi.root->AddComponent<game::SaveWarningView>();
        if (engine::SceneObject* panel = NeedObject(saveWarningUi, "SaveWarningPanel")) {
            saveWarning->m_panel = panel->ref();
        }
    }
    if (adUi.root) {
        adOverlay = &adUi.root->AddComponent<game::AdOverlayView>();
        if (engine::SceneObject* panel = NeedObject(adUi, "AdPanel")) {
            adOverlay->m_panel = panel->ref();
        }
        adOverlay->m_secondsText = Need<engine::Text>(adUi, "AdSeconds");
        Wire(adUi, "AdCloseButton", adOverlay, &game::AdOverlayView::OnCloseClick);
    }

    // One controller for the whole run: a later scene's copy removes itself.
    engine::SceneObject& adsObject = scene.CreateObject("RewardAdController");
    ads = &adsObject.AddComponent<game::RewardAdController>();

    // The manager receives its views before the injection below, so components injected there
    // already find it connected.
    if (manager != nullptr) {
        manager->m_hudView = hud;
        manager->m_gameOverView = gameOver;
        manager->m_garageMenuView = garage;
        manager->m_garageCamera = garageView;
    }
    // Everything made here is injected like the rest of the scene.
    container.InjectObject(garageRoot);
    for (const engine::LoadedLayout& layout : layouts_) {
        // The garage layout has a parent and was covered by injecting the garage object; taking it
        // here as well would inject it twice.
        if (layout.root && layout.root->transform().parent() == nullptr) {
            container.InjectObject(*layout.root);
        }
    }
    // Injects just this component. Injecting its whole object would reach RaceScreens too, whose
    // Inject would run Build again.
    container.Inject(back);
    container.InjectObject(adsObject);
}

// Adds the component and gives it the manager, but builds nothing yet: the screens appear when the
// container injects it. The manager has to be set by then, because Build reads it.
RaceScreens& AddRaceScreens(engine::Scene& scene, game::DragRaceManager& manager) {
    auto& screens = scene.CreateObject("RaceScreens").AddComponent<RaceScreens>();
    screens.m_dragRaceManager = manager;
    return screens;
}

// Accepts a null scene and then returns null, so callers need not check whether the scene is
// loaded.
RaceScreens* FindRaceScreens(const engine::Scene* scene) {
    return scene != nullptr ? scene->FindObjectOfType<RaceScreens>(true) : nullptr;
}

}  // namespace content
