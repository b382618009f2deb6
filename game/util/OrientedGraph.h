#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

namespace game {

// The read side of a directed graph.
template <class T>
class IGraph {
public:
    virtual ~IGraph() = default;
    // Every vertex, in order of addition.
    virtual const std::vector<T>& m_vertices() const = 0;
    // The successors of v in order of addition; empty for a vertex not in the graph.
    virtual const std::vector<T>& operator[](const T& v) const = 0;
};

// A directed graph over values keyed by Hash and KeyEqual. Parallel edges are kept.
template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class OrientedGraph final : public IGraph<T> {
public:
    // Adds v unless an equal vertex is present; returns whether it was added.
    bool AddVertex(const T& v) {
        T ignored = v;
        return AddVertex(v, ignored);
    }
    // As above; result receives the stored vertex (the earlier one when v was already present).
    bool AddVertex(const T& v, T& result) {
        auto found = _vertexToId.find(v);
        if (found != _vertexToId.end()) {
            result = _idToVertex[static_cast<size_t>(found->second)];
            return false;
        }
        _vertexToId.emplace(v, _nextId++);
        _idToVertex.push_back(v);
        _edges.emplace(v, std::vector<T>{});
        result = v;
        return true;
    }

    // Adds both vertices as needed and appends the stored b to the successors of the stored a.
    void AddEdge(const T& a, const T& b) {
        T storedA = a;
        T storedB = b;
        AddVertex(a, storedA);
        AddVertex(b, storedB);
        _edges.find(storedA)->second.push_back(storedB);
    }

    const std::vector<T>& operator[](const T& v) const override {
        auto found = _edges.find(v);
        return found == _edges.end() ? EMPTY() : found->second;
    }
    const std::vector<T>& m_vertices() const override { return _idToVertex; }

    void AddAll(const IGraph<T>& other) {
        AddAll<T, T (*)(const T&), Hash, KeyEqual>(other, [](const T& v) { return v; });
    }
    // Copies a graph of another vertex type; convert is called once per vertex of other.
    template <class U, class Convert, class HashU = std::hash<U>, class KeyEqualU = std::equal_to<U>>
    void AddAll(const IGraph<U>& other, Convert convert) {
        std::unordered_map<U, T, HashU, KeyEqualU> converted;
        for (const U& u : other.m_vertices()) {
            converted.emplace(u, convert(u));
        }
        for (const U& u : other.m_vertices()) {
            const T& from = converted.at(u);
            AddVertex(from);
            for (const U& w : other[u]) {
                AddEdge(from, converted.at(w));
            }
        }
    }

private:
    static const std::vector<T>& EMPTY() {
        static const std::vector<T> empty;
        return empty;
    }

    std::unordered_map<T, int, Hash, KeyEqual> _vertexToId;
    // The vertices by id; ids are dense from 0, so a vector serves as the map.
    std::vector<T> _idToVertex;
    std::unordered_map<T, std::vector<T>, Hash, KeyEqual> _edges;
    int _nextId = 0;
};

}  // namespace game
