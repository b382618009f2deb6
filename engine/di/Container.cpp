/*
 * Maps types to providers and creates their objects on demand, looking from a container up through
 * its parents. Binding comes first; Start then closes the bindings, creates the non-lazy services
 * and initialises what exists, and Dispose later walks the initialised services backwards.
 * ResolveRaw finds the binding and Provide makes or returns the object, calling back into the
 * container when a constructor needs something else. The chain of types under construction lives
 * in the root, shared by the whole tree, and serves both cycle detection and error texts.
 */
#include "engine/di/Container.h"

#include "engine/log/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace engine::di {

namespace {
std::string NoSourceText(std::type_index type) {
    return fmt::format("Binding of {} has no source: call AsSingle(), FromInstance() or FromFactory()",
                       TypeName(type));
}
}  // namespace

Container::Container(Container* parent) : parent_(parent) {
    if (parent_ == nullptr) {
        injectionScratch_ = std::make_unique<ScratchVectors<Component*>>();
    }
    // Services that build things with injection (cars, screen entries) ask for their container.
    Bind<Container>().FromInstance(*this);
}

Container::~Container() {
    // Dispose runs while every service still exists, so one service's Dispose may still use
    // another.
    Dispose();
    // Dependents go before what they depend on: release in the reverse order of creation, then the
    // owned given objects in the reverse order of binding.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) {
        (*it)->owned.reset();
    }
    for (auto it = providers_.rbegin(); it != providers_.rend(); ++it) {
        (*it)->owned.reset();
    }
}

detail::Provider& Container::AddProvider(std::type_index type) {
    if (started_) {
        throw std::logic_error(
            fmt::format("Bind<{}>: bindings are closed once the container has started", TypeName(type)));
    }
    // Each provider has its own allocation, so the raw pointers in contracts_, created_ and
    // lifecycle_ stay valid when the vector grows.
    providers_.push_back(std::make_unique<detail::Provider>(type));
    return *providers_.back();
}

void Container::AddContract(std::type_index type, detail::Provider& provider, void* (*cast)(void*)) {
    // A second binding is rejected and the first one kept. The check covers this container alone,
    // so a child may bind a type its parent has and thereby hide the parent's.
    if (!contracts_.emplace(type, Contract{&provider, cast}).second) {
        throw std::logic_error(fmt::format("{} is already bound in this container", TypeName(type)));
    }
}

const Container::Contract* Container::FindContract(std::type_index type) const {
    for (const Container* c = this; c != nullptr; c = c->parent_) {
        if (auto it = c->contracts_.find(type); it != c->contracts_.end()) {
            return &it->second;
        }
    }
    return nullptr;
}

void* Container::ResolveRaw(std::type_index type, std::string_view requester, bool required) {
    for (Container* c = this; c != nullptr; c = c->parent_) {
        if (auto it = c->contracts_.find(type); it != c->contracts_.end()) {
            // The container that holds the binding provides the object, not the one that was
            // asked. A parent's service therefore gets its dependencies from the parent, never
            // from a child's bindings, and is kept by the parent.
            return it->second.cast(c->Provide(*it->second.provider));
        }
    }
    if (!required) {
        return nullptr;
    }
    throw ResolveError(
        fmt::format("No binding for {} (requested by {})", TypeName(type), CurrentRequester(requester)));
}

// A provider with a getter is asked on every call and nothing is cached here; otherwise an
// existing object is returned, and only then is one created.
void* Container::Provide(detail::Provider& provider) {
    if (provider.get) {
        return provider.get();
    }
    if (provider.object != nullptr) {
        return provider.object;
    }
    std::vector<std::type_index>& chain = Root().resolving_;
    // If A needs B and B needs A, the chain is A, B when A is asked for again, and the text reads
    // "A -> B -> A".
    if (provider.creating) {
        std::string text = "Dependency cycle: ";
        for (auto it = std::find(chain.begin(), chain.end(), provider.type); it != chain.end(); ++it) {
            text += TypeName(*it) + " -> ";
        }
        throw ResolveError(text + TypeName(provider.type));
    }
    if (!provider.create) {
        throw ResolveError(NoSourceText(provider.type));
    }

    // The chain must unwind even when a constructor throws, or later lookups would see a false cycle.
    struct Unwind {
        detail::Provider& provider;
        std::vector<std::type_index>& chain;
        ~Unwind() {
            provider.creating = false;
            chain.pop_back();
        }
    };
    provider.creating = true;
    chain.push_back(provider.type);
    std::shared_ptr<void> instance;
    {
        // The inner scope ends the unwinding right after the creation, so the chain no longer
        // holds this type when the checks and Activate below run.
        Unwind unwind{provider, chain};
        instance = provider.create(*this);
    }
    if (!instance) {
        throw ResolveError(fmt::format("The factory of {} returned no object", TypeName(provider.type)));
    }
    provider.owned = std::move(instance);
    provider.object = provider.owned.get();
    // Recorded only after the creation, so dependencies made on the way stand earlier in the list
    // and the destructor's reverse walk releases them later.
    created_.push_back(&provider);
    // Before Start has set the flag, initialising is left to Start's second walk.
    if (started_) {
        Activate(provider);
    }
    return provider.object;
}

