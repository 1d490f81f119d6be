// The relay choice, which runs under the object table's lock after every visibility message while
// relay dots are shown: time and peak heap of VisibilityMatrix::SelectRelays on graphs of 200, 500
// and 1,000 ids. Two kinds of graph: a logistics-like one (towns spread over a 1,000-unit square,
// one tenth of the ids, and vehicles on the roads between them, that see each other within 150
// units, as simpeer's logistics scenario makes them) and a star (every id sees id 0 only, the
// most pairs with a common neighbour there can be); and, as the worst case for memory, two halves
// that see only each other (every pair of a half has the other half as common neighbours).
//
// Counters: peak_heap_MB, the most heap held at once during one choice above what was held before
// it; sets, the pairs with a common neighbour; room_n_sets_MB, what those sets would take with
// room for n vertices each; relays, the vertices chosen.
#include "protocol/visibility_matrix.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace {

// The heap held through operator new, and the most held since the last ResetPeak.
std::size_t g_held = 0;
std::size_t g_peak = 0;

void* Allocate(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    g_held += malloc_usable_size(block);
    if (g_held > g_peak)
        g_peak = g_held;
    return block;
}

void Free(void* block) {
    if (!block)
        return;
    g_held -= malloc_usable_size(block);
    std::free(block);
}

std::unique_ptr<VisibilityMatrix> Star(int size) {
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (int leaf = 1; leaf < size; ++leaf)
        matrix->Set(0, leaf, 1);
    return matrix;
}

// Two halves, every id seeing every id of the other half and none of its own: each pair of a half
// has the whole other half as its common neighbours, the most neighbours a graph's sets can hold.
std::unique_ptr<VisibilityMatrix> Halves(int size) {
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (int a = 0; a < size; ++a) {
        for (int b = 0; b < a; ++b) {
            if (a % 2 != b % 2)
                matrix->Set(a, b, 1);
        }
    }
    return matrix;
}

std::unique_ptr<VisibilityMatrix> Logistics(int size) {
    struct Point {
        double x;
        double z;
    };
    std::mt19937 random(static_cast<unsigned>(size));
    std::uniform_real_distribution<double> coordinate(0, 1000);
    std::uniform_real_distribution<double> along(0, 1);
    const int towns = std::max(size / 10, 2);
    std::vector<Point> points;
    for (int t = 0; t < towns && t < size; ++t)
        points.push_back({coordinate(random), coordinate(random)});
    while (static_cast<int>(points.size()) < size) {
        const Point from = points[random() % towns];
        const Point to = points[random() % towns];
        const double f = along(random);
        points.push_back({from.x + (to.x - from.x) * f, from.z + (to.z - from.z) * f});
    }
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (int a = 0; a < size; ++a) {
        for (int b = 0; b < a; ++b) {
            if (std::hypot(points[a].x - points[b].x, points[a].z - points[b].z) < 150)
                matrix->Set(a, b, 1);
        }
    }
    return matrix;
}

// The pairs that do not see each other and have a common neighbour.
long long CountSets(const VisibilityMatrix& m) {
    const int n = m.GetSize();
    long long sets = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            if (m.Get(i, j))
                continue;
            for (int k = 0; k < n; ++k) {
                if (k != i && k != j && m.Get(i, k) && m.Get(j, k)) {
                    ++sets;
                    break;
                }
            }
        }
    }
    return sets;
}

void Measure(benchmark::State& state, std::unique_ptr<VisibilityMatrix> (*make)(int)) {
    const int size = static_cast<int>(state.range(0));
    const auto matrix = make(size);
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = g_held;
        g_peak = g_held;
        matrix->SelectRelays();
        peak = std::max(peak, g_peak - before);
    }
    int relays = 0;
    for (int v = 0; v < size; ++v)
        relays += matrix->IsChosen(v);
    const long long sets = CountSets(*matrix);
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["sets"] = static_cast<double>(sets);
    state.counters["room_n_sets_MB"] = static_cast<double>(sets) * size * sizeof(int) / 1e6;
    state.counters["relays"] = relays;
}

void BM_SelectRelaysLogistics(benchmark::State& state) {
    Measure(state, Logistics);
}

void BM_SelectRelaysStar(benchmark::State& state) {
    Measure(state, Star);
}

BENCHMARK(BM_SelectRelaysLogistics)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
void BM_SelectRelaysHalves(benchmark::State& state) {
    Measure(state, Halves);
}

BENCHMARK(BM_SelectRelaysStar)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRelaysHalves)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

// Every allocation of the program passes the counter.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    Free(block);
}
void operator delete[](void* block) noexcept {
    Free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    Free(block);
}
