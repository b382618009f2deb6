#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/time/Time.h"

namespace engine {

class Component;
class RoutineScheduler;
class Routine;

// What a routine can wait for; write `co_await NextFrame{};`, `co_await WaitSeconds{0.5f};`,
// `co_await WaitUntil{[this] { return ready_; }};`, `co_await OtherRoutine();` (runs it inside this
// one to its end) or `co_await handle;` (waits until a routine started elsewhere has ended).
//
// Where the engine resumes a waiting routine within Engine::Step (see Engine.h for the frame order):
// - NextFrame: after Update of the next frame.
// - WaitSeconds: after Update of the first later frame whose game time reaches the start of the wait
//   plus the seconds; the game time stands still at time scale 0, and so does the wait.
// - WaitSecondsRealtime: the same with the real time since start-up.
// - WaitUntil / WaitWhile: go on at once when the condition already holds, else it is tested after
//   Update of each later frame.
// - EndOfFrame: after LateUpdate of this frame (of the next frame when awaited at the end of a frame).
// - A RoutineHandle: at once when it has ended, else after Update of a frame in which it has ended.
// - A Routine: runs it at once as part of this routine; this routine goes on when it returns.
struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds = 0.0f;
};
struct WaitSecondsRealtime {
    float seconds = 0.0f;
};
template <class F>
struct WaitUntil {
    F condition;
};
template <class F>
WaitUntil(F) -> WaitUntil<F>;
template <class F>
struct WaitWhile {
    F condition;
};
template <class F>
WaitWhile(F) -> WaitWhile<F>;

namespace detail {

enum class RoutineWait : std::uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    Seconds,
    SecondsRealtime,
    Condition,
    Handle,
};

struct RoutineState;

// What handles see of a started routine; outlives it.
struct RoutineLife {
    RoutineState* state = nullptr;  // null once the routine has ended
};

// One started routine (with every routine nested in it). It lives in the promise of the started
// coroutine, so a resume touches one place in memory; the fields every pass reads come first.
struct RoutineState {
    const Time* time = nullptr;
    std::coroutine_handle<> current;  // the innermost suspended coroutine, resumed next
    // The first frame whose passes may resume it. The scheduler sets it to the next frame before
    // each resume, so a wait parked in that resume needs not read the clock for it.
    int dueFrame = 0;
    RoutineWait wait = RoutineWait::None;
    bool resuming = false;
    // Asked to stop while it ran, or run to its end: it ends when its resume returns.
    bool stopRequested = false;
    bool checkWhile = false;
    std::uint32_t slot = 0;  // index in the scheduler's list
    RoutineScheduler* scheduler = nullptr;
    double until = 0.0;
    bool (*check)(const void*) = nullptr;
    const void* checkContext = nullptr;
    Component* owner = nullptr;
    std::coroutine_handle<> top;  // the started coroutine, whose frame holds this state
    std::shared_ptr<RoutineLife> life;
    std::shared_ptr<RoutineLife> awaited;
};

// Adds the routine to the list of those waiting for the end of a frame.
void ParkAtEndOfFrame(RoutineState& state);

// Records what the routine waits for; inline, as it runs on every resume.
inline void Park(RoutineState& state, std::coroutine_handle<> waiting, RoutineWait wait,
                 double seconds = 0.0) {
    state.current = waiting;
    state.wait = wait;
    if (wait == RoutineWait::Seconds) {
        state.until = state.time->timeAsDouble() + seconds;
    } else if (wait == RoutineWait::SecondsRealtime) {
        state.until = state.time->realtimeAsDouble() + seconds;
    } else if (wait == RoutineWait::EndOfFrame) {
        ParkAtEndOfFrame(state);
    }
}

template <class F>
bool InvokeCondition(const void* condition) {
    return static_cast<bool>((*static_cast<F*>(const_cast<void*>(condition)))());
}

}  // namespace detail

// Tells whether a started routine still runs; empty handles never run. Copies share the routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const { return life_ && life_->state && !life_->state->stopRequested; }

    friend bool operator==(const RoutineHandle& a, const RoutineHandle& b) { return a.life_ == b.life_; }

private:
    friend class RoutineScheduler;
    friend class Routine;
    explicit RoutineHandle(std::shared_ptr<detail::RoutineLife> life) : life_(std::move(life)) {}

    std::shared_ptr<detail::RoutineLife> life_;
};

