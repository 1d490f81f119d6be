#include "protocol/relay_choice.h"

#include "protocol/bit_rows.h"
#include "protocol/neighbour_lists.h"
#include "protocol/relay_paths.h"

#include <algorithm>
#include <limits>

namespace {

// The estimates count steps of the lists' walks and words of the rows. A step of the lists
// reaches into them at random, and their choice takes a step of a heap per vertex of a set, so
// it costs about five words of the rows, which are read in order.
constexpr double kListsStep = 5;
// What the lists may take beyond what the rows would without it mattering.
constexpr double kLittleMemory = 32e6;

RelaySets Cheaper(const NeighbourLists& graph) {
    // The pairs of each vertex's neighbours (wedges) are what the lists' three walks go over;
    // they bound the sets and the vertices that the sets hold.
    const double m = graph.GetCount();
    double wedges = 0;
    double ends = 0;
    for (int v = 0; v < graph.GetCount(); ++v) {
        const double degree = static_cast<double>(graph.Of(v).size());
        wedges += degree * (degree - 1) / 2;
        ends += degree;
    }
    const double words = static_cast<double>(WordsPerRow(graph.GetCount()));
    const double pairs = m * (m - 1) / 2;
    const double sets = std::min(wedges, pairs);
    // The rows look at each pair's words to find the sets, at each neighbour's row to count them,
    // and at each set's words when it goes.
    const double listsTime = kListsStep * 3 * (wedges + ends);
    const double rowsTime = (pairs + ends + sets) * words;
    // The lists: 4 bytes per vertex of a set and 4 per holder, 4 per set; the rows: two rows of
    // bits per vertex. Both take under 100 bytes per vertex beside that.
    const double listsMemory = 13 * wedges;
    const double rowsMemory = 16 * m * words;
    const bool listsFit = wedges < std::numeric_limits<std::uint32_t>::max() &&
                          (listsMemory <= rowsMemory || listsMemory <= kLittleMemory);
    return listsFit && listsTime < rowsTime ? RelaySets::FromLists : RelaySets::FromBitRows;
}

} // namespace

RelaySets CheaperRelaySets(std::span<const GraphPair> pairs) {
    const std::function<bool()> never;
    StopPoll poll(never);
    return Cheaper(NeighbourLists(pairs, poll));
}

std::optional<std::vector<std::uint32_t>> ChooseRelays(std::span<const GraphPair> pairs,
                                                       RelaySets sets,
                                                       const std::function<bool()>& stopRequested) {
    StopPoll poll(stopRequested);
    try {
        const NeighbourLists graph(pairs, poll);
        if (sets == RelaySets::Cheaper)
            sets = Cheaper(graph);
        const std::vector<std::uint8_t> chosen = sets == RelaySets::FromLists
                                                     ? ChooseRelaysFromLists(graph, poll)
                                                     : ChooseRelaysFromBitRows(graph, poll);
        std::vector<std::uint32_t> ids;
        for (int v = 0; v < graph.GetCount(); ++v) {
            if (chosen[static_cast<std::size_t>(v)])
                ids.push_back(graph.IdOf(v));
        }
        return ids;
    } catch (const StopPoll::Stopped&) {
        return std::nullopt;
    }
}
