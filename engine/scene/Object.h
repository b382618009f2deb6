#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared by an object and every handle to it; cleared when the object is destroyed.
struct ObjectLife {
    Object* object = nullptr;
};
}  // namespace detail

// Base of scene objects and components: a creation number (unique in the run, increasing) and the
// liveness that handles read.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t instanceId() const { return instanceId_; }
    std::shared_ptr<const detail::ObjectLife> life() const { return life_; }

    // Scene objects and components live in the engine's object memory (engine/util/ObjectMemory.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size) noexcept;

protected:
    Object();
    ~Object();

private:
    friend class Engine;
    // Handles read null from here on.
    void MarkDestroyed() { life_->object = nullptr; }

    std::shared_ptr<detail::ObjectLife> life_;
    std::uint64_t instanceId_;
};

// A weak handle to a scene object or component: reads as null once the target is destroyed (at
// the end of the frame in which Destroy was called, or later with a delay). Copying is cheap.
template <class T>
class Ref {
    static_assert(!std::is_pointer_v<T>);

public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? AsObject(target)->life() : nullptr) {}
    Ref(T& target) : life_(AsObject(&target)->life()) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!life_ || life_->object == nullptr) {
            return nullptr;
        }
        return static_cast<T*>(life_->object);
    }
    explicit operator bool() const { return get() != nullptr; }
    // Whether the handle was never given a target (or was reset), whatever became of the target: the
    // handle itself, not the object's life.
    bool IsEmpty() const { return life_ == nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() { life_.reset(); }

    // Two handles are equal when they point at the same object; destroyed targets equal null.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <class U>
    static const Object* AsObject(U* target) {
        static_assert(std::is_base_of_v<Object, std::remove_const_t<U>>,
                      "Ref targets scene objects or components");
        return target;
    }

    std::shared_ptr<const detail::ObjectLife> life_;
};

}  // namespace engine