// The return type of a routine: a coroutine that a component starts with StartRoutine. It does not
// run until started (or awaited by a running routine). Routines only await the types above.
//
//     Routine Blinker::Blink() {
//         while (true) {
//             renderer_->enabled(!renderer_->enabled());
//             co_await WaitSeconds{0.5f};
//         }
//     }
//     ...  blinking_ = StartRoutine(Blink());
//
// A lambda that is a coroutine reads its captures through the lambda object, which must then
// outlive the routine; member functions and free functions with parameters do not have that trap.
class Routine {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    class promise_type {
    public:
        // A routine's frames live in the engine's object memory (engine/util/ObjectMemory.h).
        static void* operator new(std::size_t size);
        static void operator delete(void* memory, std::size_t size) noexcept;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept { return FinalAwaiter{}; }
        void return_void() noexcept {}
        // Logs the exception with the owner's object and ends the whole routine.
        void unhandled_exception() noexcept;

        auto await_transform(NextFrame) noexcept { return ParkedFor<detail::RoutineWait::NextFrame>{}; }
        auto await_transform(EndOfFrame) noexcept { return ParkedFor<detail::RoutineWait::EndOfFrame>{}; }
        auto await_transform(WaitSeconds w) noexcept {
            return Parked{detail::RoutineWait::Seconds, w.seconds};
        }
        auto await_transform(WaitSecondsRealtime w) noexcept {
            return Parked{detail::RoutineWait::SecondsRealtime, w.seconds};
        }
        template <class F>
        auto await_transform(WaitUntil<F> w) {
            return Condition<F>{std::move(w.condition), false};
        }
        template <class F>
        auto await_transform(WaitWhile<F> w) {
            return Condition<F>{std::move(w.condition), true};
        }
        auto await_transform(RoutineHandle handle) noexcept { return Awaited{std::move(handle)}; }
        auto await_transform(Routine&& nested) noexcept { return Nested{nested.release()}; }

    private:
        friend class Routine;
        friend class RoutineScheduler;

        struct Parked {
            detail::RoutineWait wait;
            double seconds;
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle h) const noexcept {
                detail::Park(*h.promise().state_, h, wait, seconds);
            }
            void await_resume() const noexcept {}
        };
        // The waits without a value: nothing to keep in the frame across the suspension.
        template <detail::RoutineWait kWait>
        struct ParkedFor {
            bool await_ready() const noexcept { return false; }
            void await_suspend(Handle h) const noexcept { detail::Park(*h.promise().state_, h, kWait); }
            void await_resume() const noexcept {}
        };
        template <class F>
        struct Condition {
            F condition;
            bool whileTrue;
            bool await_ready() { return static_cast<bool>(condition()) != whileTrue; }
            void await_suspend(Handle h) noexcept {
                detail::RoutineState& state = *h.promise().state_;
                state.check = &detail::InvokeCondition<F>;
                state.checkContext = &condition;
                state.checkWhile = whileTrue;
                detail::Park(state, h, detail::RoutineWait::Condition);
            }
            void await_resume() const noexcept {}
        };
        struct Awaited {
            RoutineHandle handle;
            bool await_ready() const noexcept { return !handle.IsRunning(); }
            void await_suspend(Handle h) noexcept {
                detail::RoutineState& state = *h.promise().state_;
                state.awaited = handle.life_;
                detail::Park(state, h, detail::RoutineWait::Handle);
            }
            void await_resume() const noexcept {}
        };
        // Owns the nested routine's frame while the outer one waits for it.
        struct Nested {
            Handle child;
            Nested(Handle h) : child(h) {}
            Nested(Nested&& other) noexcept : child(std::exchange(other.child, nullptr)) {}
            Nested(const Nested&) = delete;
            Nested& operator=(const Nested&) = delete;
            Nested& operator=(Nested&&) = delete;
            ~Nested() {
                if (child) {
                    child.destroy();
                }
            }
            bool await_ready() const noexcept { return !child; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                child.promise().state_ = h.promise().state_;
                child.promise().continuation_ = h;
                return child;
            }
            void await_resume() const noexcept {}
        };
        struct FinalAwaiter {
            bool await_ready() const noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept;
            void await_resume() const noexcept {}
        };

        detail::RoutineState own_;  // used when this coroutine is the started one
        detail::RoutineState* state_ = nullptr;
        std::coroutine_handle<> continuation_;
        bool failed_ = false;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }

private:
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle release() { return std::exchange(handle_, nullptr); }

    Handle handle_;
};

}  // namespace engine
