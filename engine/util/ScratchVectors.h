#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

// Vectors lent out for the length of one call and kept with their capacity for the next, for
// functions that run often and may re-enter themselves through the callbacks they make (each
// nested call borrows a vector of its own). Leases end in the reverse order they began, as scoped
// objects do.
template <class T>
class ScratchVectors {
public:
    class Lease {
    public:
        ~Lease() {
            vector_.clear();
            --owner_.depth_;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        std::vector<T>& operator*() const { return vector_; }
        std::vector<T>* operator->() const { return &vector_; }

    private:
        friend class ScratchVectors;
        Lease(ScratchVectors& owner, std::vector<T>& vector) : owner_(owner), vector_(vector) {}

        ScratchVectors& owner_;
        std::vector<T>& vector_;
    };

    // An empty vector, this call's until the lease ends.
    [[nodiscard]] Lease Borrow() {
        if (depth_ == vectors_.size()) {
            vectors_.emplace_back();  // a deque keeps the vectors lent out in place
        }
        return Lease(*this, vectors_[depth_++]);
    }

private:
    std::deque<std::vector<T>> vectors_;
    std::size_t depth_ = 0;
};

}  // namespace engine
