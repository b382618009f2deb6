/*
 * Checks the dependency container: how bindings choose a source, when services are created,
 * initialised and disposed, how a scene container falls back to its parent, and how components are
 * injected before Awake. The services append to one shared event list, and most tests compare that
 * list with an exact sequence. The usual path is Bind, then Start, then Resolve, with Dispose or
 * the destructor at the end. The error tests compare whole messages, since these must name the
 * missing type and who asked for it.
 */
#include "engine/di/Container.h"

#include "engine/log/Log.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::di {
namespace {

// What the services below did, in order.
std::vector<std::string> g_events;

// Has its own virtual table apart from IGarage, so a pointer to one is not usable as a pointer to
// the other.
class IRace {
public:
    virtual ~IRace() = default;
    virtual int laps() const = 0;
};
class IGarage {
public:
    virtual ~IGarage() = default;
    virtual int slots() const = 0;
};

// Two interfaces, so resolving the second one needs a pointer adjustment.
class Track final : public IRace, public IGarage {
public:
    Track() { g_events.push_back("new Track"); }
    ~Track() override { g_events.push_back("delete Track"); }
    int laps() const override { return 3; }
    int slots() const override { return 8; }
};

// Records construction, start-up and disposal under a given name. Its destruction is not recorded,
// so event lists show when a service was disposed, not when its memory went.
class Service : public IInitializable, public IDisposable {
public:
    // The event uses name_, as the parameter has already been moved from.
    explicit Service(std::string name) : name_(std::move(name)) { g_events.push_back("new " + name_); }
    void Initialize() override { g_events.push_back("init " + name_); }
    void Dispose() override { g_events.push_back("dispose " + name_); }

private:
    std::string name_;
};
// Separate types rather than names, because the container looks services up by type.
struct Boot final : Service {
    Boot() : Service("Boot") {}
};
struct Mixer final : Service {
    Mixer() : Service("Mixer") {}
};
struct Queue final : Service {
    Queue() : Service("Queue") {}
};
// Created on first need by Mixer's start-up.
struct Settings final : Service {
    Settings() : Service("Settings") {}
};
// Asks for Settings in Initialize, not in the constructor, so a new service appears while the
// container is still starting the others.
struct MixerUsingSettings final : Service {
    explicit MixerUsingSettings(Container& c) : Service("MixerUsingSettings"), container_(c) {}
    void Initialize() override {
        // Comes first, so the "init" event of this service precedes "new Settings".
        Service::Initialize();
        container_.Resolve<Settings>();
    }
    Container& container_;
};

// Dependencies taken in the constructor.
struct Player {
    explicit Player(Container& c) : track(c.Resolve<IRace>()) {}
    IRace& track;
};

// Declared ahead so that CycleA's constructor can name it. The two constructors ask for each
// other, so neither can finish.
struct CycleB;
struct CycleA {
    explicit CycleA(Container& c) { c.Resolve<CycleB>(); }
};
struct CycleB {
    explicit CycleB(Container& c) { c.Resolve<CycleA>(); }
};

// Never bound by any test. NeedsMissing passes no requester name, so the container has to work out
// the name from what it is constructing.
struct Missing {};
struct NeedsMissing {
    explicit NeedsMissing(Container& c) { c.Resolve<Missing>(); }
};

class EventsTest : public ::testing::Test {
protected:
    // The list lives as long as the process, and tests outside this fixture also add to it, so it
    // is emptied before each test.
    void SetUp() override { g_events.clear(); }
};
using ContainerTest = EventsTest;

TEST_F(ContainerTest, OneInstanceUnderItsOwnTypeAndEveryInterface) {
    Container container;
    container.Bind<Track>().To<IRace, IGarage>().AsSingle();
    container.Start();

    Track& track = container.Resolve<Track>();
    // The cast on the right applies the same pointer adjustment that the container must make;
    // comparing raw addresses would not do for the second interface.
    EXPECT_EQ(&container.Resolve<IRace>(), static_cast<IRace*>(&track));
    EXPECT_EQ(&container.Resolve<IGarage>(), static_cast<IGarage*>(&track));
    EXPECT_EQ(container.Resolve<IGarage>().slots(), 8);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "new Track"), 1);
    EXPECT_TRUE(container.HasBinding<IGarage>());
    EXPECT_FALSE(container.HasBinding<Missing>());
    // Returns null where Resolve would throw.
    EXPECT_EQ(container.TryResolve<Missing>(), nullptr);
}

