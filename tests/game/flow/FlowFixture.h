#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/di/Container.h"
#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/MainLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/core/SceneSingletons.h"
#include "game/flow/LoadingScreenBase.h"
#include "game/flow/SceneQueue.h"

namespace game::test {

inline const std::string kA = "Assets/A.orvane";
inline const std::string kB = "Assets/B.orvane";
inline const std::string kC = "Assets/C.orvane";

// A loading screen that moves only when the test says so: Show and Hide start the way, ArriveShown
// and ArriveHidden end it.
class SteppedScreen : public LoadingScreenBase {
public:
    void Show() override {
        ++shows;
        gameObject().SetActive(true);
        m_showState(ShowState::Showing);
    }
    void Hide() override {
        ++hides;
        m_showState(ShowState::Hiding);
    }
    void ArriveShown() {
        m_showState(ShowState::Showed);
        m_onShowComplete.Say();
    }
    void ArriveHidden() {
        gameObject().SetActive(false);
        m_showState(ShowState::None);
        m_onHideComplete.Say();
    }
    void Force(ShowState state) { m_showState(state); }

    int shows = 0;
    int hides = 0;
};

// The base screen's behaviour, counted.
class InstantScreen : public LoadingScreenBase {
public:
    void Show() override {
        ++shows;
        LoadingScreenBase::Show();
    }
    int shows = 0;
};

// An engine with its scene manager and the scene queue in the project container; three scenes A, B
// and C, each one root object named after the scene. `events` records the manager's loads and
// unloads and every m_onBeforeExecute, in order.
class FlowTest : public ::testing::Test {
protected:
    FlowTest() {
        project.Bind<engine::Engine>().FromInstance(engine);
        project.Bind<engine::SceneManager>().FromInstance(manager);
        SceneQueueInstaller installer;
        project.Install(installer);
        project.Start();
        for (const std::string& path : {kA, kB, kC}) {
            manager.RegisterScene(path, [](engine::Scene& scene) { scene.CreateObject(scene.name()); });
        }
        manager.AddSceneLoadedListener([this](engine::SceneHandle scene, engine::LoadSceneMode mode) {
            events.push_back("loaded " + scene.name() +
                             (mode == engine::LoadSceneMode::Single ? " single" : " additive"));
        });
        manager.AddSceneUnloadedListener(
            [this](engine::SceneHandle scene) { events.push_back("unloaded " + scene.name()); });
        queue().m_onBeforeExecute.Subscribe({this, [](FlowTest* self) { self->events.push_back("before"); }});
    }

    SceneQueue& queue() { return project.Resolve<SceneQueue>(); }
    void Frames(int count = 1) { engine::RunHeadless(engine, count); }
    // Runs frames until the queue has nothing to do (a bounded number).
    void RunUntilIdle() {
        engine::RunHeadless(engine, 40, engine::kHeadlessFrameDuration,
                            [this] { return !queue().m_queueIsEmpty(); });
        ASSERT_TRUE(queue().m_queueIsEmpty());
    }
    // Opens a scene through the queue, additively and without the loading screen.
    void Open(const std::string& path) {
        queue().LoadScene(path, engine::LoadSceneMode::Additive, {}, {}, {}, false);
        RunUntilIdle();
    }
    std::vector<std::string> OpenScenes() const {
        std::vector<std::string> names;
        for (int i = 0; i < manager.sceneCount(); ++i) {
            names.push_back(manager.GetSceneAt(i).name());
        }
        return names;
    }
    int Count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    template <class Screen>
    Screen& AddScreen() {
        return engine.persistentScene().CreateObject("Screen").AddComponent<Screen>();
    }

    engine::CaptureLogSink log;
    engine::Engine engine;
    SceneSingletons::EngineScope scope{engine};
    engine::di::Container project;
    engine::SceneManager manager{engine, project};
    std::vector<std::string> events;
};

}  // namespace game::test
