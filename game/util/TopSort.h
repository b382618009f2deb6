#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "game/util/OrientedGraph.h"

namespace game {

// Orders the vertices of a directed graph so that every vertex comes after all vertices reachable
// from it (for an edge a -> b, b comes first), or finds a cycle. A depth-first search, run with an
// explicit stack so that long chains cannot overflow the call stack.
template <class T, class Hash = std::hash<T>, class KeyEqual = std::equal_to<T>>
class TopSort {
public:
    // Sorts graph. On success sortedVertices holds the order, cycle is empty and the result is true;
    // on a cycle sortedVertices is empty and cycle holds it, starting where it closes and following
    // the edges (x -> y -> z -> x searched from x gives [x, y, z]).
    static bool TryGetSortedVertices(const IGraph<T>& graph, std::optional<std::vector<T>>& sortedVertices,
                                     std::optional<std::vector<T>>& cycle) {
        return TopSort(&graph).TryGetSortedVertices(sortedVertices, cycle);
    }

    // Throws std::invalid_argument for a null graph.
    explicit TopSort(const IGraph<T>* graph) : _graph(graph) {
        if (graph == nullptr) {
            throw std::invalid_argument("TopSort: graph is null");
        }
    }

    // Runs the sort once over this sorter's graph; see the static form.
    bool TryGetSortedVertices(std::optional<std::vector<T>>& sortedVertices,
                              std::optional<std::vector<T>>& cycle) {
        for (const T& v : _graph->m_vertices()) {
            if (_entered.count(v) != 0) {
                continue;
            }
            Search(v);
            if (_hasCycle) {
                sortedVertices.reset();
                cycle.emplace(_cycle.rbegin(), _cycle.rend());
                return false;
            }
        }
        sortedVertices = std::move(_sortedVertices);
        cycle.reset();
        return true;
    }

private:
    struct Frame {
        T vertex;
        const std::vector<T>* successors;
        size_t next;
    };

    void Enter(std::vector<Frame>& stack, const T& v) {
        _entered.insert(v);
        stack.push_back({v, &(*_graph)[v], 0});
    }

    void Search(const T& start) {
        std::vector<Frame> stack;
        Enter(stack, start);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (!_hasCycle && frame.next < frame.successors->size()) {
                const T& s = (*frame.successors)[frame.next++];
                if (_exited.count(s) != 0) {
                    continue;
                }
                if (_entered.count(s) != 0) {
                    _hasCycle = true;
                    _recordCycle = true;
                    _cycleVertex = s;
                    continue;
                }
                Enter(stack, s);
                continue;
            }
            // All successors done (or a cycle stopped the search): finish the vertex.
            if (_recordCycle) {
                _cycle.push_back(frame.vertex);
                if (KeyEqual{}(frame.vertex, *_cycleVertex)) {
                    _recordCycle = false;
                }
            }
            _exited.insert(frame.vertex);
            _sortedVertices.push_back(std::move(frame.vertex));
            stack.pop_back();
        }
    }

    const IGraph<T>* _graph;
    std::vector<T> _sortedVertices;
    std::vector<T> _cycle;
    std::unordered_set<T, Hash, KeyEqual> _entered;
    std::unordered_set<T, Hash, KeyEqual> _exited;
    bool _hasCycle = false;
    bool _recordCycle = false;
    std::optional<T> _cycleVertex;
};

}  // namespace game