TEST_F(ContainerTest, LazyOnFirstRequestNonLazyAtStart) {
    Container container;
    container.Bind<Track>().To<IRace>().AsSingle();
    container.Bind<Boot>().AsSingle().NonLazy();
    container.Bind<Player>().AsSingle();
    EXPECT_TRUE(g_events.empty()) << "nothing is created while binding";

    container.Start();
    // Track and Player are bound too, but being lazy they leave no trace here.
    EXPECT_EQ(g_events, (std::vector<std::string>{"new Boot", "init Boot"}));

    Player& player = container.Resolve<Player>();
    EXPECT_EQ(&player.track, &container.Resolve<IRace>())
        << "constructor dependencies come from the container";
    EXPECT_EQ(&player, &container.Resolve<Player>());
    // Resolving Player pulled in Track through its constructor. There is no "init Track", since
    // Track is not IInitializable.
    EXPECT_EQ(g_events, (std::vector<std::string>{"new Boot", "init Boot", "new Track"}));
}

// Three sources side by side: a reference the container does not own, a unique_ptr it takes over,
// and a factory whose result it keeps.
TEST_F(ContainerTest, GivenObjectsAndFactories) {
    Track outside;
    {
        Container container;
        container.Bind<Track>().To<IRace>().FromInstance(outside);
        container.Bind<Boot>().FromInstance(std::make_unique<Boot>());
        int factoryCalls = 0;
        container.Bind<Mixer>().FromFactory([&](Container&) {
            ++factoryCalls;
            return std::make_unique<Mixer>();
        });
        container.Start();
        EXPECT_EQ(&container.Resolve<IRace>(), &outside);
        // Asked for twice: the factory runs once and its result is reused.
        container.Resolve<Mixer>();
        container.Resolve<Mixer>();
        EXPECT_EQ(factoryCalls, 1);
        // Cleared just before the container goes out of scope, so the list holds what its
        // destructor does.
        g_events.clear();
    }
    // The owned ones go, the outside object stays.
    EXPECT_EQ(g_events, (std::vector<std::string>{"dispose Mixer", "dispose Boot"}));
    EXPECT_EQ(outside.laps(), 3);
}

// A process-wide instance kept outside the container, which follows it when it is replaced and
// never starts or ends it.
TEST_F(ContainerTest, AGetterIsAskedAtEveryRequestAndItsObjectKeepsItsOwnLifetime) {
    auto current = std::make_unique<Queue>();
    {
        Container container;
        container.Bind<Queue>().FromGetter([&]() -> Queue& { return *current; }).NonLazy();
        container.Start();
        // The child has no Queue binding of its own and reaches the getter through its parent.
        const std::unique_ptr<Container> scene = container.CreateSceneContainer();
        EXPECT_EQ(&scene->Resolve<Queue>(), current.get());
        // Destroys the first Queue. A pointer cached by the container would now dangle, so it has
        // to call the getter again.
        current = std::make_unique<Queue>();
        EXPECT_EQ(&container.Resolve<Queue>(), current.get());
        g_events.clear();
    }
    EXPECT_TRUE(g_events.empty());  // neither initialised nor disposed by the container
}

