#pragma once

#include <functional>
#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/util/ObjectMemory.h"
#include "engine/util/ScratchVectors.h"
#include "engine/util/TypeName.h"

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Scene;
struct Template;
}  // namespace engine

namespace engine::di {

class Container;

// Adds bindings to a container; settings assets and scene components derive from it.
class Installer {
public:
    virtual ~Installer() = default;
    virtual void InstallBindings(Container& container) = 0;
};

// A bound service that wants a call once the container has started (or, when it is created later,
// right after its creation).
class IInitializable {
public:
    virtual ~IInitializable() = default;
    virtual void Initialize() = 0;
};

// A bound service that wants a call when its container is torn down.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// A type nobody bound, a binding without a source or a dependency cycle.
class ResolveError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The readable (demangled) name of a type, for error texts.
using engine::TypeName;

namespace detail {
// One binding: where its single instance comes from, and the instance once there is one.
struct Provider {
    explicit Provider(std::type_index boundType) : type(boundType) {}
    // A scene's bindings come and go with every load: they live in the object memory.
    static void* operator new(std::size_t size) { return ObjectMemory().allocate(size, alignof(Provider)); }
    static void operator delete(void* memory, std::size_t size) noexcept {
        ObjectMemory().deallocate(memory, size, alignof(Provider));
    }
    std::type_index type;
    std::function<std::shared_ptr<void>(Container&)> create;  // empty until a source is chosen
    std::function<void*()> get;   // asked at every request instead, for an instance kept elsewhere
    void* object = nullptr;       // points to the bound type
    std::shared_ptr<void> owned;  // empty for a given object
    IInitializable* (*asInitializable)(void*) = nullptr;
    IDisposable* (*asDisposable)(void*) = nullptr;
    bool nonLazy = false;
    bool creating = false;
    bool activated = false;  // its lifecycle has begun (Initialize called where it has one)
};
}  // namespace detail

template <class T>
class Binding;

// A dependency-injection container. Every binding holds one shared instance, created by the
// container (at start when marked non-lazy, else on first request) or given by the installer.
// Lookups that find nothing here go on to the parent container. Main thread only.
class Container {
public:
    explicit Container(Container* parent = nullptr);
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    // A scene's container comes and goes with every load, its lists and bindings with it: all of
    // them live in the object memory.
    static void* operator new(std::size_t size) { return ObjectMemory().allocate(size, alignof(Container)); }
    static void operator delete(void* memory, std::size_t size) noexcept {
        ObjectMemory().deallocate(memory, size, alignof(Container));
    }

    Container* parent() const { return parent_; }

    // Bind<T>() declares a binding of T under its own type; the returned builder chooses its source
    // (AsSingle, FromInstance, FromFactory, FromGetter), its further contracts (To<I...>) and NonLazy.
    template <class T>
    Binding<T> Bind();

    // The instance bound to T here or in a parent. Throws ResolveError naming T and the requester
    // (when empty: the service being built, or the component being injected).
    template <class T>
    T& Resolve(std::string_view requester = {}) {
        return *static_cast<T*>(ResolveRaw(typeid(T), requester, true));
    }
    // Null when nobody bound T; a cycle or a binding without a source still throws.
    template <class T>
    T* TryResolve() {
        return static_cast<T*>(ResolveRaw(typeid(T), {}, false));
    }
    template <class T>
    bool HasBinding() const {
        return FindContract(typeid(T)) != nullptr;
    }

    void Install(Installer& installer) { installer.InstallBindings(*this); }
    // Creates the non-lazy instances in binding order, then calls Initialize on every instance
    // there is, in binding order. Later creations are initialised at once.
    void Start();
    // Calls Dispose on every live instance in the reverse order of their initialisation. Also run by
    // the destructor of a started container.
    void Dispose();
    bool started() const { return started_; }

    // Extra bindings for the next scene container made under this container's root; a load sets
    // them (or clears them with an empty function) before the scene is built.
    void SetNextSceneExtraBindings(std::function<void(Container&)> install);
    // A child container for a scene; consumes the pending extra bindings by installing them into it.
    std::unique_ptr<Container> CreateSceneContainer();

