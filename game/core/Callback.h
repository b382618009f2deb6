#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <type_traits>

namespace game {

// How a message hands its arguments on: scalars by copy, everything else by reference, so saying to
// many subscribers never copies an argument per subscriber.
template <class T>
using Param = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

namespace detail {

// The untyped part of a callback: what it is bound to, and the function that makes the call.
struct CallbackCore {
    using Erased = void (*)();
    // Holds a function pointer or a member-function pointer (pointer and this-adjustment).
    using Target = std::array<std::uintptr_t, 2>;

    void* receiver = nullptr;
    Target target{};
    Erased invoke = nullptr;

    // Identity is what is bound, not how the call is made: a member function reached through its
    // pointer and the same function called directly are the same callback.
    friend bool operator==(const CallbackCore& a, const CallbackCore& b) {
        return a.receiver == b.receiver && a.target == b.target;
    }
};

struct CallbackCoreHash {
    std::size_t operator()(const CallbackCore& c) const noexcept {
        std::size_t h = std::hash<const void*>{}(c.receiver);
        for (std::uintptr_t word : c.target) {
            h ^= std::hash<std::uintptr_t>{}(word) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h;
    }
};

}  // namespace detail

// A bound operation taking Args and returning nothing: a receiver and one of its member functions, a
// free function, or a receiver and a function that takes it as its first argument. Two callbacks that
// bind the same operation to the same receiver compare equal, however each was built:
//
//     m_onGoldCountChanged.Subscribe({this, &GarageView::OnGold});
//     m_onGoldCountChanged.Unscribe(MakeCallback(this, &GarageView::OnGold));          // equal
//     m_onGoldCountChanged.Subscribe(Callback<int>::Bind<&GarageView::OnGold>(this));  // equal, direct call
//     m_onGoldCountChanged.Subscribe({this, [](GarageView* self, int gold) { ... }});  // identity: this +
//     function
//
// A callback is never empty: a null receiver or function is refused with std::invalid_argument.
template <class... Args>
class Callback {
    static_assert(sizeof...(Args) <= 4, "callbacks take at most four arguments");

public:
    using Invoker = void (*)(void* receiver, const detail::CallbackCore::Target& target, Param<Args>... args);

    template <class R, class C>
    requires(std::is_base_of_v<C, R> && !std::is_const_v<R>)
        Callback(R* receiver, void (C::*method)(Args...)) {
        Init(static_cast<C*>(receiver), true, method, &CallMember<C, decltype(method)>);
    }

    template <class R, class C>
    requires std::is_base_of_v<C, std::remove_const_t<R>> Callback(R* receiver,
                                                                   void (C::*method)(Args...) const) {
        Init(static_cast<const C*>(receiver), true, method, &CallMember<const C, decltype(method)>);
    }

    // Also takes a lambda without captures.
    Callback(void (*function)(Args...)) { Init(nullptr, false, function, &CallFree); }

    // A function that gets the receiver as its first argument; a lambda without captures works here too.
    template <class R>
    Callback(R* receiver, std::type_identity_t<void (*)(R*, Args...)> function) {
        Init(receiver, true, function, &CallWithReceiver<R>);
    }

    // The same callback as {receiver, Method}, but the call is compiled in instead of going through the
    // member-function pointer: the fastest form for hot messages.
    template <auto Method, class R>
    static Callback Bind(R* receiver) {
        Callback callback(receiver, Method);
        using C = std::remove_pointer_t<decltype(ClassOf(Method))>;
        callback.core_.invoke = reinterpret_cast<detail::CallbackCore::Erased>(&CallBound<Method, C>);
        return callback;
    }

    void operator()(Param<Args>... args) const { Invoke(core_, args...); }

    // Calls an untyped callback that was built by this class.
    static void Invoke(const detail::CallbackCore& core, Param<Args>... args) {
        reinterpret_cast<Invoker>(core.invoke)(core.receiver, core.target, args...);
    }

    const detail::CallbackCore& Core() const { return core_; }

    friend bool operator==(const Callback& a, const Callback& b) { return a.core_ == b.core_; }

private:
    template <class F>
    void Init(const void* receiver, bool needsReceiver, F target, Invoker invoker) {
        static_assert(sizeof(F) <= sizeof(detail::CallbackCore::Target));
        if (needsReceiver && receiver == nullptr) {
            throw std::invalid_argument("Callback: null receiver");
        }
        if (target == nullptr) {
            throw std::invalid_argument("Callback: null function");
        }
        core_.receiver = const_cast<void*>(receiver);
        std::memcpy(core_.target.data(), &target, sizeof(F));
        core_.invoke = reinterpret_cast<detail::CallbackCore::Erased>(invoker);
    }

    template <class F>
    static F Load(const detail::CallbackCore::Target& target) {
        F f;
        std::memcpy(&f, target.data(), sizeof(F));
        return f;
    }

    template <class C, class M>
    static void CallMember(void* receiver, const detail::CallbackCore::Target& target, Param<Args>... args) {
        (static_cast<C*>(receiver)->*Load<M>(target))(args...);
    }

    template <auto Method, class C>
    static void CallBound(void* receiver, const detail::CallbackCore::Target&, Param<Args>... args) {
        (static_cast<C*>(receiver)->*Method)(args...);
    }

    static void CallFree(void*, const detail::CallbackCore::Target& target, Param<Args>... args) {
        Load<void (*)(Args...)>(target)(args...);
    }

    template <class R>
    static void CallWithReceiver(void* receiver, const detail::CallbackCore::Target& target,
                                 Param<Args>... args) {
        Load<void (*)(R*, Args...)>(target)(static_cast<R*>(receiver), args...);
    }

    template <class C>
    static C* ClassOf(void (C::*)(Args...));
    template <class C>
    static const C* ClassOf(void (C::*)(Args...) const);

    detail::CallbackCore core_;
};

template <class R, class C, class... Args>
Callback<Args...> MakeCallback(R* receiver, void (C::*method)(Args...)) {
    return {receiver, method};
}

template <class R, class C, class... Args>
Callback<Args...> MakeCallback(R* receiver, void (C::*method)(Args...) const) {
    return {receiver, method};
}

template <class... Args>
Callback<Args...> MakeCallback(void (*function)(Args...)) {
    return {function};
}

}  // namespace game

template <class... Args>
struct std::hash<game::Callback<Args...>> {
    std::size_t operator()(const game::Callback<Args...>& c) const noexcept {
        return game::detail::CallbackCoreHash{}(c.Core());
    }
};
