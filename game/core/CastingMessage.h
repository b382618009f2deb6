#pragma once

#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/core/MessageFilterChannels.h"

namespace game {

// A subscriber of a CastingMessage as its channel sees it.
template <class T0, class... Rest>
class ICastingAction {
public:
    virtual ~ICastingAction() = default;
    virtual void Execute(T0 first, Rest... rest) = 0;
};

// Hands the first argument on as TDerived, the type its channel was chosen by.
template <class TDerived, class T0, class... Rest>
class CastingAction final : public ICastingAction<T0, Rest...> {
public:
    explicit CastingAction(const Callback<TDerived, Rest...>& action) : _action(action) {}

    void Execute(T0 first, Rest... rest) override { _action(dynamic_cast<TDerived>(first), rest...); }

private:
    Callback<TDerived, Rest...> _action;
};

// Dispatch by the concrete type of the first argument, a pointer to a polymorphic class: a subscriber
// for Circle* gets exactly the says whose argument is a Circle (not a Shape, not a subclass of Circle),
// already as Circle*.
//
//     CastingMessage<Shape*> m_onShape;
//     m_onShape.Subscribe<Circle*>({this, &Painter::OnCircle});
//     m_onShape.Say(&someCircle);
//
// Saying a null first argument throws std::bad_typeid. Subscribing a callback equal to one already
// subscribed replaces the earlier subscription. Unscribe of a callback that is not subscribed throws
// std::out_of_range; TryUnscribe is the quiet form.
template <class T0, class... Rest>
class CastingMessage : public MessageFilterChannels<std::type_index, T0, Rest...> {
    static_assert(sizeof...(Rest) <= 1, "CastingMessage takes one or two arguments");
    static_assert(std::is_pointer_v<T0> && std::is_polymorphic_v<std::remove_pointer_t<T0>>,
                  "the first argument is a pointer to a polymorphic class");
    using Base = MessageFilterChannels<std::type_index, T0, Rest...>;
    using Action = ICastingAction<T0, Rest...>;

public:
    CastingMessage() : Base([](T0 first, Param<Rest>...) { return std::type_index(typeid(*first)); }) {}

    template <class TDerived>
    void Subscribe(const Callback<TDerived, Rest...>& action) {
        CheckDerived<TDerived>();
        ReleaseRetired();
        if (const auto found = _actionsMap.find(action.Core()); found != _actionsMap.end()) {
            Remove(found);
        }
        Entry entry{ChannelOf<TDerived>(), std::make_unique<CastingAction<TDerived, T0, Rest...>>(action)};
        Base::Subscribe(entry.channel, Bound(*entry.wrapper));
        _actionsMap.emplace(action.Core(), std::move(entry));
    }

    template <class TDerived>
    void Unscribe(const Callback<TDerived, Rest...>& action) {
        CheckDerived<TDerived>();
        ReleaseRetired();
        const auto found = _actionsMap.find(action.Core());
        if (found == _actionsMap.end()) {
            throw std::out_of_range("CastingMessage: the callback is not subscribed");
        }
        Remove(found);
    }

    template <class TDerived>
    void TryUnscribe(const Callback<TDerived, Rest...>& action) {
        CheckDerived<TDerived>();
        ReleaseRetired();
        if (const auto found = _actionsMap.find(action.Core()); found != _actionsMap.end()) {
            Remove(found);
        }
    }

private:
    struct Entry {
        std::type_index channel;
        std::unique_ptr<Action> wrapper;
    };
    using ActionsMap = std::unordered_map<detail::CallbackCore, Entry, detail::CallbackCoreHash>;

    template <class TDerived>
    static void CheckDerived() {
        static_assert(std::is_pointer_v<TDerived> &&
                          std::is_base_of_v<std::remove_pointer_t<T0>, std::remove_pointer_t<TDerived>>,
                      "subscribers take a pointer to the first argument's class or a class derived from it");
    }

    template <class TDerived>
    static std::type_index ChannelOf() {
        return std::type_index(typeid(std::remove_cv_t<std::remove_pointer_t<TDerived>>));
    }

    static typename Base::CallbackType Bound(Action& wrapper) { return {&wrapper, &Action::Execute}; }

    // The wrapper may still be reached by a say in progress; it is freed once no channel is saying.
    void Remove(typename ActionsMap::iterator found) {
        Base::Unscribe(found->second.channel, Bound(*found->second.wrapper));
        if (this->AnySaying()) {
            _retiredActions.push_back(std::move(found->second.wrapper));
        }
        _actionsMap.erase(found);
    }

    void ReleaseRetired() {
        if (!_retiredActions.empty() && !this->AnySaying()) {
            _retiredActions.clear();
        }
    }

    ActionsMap _actionsMap;
    std::vector<std::unique_ptr<Action>> _retiredActions;
};

}  // namespace game