TEST_F(ContainerTest, ParentFallbackAndShadowing) {
    // Declared before the scene container, which refers to it as its parent and so must be
    // destroyed first.
    Container project;
    project.Bind<Track>().To<IRace>().AsSingle();
    project.Bind<Boot>().AsSingle();
    project.Start();
    Boot sceneBoot;  // a given object outlives the container that disposes it
    Container scene(&project);
    scene.Bind<Boot>().FromInstance(sceneBoot);
    scene.Bind<Player>().AsSingle();
    scene.Start();

    // The scene binds no IRace, so the request goes up to the project and yields the same Track.
    EXPECT_EQ(&scene.Resolve<IRace>(), &project.Resolve<IRace>());
    EXPECT_EQ(&scene.Resolve<Boot>(), &sceneBoot);
    EXPECT_NE(&project.Resolve<Boot>(), &sceneBoot);
    EXPECT_EQ(project.TryResolve<Player>(), nullptr) << "a parent never sees its children's bindings";
    // A container resolves to itself: the one being asked answers, not its parent.
    EXPECT_EQ(&scene.Resolve<Container>(), &scene);
    EXPECT_EQ(&project.Resolve<Container>(), &project);
}

// Start works in two passes: first it creates the non-lazy services, then it initialises whatever
// exists, in binding order.
TEST_F(ContainerTest, InitializeInBindingOrderDisposeInReverse) {
    {
        Container container;
        container.Bind<Boot>().AsSingle().NonLazy();
        container.Bind<Settings>().AsSingle();
        container.Bind<Queue>().AsSingle();  // lazy: only if someone asks
        container.Bind<Mixer>().AsSingle();
        container.Bind<MixerUsingSettings>().AsSingle().NonLazy();
        // Creates Mixer ahead of Boot, yet Boot is initialised first because it was bound first.
        container.Resolve<Mixer>();  // created before start, initialised at start
        container.Start();
        // Settings was bound second but comes last: nobody needs it until MixerUsingSettings is
        // initialised, and then it is created and initialised on the spot.
        EXPECT_EQ(g_events, (std::vector<std::string>{"new Mixer", "new Boot", "new MixerUsingSettings",
                                                      "init Boot", "init Mixer", "init MixerUsingSettings",
                                                      "new Settings", "init Settings"}));
        container.Resolve<Queue>();  // created after start: initialised at once
        EXPECT_EQ(g_events.back(), "init Queue");
        g_events.clear();
        container.Dispose();
        // The reverse of the order of initialisation, not of binding or creation: Settings goes
        // before MixerUsingSettings, which was initialised ahead of it, and Mixer goes before Boot
        // although it was created first.
        EXPECT_EQ(g_events,
                  (std::vector<std::string>{"dispose Queue", "dispose Settings", "dispose MixerUsingSettings",
                                            "dispose Mixer", "dispose Boot"}));
        g_events.clear();
    }
    EXPECT_TRUE(g_events.empty()) << "the destructor does not dispose twice";
}

// Failing is bound after Boot and so disposed before it. Boot's event can appear only if the
// exception was caught and the loop went on.
TEST_F(ContainerTest, DisposeGoesOnPastAFailingService) {
    struct Failing : IDisposable {
        void Dispose() override { throw std::runtime_error("socket closed"); }
    };
    // Must be in place before Dispose, because the error is reported to the log instead of the
    // caller.
    CaptureLogSink log;
    Container container;
    container.Bind<Boot>().AsSingle().NonLazy();
    container.Bind<Failing>().AsSingle().NonLazy();
    container.Start();
    container.Dispose();
    EXPECT_EQ(g_events.back(), "dispose Boot");
    EXPECT_EQ(log.Count(LogLevel::Error, "socket closed"), 1);
}