    // --- components ---
    // Hands this container to the component's Inject hook; a missing service names the component.
    void Inject(Component& component);
    // Every component of the object and its descendants, parent first, in the order added.
    void InjectObject(SceneObject& object, bool includeInactive = true);
    // Every component of the scene, in object creation order, inactive objects included.
    void InjectScene(Scene& scene);
    // Builds a copy of the template and injects every component of it before the first Awake.
    SceneObject& Instantiate(const Template& original, Scene& scene, Transform* parent = nullptr);
    SceneObject& Instantiate(const Template& original, Scene& scene, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    // Adds a component and injects it before its Awake (which waits for any surrounding awake batch).
    template <class T, class... Args>
    T& AddComponent(SceneObject& object, Args&&... args) {
        T* added = nullptr;
        AddInjected(object, [&]() -> Component& {
            added = &object.AddComponent<T>(std::forward<Args>(args)...);
            return *added;
        });
        return *added;
    }

private:
    template <class T>
    friend class Binding;
    struct Contract {
        detail::Provider* provider;
        void* (*cast)(void*);  // from the provider's type to the contract's type
    };

    detail::Provider& AddProvider(std::type_index type);
    void AddContract(std::type_index type, detail::Provider& provider, void* (*cast)(void*));
    void* ResolveRaw(std::type_index type, std::string_view requester, bool required);
    const Contract* FindContract(std::type_index type) const;
    void* Provide(detail::Provider& provider);
    void Activate(detail::Provider& provider);
    Container& Root();
    std::string CurrentRequester(std::string_view requester);
    static std::string InjectingText(const Component& component);
    void AddInjected(SceneObject& object, const std::function<Component&()>& add);

    Container* parent_;
    std::pmr::vector<std::unique_ptr<detail::Provider>> providers_{&ObjectMemory()};  // binding order
    std::pmr::unordered_map<std::type_index, Contract> contracts_{&ObjectMemory()};
    // Creation order, for releasing owned instances; initialisation order, for Dispose.
    std::pmr::vector<detail::Provider*> created_{&ObjectMemory()};
    std::pmr::vector<detail::Provider*> lifecycle_{&ObjectMemory()};
    bool started_ = false;
    bool disposed_ = false;
    // Kept on the root only: the chain of types being created and the component being injected.
    std::vector<std::type_index> resolving_;
    const Component* injecting_ = nullptr;  // named only when a resolve fails
    std::function<void(Container&)> nextSceneExtraBindings_;
    // The components an InjectObject or InjectScene call works through (they may nest): the root's
    // serve every scene container, which has none of its own.
    std::unique_ptr<ScratchVectors<Component*>> injectionScratch_;
};

template <class T>
class Binding {
public:
    // Also resolvable as each of the interfaces I (base classes of T).
    template <class... I>
    Binding& To() {
        static_assert((std::is_base_of_v<I, T> && ...), "To<I>() needs I to be a base of the bound type");
        (container_->AddContract(typeid(I), *provider_, &Upcast<I>), ...);
        return *this;
    }
    // The container creates the instance: T(Container&) when T has it, else T().
    Binding& AsSingle() {
        static_assert(std::is_constructible_v<T, Container&> || std::is_default_constructible_v<T>,
                      "AsSingle() needs T(Container&) or T(); use FromFactory otherwise");
        provider_->create = [](Container& c) -> std::shared_ptr<void> {
            if constexpr (std::is_constructible_v<T, Container&>) {
                return std::make_shared<T>(c);
            } else {
                return std::make_shared<T>();
            }
        };
        return *this;
    }
    // A given object the container does not own; it must outlive the container (which disposes it).
    Binding& FromInstance(T& object) {
        provider_->object = &object;
        return *this;
    }
    // A given object the container owns from now on.
    Binding& FromInstance(std::unique_ptr<T> object) {
        provider_->owned = std::shared_ptr<T>(std::move(object));
        provider_->object = provider_->owned.get();
        return *this;
    }
    // The object the getter returns at each request: a process-wide instance that lives, and may be
    // replaced, outside the container, which neither owns, caches, initialises nor disposes it.
    Binding& FromGetter(std::function<T&()> getter) {
        provider_->get = [getter = std::move(getter)]() -> void* { return &getter(); };
        return *this;
    }
    // The container calls the factory once, when the instance is first needed (or at start).
    Binding& FromFactory(std::function<std::unique_ptr<T>(Container&)> factory) {
        provider_->create = [factory = std::move(factory)](Container& c) -> std::shared_ptr<void> {
            return std::shared_ptr<T>(factory(c));
        };
        return *this;
    }
    // Create the instance when the container starts rather than on first request.
    Binding& NonLazy() {
        provider_->nonLazy = true;
        return *this;
    }

private:
    friend class Container;
    Binding(Container& container, detail::Provider& provider)
        : container_(&container), provider_(&provider) {}

    template <class I>
    static void* Upcast(void* object) {
        return static_cast<I*>(static_cast<T*>(object));
    }

    Container* container_;
    detail::Provider* provider_;
};

template <class T>
Binding<T> Container::Bind() {
    detail::Provider& provider = AddProvider(typeid(T));
    if constexpr (std::is_base_of_v<IInitializable, T>) {
        provider.asInitializable = [](void* o) -> IInitializable* { return static_cast<T*>(o); };
    }
    if constexpr (std::is_base_of_v<IDisposable, T>) {
        provider.asDisposable = [](void* o) -> IDisposable* { return static_cast<T*>(o); };
    }
    AddContract(typeid(T), provider, [](void* o) { return o; });
    return Binding<T>(*this, provider);
}

}  // namespace engine::di
