// The relay choice, which runs under the object table's lock after every visibility message while
// relay dots are shown: time and peak heap of VisibilityMatrix::SelectRelays on graphs of 200, 500
// and 1,000 ids, each beside the choice as it was before its sets moved into one block
// (relay_reference.cpp), run on the same graph. The kinds of graph: a logistics-like one (towns
// spread over a 1,000-unit square, one tenth of the ids, and vehicles on the roads between them,
// that see each other within 150 units, as simpeer's logistics scenario makes them); a star (every
// id sees id 0 only, the most pairs with a common neighbour there can be); two halves that see
// only each other (every pair of a half has the other half as common neighbours, the most
// neighbours a graph's sets can hold); and hubs that see every id, with no other edges (32 of
// them, and 64, the most sets of the largest form, a bit row of n bits). Then, without the
// reference, graphs of a large table: a ring of 4,000 and of 16,000 ids that each see the next
// two; four ids, 0, 1, 2 and 16,383, with the pairs 0-1, 1-2 and 2-16,383 in a table of 16,384
// ids; and a dense graph of 4,000 ids, each pair seeing each other with a chance of 0.3 (about
// 2.4 million pairs).
//
// Counters: graph_MB, the heap that the matrix holds once its pairs are set; peak_heap_MB, the most
// heap held at once during one choice above what was held before it, every block that malloc,
// calloc, realloc and operator new hand out counted; sets, the pairs with a common neighbour;
// room_n_sets_MB, what those sets would take with room for n vertices each (these two on the
// graphs of 1,000 ids and fewer only); relays, the vertices chosen. After the table, the time of
// the choice over that of the reference, and the peak heap against the 64 MB a choice on 1,000
// ids may take.
#include "bench/relay_reference.h"
#include "bench/support/ratios.h"
#include "protocol/visibility_matrix.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

// The heap held, and the most held since the last look: every block of the C library's
// allocator, which operator new takes its blocks from too.
std::size_t g_held = 0;
std::size_t g_peak = 0;

void Count(void* block) {
    if (!block)
        return;
    g_held += malloc_usable_size(block);
    g_peak = std::max(g_peak, g_held);
}

void Uncount(void* block) {
    if (block)
        g_held -= malloc_usable_size(block);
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

template <int kHubs> std::unique_ptr<VisibilityMatrix> Hubs(int size) {
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (int hub = 0; hub < kHubs && hub < size; ++hub) {
        for (int other = 0; other < size; ++other) {
            if (other != hub)
                matrix->Set(hub, other, 1);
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

// Each id sees the next two, the last ones those at the start.
std::unique_ptr<VisibilityMatrix> Ring(int size) {
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (int a = 0; a < size; ++a) {
        matrix->Set(a, (a + 1) % size, 1);
        matrix->Set(a, (a + 2) % size, 1);
    }
    return matrix;
}

// Four ids of a table of 16,384: a path 0-1-2-16,383.
std::unique_ptr<VisibilityMatrix> FarIds(int size) {
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    matrix->Set(0, 1, 1);
    matrix->Set(1, 2, 1);
    matrix->Set(2, size - 1, 1);
    return matrix;
}

std::unique_ptr<VisibilityMatrix> Dense(int size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::bernoulli_distribution sees(0.3);
    auto matrix = std::make_unique<VisibilityMatrix>(size);
    for (int a = 0; a < size; ++a) {
        for (int b = 0; b < a; ++b) {
            if (sees(random))
                matrix->Set(a, b, 1);
        }
    }
    return matrix;
}

// The pairs that do not see each other and have a common neighbour, counted over rows of the
// matrix read once.
long long CountSets(const VisibilityMatrix& m) {
    const int n = m.GetSize();
    std::vector<std::vector<bool>> sees(n, std::vector<bool>(n));
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < n; ++k)
            sees[i][k] = m.Get(i, k) != 0;
    }
    long long sets = 0;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < i; ++j) {
            if (sees[i][j])
                continue;
            for (int k = 0; k < n; ++k) {
                if (k != i && k != j && sees[i][k] && sees[j][k]) {
                    ++sets;
                    break;
                }
            }
        }
    }
    return sets;
}

using Maker = std::unique_ptr<VisibilityMatrix> (*)(int);

void Measure(benchmark::State& state, Maker make) {
    const int size = static_cast<int>(state.range(0));
    const std::size_t empty = g_held;
    const auto matrix = make(size);
    const std::size_t graph = g_held - empty;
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
    state.counters["graph_MB"] = static_cast<double>(graph) / 1e6;
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["relays"] = relays;
    if (size > 1000)
        return;
    const long long sets = CountSets(*matrix);
    state.counters["sets"] = static_cast<double>(sets);
    state.counters["room_n_sets_MB"] = static_cast<double>(sets) * size * sizeof(int) / 1e6;
}