void Container::Activate(detail::Provider& provider) {
    if (provider.activated) {
        return;
    }
    // Set before Initialize runs. An Initialize called from Start may create a service further
    // down the list, which is activated at once, and this flag stops Start's walk from
    // initialising it again. A service whose Initialize throws is already in lifecycle_ and still
    // gets its Dispose.
    provider.activated = true;
    lifecycle_.push_back(&provider);
    if (provider.asInitializable != nullptr) {
        provider.asInitializable(provider.object)->Initialize();
    }
}

void Container::Start() {
    if (started_) {
        throw std::logic_error("Container::Start: the container has already started");
    }
    // All sources are checked before anything is built, so a forgotten one fails before this
    // function runs a constructor.
    for (const auto& provider : providers_) {
        if (provider->object == nullptr && !provider->create && !provider->get) {
            throw ResolveError(NoSourceText(provider->type));
        }
    }
    // Indexes, not iterators: a constructor may still add bindings, an Initialize create services.
    for (std::size_t i = 0; i < providers_.size(); ++i) {
        if (providers_[i]->nonLazy && !providers_[i]->get) {
            Provide(*providers_[i]);
        }
    }
    // Raised between the two walks: non-lazy services and their dependencies all exist before the
    // first Initialize, and from here on a newly created service is initialised immediately.
    started_ = true;
    for (std::size_t i = 0; i < providers_.size(); ++i) {
        if (providers_[i]->object != nullptr) {
            Activate(*providers_[i]);
        }
    }
}

void Container::Dispose() {
    if (!started_ || disposed_) {
        return;
    }
    // Set before the walk, so a nested call, or the destructor's after an explicit one, does
    // nothing.
    disposed_ = true;
    // Teardown goes on past a failing service so that every other one still gets its call. Services
    // first created by a Dispose call are not disposed (they come after this walk).
    for (std::size_t i = lifecycle_.size(); i-- > 0;) {
        detail::Provider& provider = *lifecycle_[i];
        if (provider.asDisposable == nullptr) {
            continue;
        }
        try {
            provider.asDisposable(provider.object)->Dispose();
        } catch (const std::exception& e) {
            log::Error(fmt::format("Dispose of {} failed: {}", TypeName(provider.type), e.what()));
        }
    }
}

Container& Container::Root() {
    Container* root = this;
    while (root->parent_ != nullptr) {
        root = root->parent_;
    }
    return *root;
}

// An explicit name wins, then the type being constructed innermost, then the object being
// injected.
std::string Container::CurrentRequester(std::string_view requester) {
    if (!requester.empty()) {
        return std::string(requester);
    }
    const Container& root = Root();
    if (!root.resolving_.empty()) {
        return TypeName(root.resolving_.back());
    }
    if (root.injecting_ != nullptr) {
        return InjectingText(*root.injecting_);
    }
    return "no one named";
}

void Container::SetNextSceneExtraBindings(std::function<void(Container&)> install) {
    Root().nextSceneExtraBindings_ = std::move(install);
}

std::unique_ptr<Container> Container::CreateSceneContainer() {
    // The scene container keeps a plain pointer to this one as its parent, so it must be destroyed
    // first.
    auto scene = std::make_unique<Container>(this);
    // The exchange empties the slot before the call, so the extra bindings reach one scene only,
    // even if installing them throws.
    if (auto install = std::exchange(Root().nextSceneExtraBindings_, {})) {
        install(*scene);
    }
    return scene;
}

}  // namespace engine::di
