/*
 * Checks a directed graph, the topological sort that runs on it and a union-find structure. The
 * graph keeps vertices and edges in order of addition, and the sort follows that order, so the
 * expected lists are exact and not just one of several valid orders. A sort fills either the
 * sorted list or the cycle and empties the other. The union-find tests tell values from the
 * indices that serve as set ids.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/util/DisjointSetUnion.h"
#include "game/util/OrientedGraph.h"
#include "game/util/TopSort.h"

namespace game {
namespace {

using Strings = std::vector<std::string>;

// Edges go in before the extra vertices and create their own end points, so the vertex order is
// the order in which names first appear in the edges, then the extras.
OrientedGraph<std::string> Graph(const std::vector<std::pair<std::string, std::string>>& edges,
                                 const Strings& extraVertices = {}) {
    OrientedGraph<std::string> graph;
    for (const auto& [from, to] : edges) {
        graph.AddEdge(from, to);
    }
    for (const std::string& v : extraVertices) {
        graph.AddVertex(v);
    }
    return graph;
}

TEST(OrientedGraph, KeepsVerticesAndEdgesInOrderOfAddition) {
    OrientedGraph<std::string> graph = Graph({{"a", "b"}, {"a", "c"}, {"a", "b"}, {"c", "a"}});
    EXPECT_EQ(graph.m_vertices(), (Strings{"a", "b", "c"}));
    // The repeated edge to b is kept as a second entry.
    EXPECT_EQ(graph["a"], (Strings{"b", "c", "b"}));
    EXPECT_TRUE(graph["b"].empty());
    // Asking for an unknown vertex gives an empty list and does not throw.
    EXPECT_TRUE(graph["never added"].empty());
    std::string stored;
    // The result tells whether the vertex is new; the out parameter receives the stored vertex in
    // both cases.
    EXPECT_FALSE(graph.AddVertex("c", stored));
    EXPECT_EQ(stored, "c");
    EXPECT_TRUE(graph.AddVertex("d", stored));
    EXPECT_EQ(graph.m_vertices().back(), "d");
}

TEST(OrientedGraph, AddAllConvertsEachVertexOnce) {
    OrientedGraph<int> numbers;
    numbers.AddEdge(1, 2);
    numbers.AddEdge(2, 3);
    numbers.AddEdge(1, 3);
    numbers.AddVertex(4);
    int calls = 0;
    OrientedGraph<std::string> names = Graph({{"0", "1"}});
    names.AddAll(numbers, [&calls](int v) {
        ++calls;
        return std::to_string(v);
    });
    // Vertices 1, 2 and 3 each belong to two edges, but the converter still runs just once for
    // each of the four vertices. The converted "1" joins the vertex already in the target.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(names.m_vertices(), (Strings{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(names["1"], (Strings{"2", "3"}));
    EXPECT_EQ(names["2"], (Strings{"3"}));

    OrientedGraph<std::string> copy;
    copy.AddAll(names);
    EXPECT_EQ(copy.m_vertices(), names.m_vertices());
    EXPECT_EQ(copy["0"], (Strings{"1"}));
}

TEST(TopSort, OrdersEveryVertexAfterWhatItReaches) {
    struct Case {
        const char* name;
        OrientedGraph<std::string> graph;
        Strings expected;
    };
    // A vertex is listed once all it points to is listed. In the diamond the walk goes a, b, d, so
    // d comes first, then b, then c, whose target is already done, and a last. In "later roots" b
    // was added first, so c and b are finished before a is started.
    const Case cases[] = {
        {"chain", Graph({{"a", "b"}, {"b", "c"}}), {"c", "b", "a"}},
        {"isolated vertices keep their order", Graph({}, {"x", "y", "z"}), {"x", "y", "z"}},
        {"parallel edges", Graph({{"a", "b"}, {"a", "b"}}), {"b", "a"}},
        {"diamond", Graph({{"a", "b"}, {"a", "c"}, {"b", "d"}, {"c", "d"}}), {"d", "b", "c", "a"}},
        {"later roots", Graph({{"b", "c"}, {"a", "b"}}), {"c", "b", "a"}},
        {"empty", Graph({}), {}},
    };
    for (const Case& c : cases) {
        std::optional<Strings> sorted;
        // The old content shows that a successful sort clears the cycle.
        std::optional<Strings> cycle{Strings{"stale"}};
        EXPECT_TRUE(TopSort<std::string>::TryGetSortedVertices(c.graph, sorted, cycle)) << c.name;
        EXPECT_FALSE(cycle.has_value()) << c.name;
        EXPECT_EQ(sorted.value_or(Strings{"none"}), c.expected) << c.name;
    }
}

TEST(TopSort, ReportsTheCycleFromWhereItCloses) {
    struct Case {
        const char* name;
        OrientedGraph<std::string> graph;
        Strings expected;
    };
    // The cycle starts at the vertex that the closing edge points back to. In "cycle off a tail"
    // the edge from v returns to t, so s is left out. In "first cycle only" b leads back to a
    // before a's second edge to r is tried.
    const Case cases[] = {
        {"triangle", Graph({{"x", "y"}, {"y", "z"}, {"z", "x"}}), {"x", "y", "z"}},
        {"self loop", Graph({{"a", "a"}}), {"a"}},
        {"first cycle only", Graph({{"r", "a"}, {"a", "b"}, {"b", "a"}, {"a", "r"}}), {"a", "b"}},
        {"cycle off a tail", Graph({{"s", "t"}, {"t", "u"}, {"u", "v"}, {"v", "t"}}), {"t", "u", "v"}},
    };
    for (const Case& c : cases) {
        std::optional<Strings> sorted{Strings{"stale"}};
        std::optional<Strings> cycle;
        EXPECT_FALSE(TopSort<std::string>::TryGetSortedVertices(c.graph, sorted, cycle)) << c.name;
        EXPECT_FALSE(sorted.has_value()) << c.name;
        EXPECT_EQ(cycle.value_or(Strings{"none"}), c.expected) << c.name;
    }
}

TEST(TopSort, LongChainsDoNotExhaustTheStack) {
    OrientedGraph<int> chain;
    // Long enough that a walk using one call frame per vertex would risk running out of stack.
    const int length = 200000;
    for (int i = 0; i + 1 < length; ++i) {
        chain.AddEdge(i, i + 1);
    }
    std::optional<std::vector<int>> sorted;
    std::optional<std::vector<int>> cycle;
    ASSERT_TRUE(TopSort<int>::TryGetSortedVertices(chain, sorted, cycle));
    ASSERT_EQ(sorted->size(), static_cast<size_t>(length));
    EXPECT_EQ(sorted->front(), length - 1);
    EXPECT_EQ(sorted->back(), 0);
    EXPECT_THROW(TopSort<int>(nullptr), std::invalid_argument);
}

TEST(DisjointSetUnion, JoinsAndFindsRoots) {
    DisjointSetUnion<int> sets({1, 2, 3, 4});
    EXPECT_EQ(sets.ValueCount(), 4);
    EXPECT_FALSE(sets.AreInSameUnion(1, 2));
    // Join returns the id of the joined set's root.
    EXPECT_EQ(sets.Join(1, 2), sets.FindUnionId(1));
    sets.Join(3, 2);
    EXPECT_TRUE(sets.AreInSameUnion(1, 2));
    EXPECT_TRUE(sets.AreInSameUnion(1, 3));
    EXPECT_EQ(sets.FindUnionId(2), sets.FindUnionId(3));
    EXPECT_FALSE(sets.AreInSameUnion(1, 4));
    EXPECT_EQ(sets.FindRoot(1), sets.FindUnionId(3));
    sets.AddValue(5);
    EXPECT_EQ(sets.ValueCount(), 5);
    // Ids are indices in order of addition, so the fifth value gets 4.
    EXPECT_EQ(sets.FindUnionId(5), 4);
    EXPECT_THROW(sets.FindUnionId(9), std::out_of_range);
    // FindRoot takes an index and not a value: 5 is a known value, but with five values the
    // indices end at 4.
    EXPECT_THROW(sets.FindRoot(5), std::out_of_range);
}

TEST(DisjointSetUnion, JoinDirectionAndDuplicates) {
    DisjointSetUnion<std::string> sets({"a", "b", "c"});
    sets.Join("a", "b");
    // Join hangs the root of the second set under the root of the first, so the order of the
    // arguments decides which id survives.
    EXPECT_EQ(sets.FindUnionId("b"), 0);  // a's root
    sets.Join("c", "a");
    EXPECT_EQ(sets.FindUnionId("b"), 2);  // the whole set now hangs under c
    DisjointSetUnion<std::string> repeated({"x", "y", "x"});
    EXPECT_EQ(repeated.ValueCount(), 3);
    // Each occurrence takes a slot of its own, and looking up the value finds the later one, index
    // 2.
    EXPECT_EQ(repeated.FindUnionId("x"), 2);
    // A long chain of joins compresses to one step.
    DisjointSetUnion<int> chain;
    for (int i = 0; i < 1000; ++i) {
        chain.AddValue(i);
    }
    // Going downwards puts the old root under a new one at every join, which builds the longest
    // possible chain. Going upwards would hang each value directly under 0.
    for (int i = 999; i > 0; --i) {
        chain.Join(i - 1, i);
    }
    EXPECT_EQ(chain.FindRoot(999), 0);
    EXPECT_TRUE(chain.AreInSameUnion(0, 999));
}

}  // namespace
}  // namespace game
