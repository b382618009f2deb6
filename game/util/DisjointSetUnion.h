#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace game {

// Union-find over values keyed by Hash and KeyEqual, with path compression (no ranks or sizes).
template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class DisjointSetUnion {
public:
    DisjointSetUnion() = default;
    // Entry i holds initialValues[i], each its own set; a repeated value maps to its last entry.
    explicit DisjointSetUnion(const std::vector<T>& initialValues) {
        for (const T& value : initialValues) {
            AddValue(value);
        }
    }

    // Appends an entry as its own set; a value already present then maps to the new entry.
    void AddValue(const T& value) {
        const int id = static_cast<int>(_values.size());
        _parentId.push_back(id);
        _values.push_back(value);
        _valueToId.insert_or_assign(value, id);
    }

    // The root id of id's set; std::out_of_range for an unknown id.
    int FindRoot(int id) {
        CheckId(id);
        int root = id;
        while (Parent(root) != root) {
            root = Parent(root);
        }
        // Path compression: every entry on the way points straight at the root.
        while (Parent(id) != root) {
            const int parent = Parent(id);
            _parentId[static_cast<size_t>(id)] = root;
            id = parent;
        }
        return root;
    }

    // The root id of the value's set; std::out_of_range for a value never added.
    int FindUnionId(const T& value) {
        auto found = _valueToId.find(value);
        if (found == _valueToId.end()) {
            throw std::out_of_range("DisjointSetUnion: value not present");
        }
        return FindRoot(found->second);
    }

    bool AreInSameUnion(const T& a, const T& b) { return FindUnionId(a) == FindUnionId(b); }

    // Merges b's set into a's: b's root gets a's root as parent. Returns the root of the merged set.
    int Join(const T& a, const T& b) {
        const int rootA = FindUnionId(a);
        const int rootB = FindUnionId(b);
        if (rootA != rootB) {
            _parentId[static_cast<size_t>(rootB)] = rootA;
        }
        return rootA;
    }

    int ValueCount() const { return static_cast<int>(_values.size()); }

private:
    int Parent(int id) const { return _parentId[static_cast<size_t>(id)]; }
    void CheckId(int id) const {
        if (id < 0 || static_cast<size_t>(id) >= _parentId.size()) {
            throw std::out_of_range("DisjointSetUnion: id " + std::to_string(id) + " out of range");
        }
    }

    std::vector<int> _parentId;
    std::vector<T> _values;
    std::unordered_map<T, int, Hash, KeyEqual> _valueToId;
};

}  // namespace game
