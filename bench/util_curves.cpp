// EasyCurve evaluation and RmqQueue push-and-query, each beside the plainest correct alternative:
// a linear walk over the polyline and a linear scan over the window.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "game/util/EasyCurve.h"
#include "game/util/RmqQueue.h"

namespace {

using engine::Vector2;

std::vector<Vector2> Polyline(int points) {
    std::mt19937 random(1);
    std::vector<Vector2> polyline;
    float x = 0.0f;
    for (int i = 0; i < points; ++i) {
        polyline.push_back({x, static_cast<float>(random() % 1000) / 1000.0f});
        x += 0.5f + static_cast<float>(random() % 100) / 100.0f;
    }
    return polyline;
}

std::vector<float> Queries(float xMax) {
    std::mt19937 random(2);
    std::vector<float> queries(1024);
    for (float& q : queries) {
        q = static_cast<float>(random() % 100000) / 100000.0f * xMax;
    }
    return queries;
}

// The plain walk: first segment whose end lies beyond t, then the same interpolation.
float LinearEvaluate(const std::vector<Vector2>& p, float t) {
    if (t <= p.front().x) {
        return p.front().y;
    }
    if (t >= p.back().x) {
        return p.back().y;
    }
    size_t i = 0;
    while (p[i + 1].x <= t) {
        ++i;
    }
    const float dx = p[i + 1].x - p[i].x;
    return dx <= 0.00001f ? p[i].y : p[i].y + (t - p[i].x) / dx * (p[i + 1].y - p[i].y);
}

void BM_EasyCurveEvaluate(benchmark::State& state) {
    game::EasyCurveFree curve;
    curve.m_approximatedPoints = Polyline(static_cast<int>(state.range(0)));
    const std::vector<float> queries = Queries(curve.m_approximatedPoints.back().x);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(curve.Evaluate(queries[i++ & 1023]));
    }
}
BENCHMARK(BM_EasyCurveEvaluate)->Arg(8)->Arg(64)->Arg(512);

void BM_LinearPolylineEvaluate(benchmark::State& state) {
    const std::vector<Vector2> polyline = Polyline(static_cast<int>(state.range(0)));
    const std::vector<float> queries = Queries(polyline.back().x);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LinearEvaluate(polyline, queries[i++ & 1023]));
    }
}
BENCHMARK(BM_LinearPolylineEvaluate)->Arg(8)->Arg(64)->Arg(512);

struct RangeQuery {
    int value;
    int left;
    int right;
};

// Values to push with query ranges: the whole window when wholeWindow, else random sub-ranges.
std::vector<RangeQuery> RangeQueries(int size, bool wholeWindow) {
    std::mt19937 random(3);
    std::vector<RangeQuery> queries(1024);
    for (RangeQuery& q : queries) {
        q.value = static_cast<int>(random() % 1000);
        q.left = wholeWindow ? 0 : static_cast<int>(random() % static_cast<unsigned>(size));
        q.right = wholeWindow ? size - 1
                              : q.left + static_cast<int>(random() % static_cast<unsigned>(size - q.left));
    }
    return queries;
}

// Arguments: k (window 2^k) and whether each query asks for the whole window (1) or a random range (0).
void BM_RmqQueuePushAndQuery(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    game::RmqQueue<int> queue(k, 0);
    const std::vector<RangeQuery> queries = RangeQueries(1 << k, state.range(1) != 0);
    size_t i = 0;
    for (auto _ : state) {
        const RangeQuery& q = queries[i++ & 1023];
        benchmark::DoNotOptimize(queue.PushAndPop(q.value));
        benchmark::DoNotOptimize(queue.MaximumOn(q.left, q.right));
    }
}

// A ring buffer: O(1) push, a scan over the asked positions for the maximum.
void BM_LinearWindowPushAndQuery(benchmark::State& state) {
    const int size = 1 << state.range(0);
    std::vector<int> ring(static_cast<size_t>(size), 0);
    int pos = 0;
    const std::vector<RangeQuery> queries = RangeQueries(size, state.range(1) != 0);
    size_t i = 0;
    for (auto _ : state) {
        const RangeQuery& q = queries[i++ & 1023];
        const int oldest = ring[static_cast<size_t>(pos)];
        ring[static_cast<size_t>(pos)] = q.value;
        pos = (pos + 1) & (size - 1);
        benchmark::DoNotOptimize(oldest);
        int best = ring[static_cast<size_t>((pos + q.left) & (size - 1))];
        for (int p = q.left + 1; p <= q.right; ++p) {
            const int v = ring[static_cast<size_t>((pos + p) & (size - 1))];
            best = best < v ? v : best;
        }
        benchmark::DoNotOptimize(best);
    }
}

void WindowArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"k", "whole"});
    for (int whole : {1, 0}) {
        for (int k : {3, 6, 9}) {
            b->Args({k, whole});
        }
    }
}
BENCHMARK(BM_RmqQueuePushAndQuery)->Apply(WindowArgs);
BENCHMARK(BM_LinearWindowPushAndQuery)->Apply(WindowArgs);

}  // namespace

BENCHMARK_MAIN();