void MeasureReference(benchmark::State& state, Maker make) {
    const int size = static_cast<int>(state.range(0));
    const auto matrix = make(size);
    const std::size_t n = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> entries(n * n);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c)
            entries[r * n + c] = matrix->Get(c, r);
    }
    std::size_t peak = 0;
    std::vector<std::uint8_t> chosen;
    for (auto _ : state) {
        const std::size_t before = g_held;
        g_peak = g_held;
        chosen = ReferenceRelays(entries, size);
        peak = std::max(peak, g_peak - before);
    }
    matrix->SelectRelays();
    int relays = 0;
    for (int v = 0; v < size; ++v) {
        relays += chosen[v];
        if ((chosen[v] != 0) != matrix->IsChosen(v)) {
            state.SkipWithError("the reference chose other relays");
            return;
        }
    }
    state.counters["peak_heap_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["relays"] = relays;
}

void BM_SelectRelaysLogistics(benchmark::State& state) {
    Measure(state, Logistics);
}
void BM_ReferenceRelaysLogistics(benchmark::State& state) {
    MeasureReference(state, Logistics);
}
void BM_SelectRelaysStar(benchmark::State& state) {
    Measure(state, Star);
}
void BM_ReferenceRelaysStar(benchmark::State& state) {
    MeasureReference(state, Star);
}
void BM_SelectRelaysHalves(benchmark::State& state) {
    Measure(state, Halves);
}
void BM_ReferenceRelaysHalves(benchmark::State& state) {
    MeasureReference(state, Halves);
}
void BM_SelectRelays32Hubs(benchmark::State& state) {
    Measure(state, Hubs<32>);
}
void BM_ReferenceRelays32Hubs(benchmark::State& state) {
    MeasureReference(state, Hubs<32>);
}
void BM_SelectRelays64Hubs(benchmark::State& state) {
    Measure(state, Hubs<64>);
}
void BM_ReferenceRelays64Hubs(benchmark::State& state) {
    MeasureReference(state, Hubs<64>);
}

void BM_SelectRelaysRing(benchmark::State& state) {
    Measure(state, Ring);
}
void BM_SelectRelaysFarIds(benchmark::State& state) {
    Measure(state, FarIds);
}
void BM_SelectRelaysDense(benchmark::State& state) {
    Measure(state, Dense);
}

BENCHMARK(BM_SelectRelaysLogistics)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceRelaysLogistics)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRelaysStar)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceRelaysStar)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRelaysHalves)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceRelaysHalves)->Arg(200)->Arg(500)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRelays32Hubs)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceRelays32Hubs)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRelays64Hubs)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceRelays64Hubs)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRelaysRing)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectRelaysFarIds)->Arg(16384)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectRelaysDense)->Arg(4000)->Unit(benchmark::kMillisecond);

const Ratio kHalvesRatio("two halves of 500, 1,000 ids: time / reference",
                         "BM_SelectRelaysHalves/1000", "BM_ReferenceRelaysHalves/1000", 0.25);
const Ratio kLogisticsRatio("logistics-like, 1,000 ids: time / reference",
                            "BM_SelectRelaysLogistics/1000", "BM_ReferenceRelaysLogistics/1000", 1);
const Ratio k64HubsRatio("64 hubs, 1,000 ids: time / reference", "BM_SelectRelays64Hubs/1000",
                         "BM_ReferenceRelays64Hubs/1000", 0.25);
const Ratio kStarRatio("star, 1,000 ids: time / reference", "BM_SelectRelaysStar/1000",
                       "BM_ReferenceRelaysStar/1000", 1);
const Figure kLogisticsHeap("logistics-like, 1,000 ids: peak heap", "BM_SelectRelaysLogistics/1000",
                            "peak_heap_MB", 64, "MB");
const Figure kHalvesHeap("two halves of 500, 1,000 ids: peak heap", "BM_SelectRelaysHalves/1000",
                         "peak_heap_MB", 64, "MB");
const Figure kStarHeap("star, 1,000 ids: peak heap", "BM_SelectRelaysStar/1000", "peak_heap_MB", 64,
                       "MB");
const Figure k32HubsHeap("32 hubs, 1,000 ids: peak heap", "BM_SelectRelays32Hubs/1000",
                         "peak_heap_MB", 64, "MB");
const Figure k64HubsHeap("64 hubs, 1,000 ids: peak heap", "BM_SelectRelays64Hubs/1000",
                         "peak_heap_MB", 64, "MB");
const Figure kRingHeap("ring of 16,000 ids: peak heap", "BM_SelectRelaysRing/16000", "peak_heap_MB",
                       64, "MB");

} // namespace

// Every block of the program passes the counter: the C library lets a program stand in for its
// allocator's calls and still reach them under their own names.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);

void* malloc(std::size_t size) {
    void* block = __libc_malloc(size);
    Count(block);
    return block;
}
void* calloc(std::size_t count, std::size_t size) {
    void* block = __libc_calloc(count, size);
    Count(block);
    return block;
}
void* realloc(void* block, std::size_t size) {
    Uncount(block);
    void* moved = __libc_realloc(block, size);
    // A block that cannot grow stays as it was; one resized to 0 is gone.
    Count(moved != nullptr || size == 0 ? moved : block);
    return moved;
}
void* memalign(std::size_t alignment, std::size_t size) {
    void* block = __libc_memalign(alignment, size);
    Count(block);
    return block;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    return memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    void* aligned = memalign(alignment, size);
    if (!aligned)
        return ENOMEM;
    *block = aligned;
    return 0;
}
void free(void* block) {
    Uncount(block);
    __libc_free(block);
}
}