TEST(ContainerErrors, MissingBindingNamesTypeAndRequester) {
    Container container;
    container.Bind<NeedsMissing>().AsSingle();
    // Succeeds although a dependency is missing: NeedsMissing is lazy, so its constructor has not
    // run.
    container.Start();
    struct Case {
        std::function<void()> resolve;
        std::string text;
    };
    // The requester is either the text the caller passes or, for a nested request, the type under
    // construction.
    const Case cases[] = {
        {[&] { container.Resolve<Missing>("GarageView"); },
         "No binding for engine::di::(anonymous namespace)::Missing (requested by GarageView)"},
        {[&] { container.Resolve<NeedsMissing>(); },
         "No binding for engine::di::(anonymous namespace)::Missing (requested by "
         "engine::di::(anonymous namespace)::NeedsMissing)"},
    };
    for (const Case& c : cases) {
        try {
            c.resolve();
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const ResolveError& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

TEST(ContainerErrors, CycleNamesEveryTypeAndLeavesNoFalseCycleBehind) {
    Container container;
    container.Bind<CycleA>().AsSingle();
    container.Bind<CycleB>().AsSingle();
    container.Bind<Boot>().AsSingle();
    container.Start();
    // The second attempt must give the same message. If the throw left CycleA marked as under
    // construction, the path would come out differently.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            container.Resolve<CycleA>();
            ADD_FAILURE() << "no cycle error";
        } catch (const ResolveError& e) {
            EXPECT_EQ(
                std::string(e.what()),
                "Dependency cycle: engine::di::(anonymous namespace)::CycleA -> "
                "engine::di::(anonymous namespace)::CycleB -> engine::di::(anonymous namespace)::CycleA");
        }
    }
    // An unrelated service still resolves after two failed attempts.
    EXPECT_NO_THROW(container.Resolve<Boot>());
}

TEST(ContainerErrors, MisuseOfBindings) {
    Container container;
    // Bind alone is allowed; the absent source is noticed at Start.
    container.Bind<Track>().To<IRace>();  // no source chosen
    try {
        container.Start();
        ADD_FAILURE() << "a binding without a source started";
    } catch (const ResolveError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Binding of engine::di::(anonymous namespace)::Track has no source: call AsSingle(), "
                  "FromInstance() or FromFactory()");
    }
    // To<IRace> above has already taken the interface, so it cannot be bound a second time as a
    // type of its own.
    EXPECT_THROW(container.Bind<IRace>(), std::logic_error) << "IRace is already bound";

    // After Start the set of bindings is closed, and a second Start is refused as well.
    Container started;
    started.Start();
    EXPECT_THROW(started.Bind<Boot>(), std::logic_error);
    EXPECT_THROW(started.Start(), std::logic_error);
}

TEST_F(ContainerTest, ExtraBindingsGoToTheNextSceneContainerOnly) {
    Container project;
    project.Start();
    Container scene(&project);
    Track given;
    // Set on the current scene's container but used when the project creates the next one, so the
    // hook must be handed up to the parent.
    scene.SetNextSceneExtraBindings([&](Container& c) { c.Bind<Track>().FromInstance(given); });

    // The hook runs on this new container, so the Track binding ends up here and not in the
    // project.
    std::unique_ptr<Container> next = project.CreateSceneContainer();
    EXPECT_EQ(next->parent(), &project);
    EXPECT_EQ(&next->Resolve<Track>(), &given);
    EXPECT_FALSE(project.HasBinding<Track>());
    EXPECT_FALSE(project.CreateSceneContainer()->HasBinding<Track>()) << "the hook is used once";
}

// Tells whether its service was there by the time of its Awake.
class Probe : public Component {
public:
    // Has to run before Awake; a failed lookup throws ResolveError out of this call.
    void Inject(Container& container) override {
        track_ = &container.Resolve<Track>();
        g_events.push_back("inject " + name());
    }
    void Awake() override {
        g_events.push_back("awake " + name() + (track_ ? " with track" : " without track"));
    }
    Track* track() const { return track_; }

private:
    // Stays null until Inject, which lets Awake tell the two orders apart. The Track belongs to
    // the container.
    Track* track_ = nullptr;
};

