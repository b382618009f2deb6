/*
 * Runs scene loads and unloads one after another. Requests become actions in _loadQueue; CheckNext
 * moves the front one into _current and executes it, after the loading screen has come up where
 * one is wanted. The action reports back through CompleteCurrent, which empties _current and calls
 * CheckNext again, and once nothing waits the screen is hidden. A set _current holds back what
 * follows, so an executed action must end in CompleteCurrent or be dropped by ClearQueue. While
 * the queue is being cleared, _clearing holds CheckNext back too.
 */
#include "game/flow/SceneQueue.h"

#include <fmt/format.h>

#include <utility>

#include "engine/scene/Engine.h"
#include "game/core/Log.h"
#include "game/flow/LoadingScreenBase.h"
#include "game/flow/ScenePath.h"

namespace game {

namespace {
constexpr const char* kLoadingScreenResource = "LoadingScreen";

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// What the loads of one LoadMultipleScenes call share.
struct MultipleLoad {
    // Fixed before the first part is requested, since a part can already end while the others are
    // still being requested.
    std::size_t expected = 0;
    std::vector<engine::SceneHandle> loaded;
    bool canceled = false;
    ScenesCallback onLoaded;
    CancelCallback onCanceled;
};

// The captured pointer keeps the shared record alive as long as a part's callback exists. With
// expected at 3, the third report passes three handles to onLoaded in the order they loaded. If
// one part is cancelled, the size stops at 2 and onLoaded is not called.
SceneCallback OnePartLoaded(const std::shared_ptr<MultipleLoad>& load) {
    return [load](const engine::SceneHandle& scene) {
        load->loaded.push_back(scene);
        if (load->loaded.size() == load->expected && load->onLoaded) {
            load->onLoaded(load->loaded);
        }
    };
}

// Every cancelled part comes through here, but the flag lets only the first reach onCanceled.
// Clearing the queue with three parts waiting gives one call, not three.
CancelCallback OnePartCanceled(const std::shared_ptr<MultipleLoad>& load) {
    return [load] {
        if (!load->canceled) {
            load->canceled = true;
            if (load->onCanceled) {
                load->onCanceled();
            }
        }
    };
}
}  // namespace

SceneQueue::SceneQueue(engine::di::Container& container)
    : SceneQueue(container.Resolve<engine::Engine>("SceneQueue"),
                 container.Resolve<engine::SceneManager>("SceneQueue")) {}

SceneQueue::SceneQueue(engine::Engine& engine, engine::SceneManager& sceneManager)
    : _engine(engine), _sceneManager(sceneManager) {}

// --- requests ---

bool SceneQueue::Refuse(const std::optional<std::string>& cancelText, const CancelCallback& onCanceled) {
    // The block holds only while an action is current. When the queue is idle the flag is reset
    // and the request goes through, even if the flag was set just before.
    if (_current == nullptr) {
        m_disableLoadUnloadOnce = false;
        return false;
    }
    if (!m_disableLoadUnloadOnce) {
        return false;
    }
    if (cancelText) {
        Log::Info(*cancelText);
    }
    if (onCanceled) {
        onCanceled();
    }
    return true;
}

void SceneQueue::Enqueue(std::shared_ptr<IQueueAction> action) {
    _loadQueue.push_back(std::move(action));
    // Can execute the action before returning, when nothing is current and no loading screen has
    // to come up first.
    CheckNext();
}

void SceneQueue::LoadScene(const std::string& sceneName, engine::LoadSceneMode mode, SceneCallback onLoaded,
                           CancelCallback onCanceled, ExtraBindings extraBindings,
                           bool needShowLoadingScreen) {
    Log::FormatInfo("LoadScene: {}", sceneName);
    Log::AssertIfTrue(_clearing, "_clearing is true");
    std::string path = ToScenePath(sceneName);
    if (Refuse("LoadScene canceled: " + path, onCanceled)) {
        return;
    }
    Enqueue(std::make_shared<LoadAction>(std::move(path), mode, false, std::move(onLoaded),
                                         std::move(onCanceled), std::move(extraBindings),
                                         needShowLoadingScreen));
}

void SceneQueue::LoadSceneAsync(const std::string& sceneName, engine::LoadSceneMode mode,
                                SceneCallback onLoaded, CancelCallback onCanceled,
                                ExtraBindings extraBindings, bool needShowLoadingScreen) {
    Log::FormatInfo("LoadSceneAsync: {}", sceneName);
    Log::AssertIfTrue(_clearing, "_clearing is true 2");
    if (Refuse("LoadSceneAsync canceled: " + sceneName, onCanceled)) {
        return;
    }
    Enqueue(std::make_shared<LoadAction>(ToScenePath(sceneName), mode, true, std::move(onLoaded),
                                         std::move(onCanceled), std::move(extraBindings),
                                         needShowLoadingScreen));
}

void SceneQueue::LoadMultipleScenes(const std::vector<std::string>& sceneNames, engine::LoadSceneMode mode,
                                    ScenesCallback onLoaded, CancelCallback onCanceled,
                                    ExtraBindings extraBindings, bool needShowLoadingScreen) {
    Log::AssertIfTrue(_clearing, "Multiple: _clearing is true");
    // An empty list counts as loaded at once. With no parts there would be no report to call
    // onLoaded, and because this comes before the refusal check, it succeeds even while requests
    // are blocked.
    if (sceneNames.empty()) {
        Log::Warning("LoadMultipleScenes: sceneNames.Length == 0");
        if (onLoaded) {
            onLoaded({});
        }
        return;
    }
    // Asked for the group as a whole, so a refusal calls onCanceled here and no part is queued.
    if (Refuse("LoadMultipleScenes canceled", onCanceled)) {
        return;
    }
    auto load = std::make_shared<MultipleLoad>(
        MultipleLoad{sceneNames.size(), {}, false, std::move(onLoaded), std::move(onCanceled)});
    for (std::size_t i = 0; i < sceneNames.size(); ++i) {
        // Three names with Single become Single, Additive, Additive, because a second Single load
        // would replace the scene loaded before it. extraBindings is copied and not moved, since
        // each part needs it.
        LoadScene(sceneNames[i], i == 0 ? mode : engine::LoadSceneMode::Additive, OnePartLoaded(load),
                  OnePartCanceled(load), extraBindings, needShowLoadingScreen);
    }
}

void SceneQueue::LoadMultipleScenesAsync(const std::vector<std::string>& sceneNames,
                                         engine::LoadSceneMode mode, ScenesCallback onLoaded,
                                         ExtraBindings extraBindings, bool needShowLoadingScreen,
                                         CancelCallback onCanceled) {
    Log::AssertIfTrue(_clearing, "Multiple: _clearing is true 2");
    if (sceneNames.empty()) {
        Log::Warning("LoadMultipleScenesAsync: sceneNames.Length == 0");
        if (onLoaded) {
            onLoaded({});
        }
        return;
    }
    // Without a text the refusal is not logged; only the callback tells the caller.
    if (Refuse(std::nullopt, onCanceled)) {
        return;
    }
    auto load = std::make_shared<MultipleLoad>(
        MultipleLoad{sceneNames.size(), {}, false, std::move(onLoaded), std::move(onCanceled)});
    for (std::size_t i = 0; i < sceneNames.size(); ++i) {
        LoadSceneAsync(sceneNames[i], i == 0 ? mode : engine::LoadSceneMode::Additive, OnePartLoaded(load),
                       OnePartCanceled(load), extraBindings, needShowLoadingScreen);
    }
}

void SceneQueue::UnloadSceneAsync(const std::string& scenePath, SceneCallback onUnloaded,
                                  bool needShowLoadingScreen, CancelCallback onCanceled) {
    Log::AssertIfTrue(_clearing, "Unload: _clearing is true");
    if (Refuse("UnloadSceneAsync canceled: " + scenePath, onCanceled)) {
        return;
    }
    Log::FormatInfo("UnloadSceneAsync: {}", scenePath);
    Log::AssertIfFalse(IsValidScenePath(scenePath), "!IsValidScenePath(scenePath)");
    if (IsUnloadable(scenePath)) {
        _loadQueue.push_back(std::make_shared<UnloadAction>(scenePath, std::move(onUnloaded),
                                                            std::move(onCanceled), needShowLoadingScreen));
    } else {
        Log::Error("Scene is not unloadable");
    }
    // Called even when nothing was added, which lets an idle queue hide a screen that is still up.
    CheckNext();
}

void SceneQueue::UnloadSceneAsync(const engine::SceneHandle& scene, SceneCallback onUnloaded,
                                  CancelCallback onCanceled, bool needShowLoadingScreen) {
    Log::AssertIfTrue(_clearing, "Unload: _clearing is true 3");
    if (Refuse("UnloadSceneAsync canceled: " + scene.name(), onCanceled)) {
        return;
    }
    Log::FormatInfo("UnloadSceneAsync: name={0}; isLoaded={1}; isValid={2}", scene.name(),
                    TrueFalse(scene.isLoaded()), TrueFalse(scene.IsValid()));
    // The check goes by path, though the action then unloads exactly the scene this handle names.
    if (IsUnloadable(scene.path())) {
        _loadQueue.push_back(std::make_shared<UnloadAction>(scene, std::move(onUnloaded),
                                                            std::move(onCanceled), needShowLoadingScreen));
    } else {
        Log::Error("Scene is not unloadable: " + scene.path());
    }
    CheckNext();
}

// --- running the queue ---

void SceneQueue::CheckNext() {
    // A call that comes too early does nothing: CompleteCurrent calls again when the action ends,
    // and ClearQueue does if requests are waiting.
    if (_current != nullptr || _clearing) {
        return;
    }
    LoadingScreenBase* screen = _loadingScreen.get();
    if (!_loadQueue.empty()) {
        // Clearing the queue while the screen is coming in leaves its subscription behind. Left in
        // place, it would execute the new action a second time when the screen arrives.
        _onShowComplete.Reset();
        _current = std::move(_loadQueue.front());
        _loadQueue.pop_front();
        if (_animationsDisabled || !_current->NeedsShowingLoadingScreen()) {
            ExecuteCurrent();
            return;
        }
        GetLoadingScreen();
        // Read again, because GetLoadingScreen may just have found or created the screen.
        screen = _loadingScreen.get();
        if (_animationsDisabled || screen == nullptr) {
            ExecuteCurrent();
            return;
        }
        const ShowState state = screen->m_showState();
        // A screen that is up or on its way in is not waited for; only a hidden or leaving one has
        // to be shown first.
        if (state == ShowState::Showing || state == ShowState::Showed) {
            ExecuteCurrent();
            return;
        }
        // Subscribed before Show, because the base screen announces itself from inside that call.
        // A later subscription would miss the message, and _current would stay set with its action
        // never executed.
        _onShowComplete =
            screen->m_onShowComplete.SubscribeScoped({this, &SceneQueue::OnLoadingScreenShowed});
        screen->Show();
        return;
    }
    // Nothing runs and nothing waits any more. With manual hiding on, the screen stays up until
    // ManualHideLoadingScreen is called.
    if (m_manualHideLoadingScreen || screen == nullptr || screen->m_showState() == ShowState::None) {
        return;
    }
    screen->Hide();
}

void SceneQueue::ExecuteCurrent() {
    // Held here too: the action may complete, and so be dropped, before Execute returns.
    const std::shared_ptr<IQueueAction> action = _current;
    // _current is already set, so a request made by a subscriber waits behind this action.
    m_onBeforeExecute.Say();
    // A subscriber may have cleared the queue meanwhile.
    if (_current == action) {
        action->Execute(*this);
    }
}

void SceneQueue::OnLoadingScreenShowed() {
    // The subscription serves one showing only, so it ends before the action runs.
    _onShowComplete.Reset();
    if (_current != nullptr) {
        ExecuteCurrent();
        return;
    }
    // Reached when the queue was cleared while the screen was coming in. No action is left whose
    // completion would hide the screen, so it is hidden here.
    Log::Error("_current == null");
    if (LoadingScreenBase* screen = _loadingScreen.get(); screen != nullptr) {
        screen->Hide();
    }
}

// Tries the remembered screen, then one in the open scenes, then the template resource. When all
// three fail, _animationsDisabled is set and CheckNext executes later actions without looking for
// a screen.
void SceneQueue::GetLoadingScreen() {
    if (_loadingScreen != nullptr || _animationsDisabled) {
        return;
    }
    _loadingScreen = _engine.FindObjectOfType<LoadingScreenBase>();
    if (_loadingScreen != nullptr) {
        return;
    }
    // The name must be set before m_Instance is called, as the template is looked up under it.
    LoadingScreenBase::m_ResourceName = kLoadingScreenResource;
    _loadingScreen = LoadingScreenBase::m_Instance();
    if (_loadingScreen == nullptr) {
        Log::Warning("Can't load LoadingScreen asset");
        _animationsDisabled = true;
    }
}

void SceneQueue::CompleteCurrent() {
    // Kept alive to the end of this call: the caller is the finished action itself.
    const std::shared_ptr<IQueueAction> finished = std::move(_current);
    CheckNext();
}

// Cancels the running action first and then the waiting ones in queue order. m_onClear is
// announced only after _clearing is off, so a request made by its subscribers can start at once.
void SceneQueue::ClearQueue() {
    Log::Info("Clearing queue");
    _clearing = true;
    // Taken out first, so that what the cancel callbacks request is not cancelled along with them.
    const std::deque<std::shared_ptr<IQueueAction>> waiting = std::exchange(_loadQueue, {});
    if (_current != nullptr) {
        const std::shared_ptr<IQueueAction> current = _current;
        current->Cancel(*this);
        _current = nullptr;
    }
    for (const auto& action : waiting) {
        action->Cancel(*this);
    }
    _clearing = false;
    m_onClear.Say();
    // Requests made from the cancel callbacks (a misuse, reported by their assertions) waited for the
    // clearing to end. The loading screen is left as it is.
    if (!_loadQueue.empty()) {
        CheckNext();
    }
}

void SceneQueue::ManualHideLoadingScreen() {
    // Turned off first, so the next time the queue runs empty it hides the screen by itself again.
    // The screen is hidden now even if actions are still running or waiting.
    m_manualHideLoadingScreen = false;
    if (LoadingScreenBase* screen = _loadingScreen.get()) {
        screen->Hide();
    }
}

// --- queries ---

bool SceneQueue::IsDisabledLoadOrUnload() {
    if (_current != nullptr) {
        return m_disableLoadUnloadOnce;
    }
    // Asking while the queue is idle also resets the flag, by the same rule as in Refuse, so this
    // query can change state.
    m_disableLoadUnloadOnce = false;
    return false;
}

// Counts the open scenes with this path and lets each waiting action adjust the number. With one
// open and one unload waiting, 1 - 1 = 0 and a further unload is turned down; with a load waiting
// as well, the count is 1 and it is accepted.
bool SceneQueue::IsUnloadable(std::string_view scenePath) const {
    int count = 0;
    for (int i = 0; i < _sceneManager.sceneCount(); ++i) {
        if (_sceneManager.GetSceneAt(i).path() == scenePath) {
            ++count;
        }
    }
    for (const auto& action : _loadQueue) {
        action->ApplyToSceneLoadCount(scenePath, count);
    }
    return count > 0;
}

// Looks at the running action, the waiting ones and then the open scenes. A waiting unload does
// not change the answer, since unloads report IsLoading as false and the scene is still open.
bool SceneQueue::IsSceneLoadedOrLoading(std::string_view scenePath) const {
    if (_current != nullptr && _current->IsLoading(scenePath)) {
        return true;
    }
    for (const auto& action : _loadQueue) {
        if (action->IsLoading(scenePath)) {
            return true;
        }
    }
    for (int i = 0; i < _sceneManager.sceneCount(); ++i) {
        if (_sceneManager.GetSceneAt(i).path() == scenePath) {
            return true;
        }
    }
    return false;
}

bool SceneQueue::IsLoadingSingleMode() const {
    // The cast gives null both for an idle queue and for an unload, so either answers false.
    const auto* load = dynamic_cast<const LoadAction*>(_current.get());
    return load != nullptr && load->m_mode() == engine::LoadSceneMode::Single;
}

bool SceneQueue::m_isLoadingScreenAcive() const {
    const LoadingScreenBase* screen = _loadingScreen.get();
    // A screen on its way in or out counts as active too.
    return screen != nullptr && screen->m_showState() != ShowState::None;
}

engine::SceneHandle SceneQueue::GetPersistentScene(const engine::SceneManager& sceneManager) {
    // Found again once the remembered one has ended with its manager (a new run in the same process).
    if (!_PersistentScene || !_PersistentScene->IsValid()) {
        _PersistentScene = sceneManager.persistentScene();
    }
    return *_PersistentScene;
}

void SceneQueue::LogScenesInQueue() const {
    if (!engine::log::Reads(engine::LogLevel::Info)) {
        return;  // the actions' texts are built for nobody
    }
    Log::Info("LogScenesInQueue...");
    Log::FormatInfo("Current={}", (_current != nullptr ? _current->ToString() : std::string("null")));
    Log::Info(fmt::format("_loadQueue.Count={0}", _loadQueue.size()));
    for (const auto& action : _loadQueue) {
        Log::Info(action->ToString());
    }
}

void SceneQueueInstaller::InstallBindings(engine::di::Container& container) {
    // One shared instance is needed, because requests are put in order only within the same queue.
    container.Bind<SceneQueue>().AsSingle();
}

}  // namespace game