// A car with an inactive wheel, whose components are injected all the same.
const Template kCar{"Car", [](Scene& scene, Transform* parent) -> SceneObject& {
                        SceneObject& car = scene.CreateObject("Car", parent);
                        car.AddComponent<Probe>();
                        SceneObject& wheel = scene.CreateObject("Wheel", &car.transform());
                        wheel.AddComponent<Probe>();
                        // Comes after AddComponent, so Awake must be held back while the template
                        // builds; otherwise the wheel would wake here, before any injection.
                        wheel.SetActive(false);
                        return car;
                    }};

// Adds an engine scene and a started container holding one Track.
class InjectionTest : public EventsTest {
protected:
    void SetUp() override {
        EventsTest::SetUp();
        // Created during Start and cleared from the events below, so "new Track" does not show up
        // in the expected lists.
        container.Bind<Track>().AsSingle().NonLazy();
        container.Start();
        g_events.clear();
    }
    Engine engine;
    Container container;
    Scene& scene = engine.CreateScene("Race", "Assets/Race.orvane");
};

TEST_F(InjectionTest, InstantiateInjectsTheWholeTreeBeforeAwake) {
    SceneObject& car = container.Instantiate(kCar, scene, Vector3(1, 2, 3), Quaternion::identity());
    // The whole tree is injected, parent first, before anything wakes. Wheel is inactive, so it
    // has an inject event but no awake event.
    EXPECT_EQ(g_events, (std::vector<std::string>{"inject Car", "inject Wheel", "awake Car with track"}));
    EXPECT_EQ(car.transform().position(), Vector3(1, 2, 3));
    SceneObject& wheel = car.transform().GetChild(0).gameObject();
    // The first activation triggers the delayed Awake, which finds the track injected earlier.
    wheel.SetActive(true);
    EXPECT_EQ(g_events.back(), "awake Wheel with track");

    g_events.clear();
    // The overload that takes a parent keeps the same order, even though the parent is already
    // active.
    container.Instantiate(kCar, scene, &car.transform());
    EXPECT_EQ(g_events, (std::vector<std::string>{"inject Car", "inject Wheel", "awake Car with track"}));
}

TEST_F(InjectionTest, AddComponentInjectsBeforeAwake) {
    SceneObject& object = scene.CreateObject("Player");
    // The component is added to a live, active object, where a plain AddComponent would leave no
    // gap for injection before Awake.
    Probe& probe = container.AddComponent<Probe>(object);
    EXPECT_EQ(probe.track(), &container.Resolve<Track>());
    EXPECT_EQ(g_events, (std::vector<std::string>{"inject Player", "awake Player with track"}));
}

TEST_F(InjectionTest, InjectSceneReachesEveryComponentInCreationOrder) {
    {
        // Holds back Awake until the block ends. Without it Menu's probe would wake inside
        // AddComponent, before InjectScene had reached it.
        Engine::AwakeBatch batch(engine);
        scene.CreateObject("Menu").AddComponent<Probe>();
        SceneObject& hidden = scene.CreateObject("Hidden");
        hidden.SetActive(false);
        hidden.AddComponent<Probe>();
        container.InjectScene(scene);
    }
    // Hidden is injected but still does not wake when the batch closes, because its object is
    // inactive.
    EXPECT_EQ(g_events, (std::vector<std::string>{"inject Menu", "inject Hidden", "awake Menu with track"}));
}

TEST_F(InjectionTest, MissingServiceNamesTheComponentAndItsObject) {
    // A separate container without a Track; the fixture's own one could satisfy the probe.
    Container empty;
    empty.Start();
    SceneObject& object = scene.CreateObject("Garage");
    try {
        empty.AddComponent<Probe>(object);
        ADD_FAILURE() << "no error";
    } catch (const ResolveError& e) {
        // For components the requester includes the object's name, which tells apart several
        // objects carrying the same component type.
        EXPECT_EQ(std::string(e.what()),
                  "No binding for engine::di::(anonymous namespace)::Track (requested by "
                  "engine::di::(anonymous namespace)::Probe on 'Garage')");
    }
}

}  // namespace
}  // namespace engine::di
