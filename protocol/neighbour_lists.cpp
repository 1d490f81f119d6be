#include "protocol/neighbour_lists.h"

NeighbourLists::NeighbourLists(std::span<const GraphPair> pairs, StopPoll& poll) : starts_(1, 0) {
    poll.Ask();
    if (pairs.empty())
        return;
    // Per id up to the highest (the last pair's higher vertex): first its degree, then its number.
    std::vector<std::uint32_t> numbers(std::size_t{pairs.back().high} + 1, 0);
    for (const GraphPair& pair : pairs) {
        if (pair.high != pair.low) {
            ++numbers[pair.high];
            ++numbers[pair.low];
        }
        poll.Spend(1);
    }
    for (std::size_t id = 0; id < numbers.size(); ++id) {
        if (numbers[id] != 0) {
            starts_.push_back(starts_.back() + numbers[id]);
            numbers[id] = static_cast<std::uint32_t>(ids_.size());
            ids_.push_back(static_cast<std::uint32_t>(id));
        }
        poll.Spend(1);
    }
    // Walked in order, the pairs fill each list in ascending order: a vertex's lower neighbours
    // come with the pairs of which it is the higher vertex, its higher ones after them, in the
    // order of their ids.
    neighbours_ = std::make_unique_for_overwrite<std::uint32_t[]>(starts_.back());
    std::vector<std::size_t> next(starts_.begin(), starts_.end() - 1);
    for (const GraphPair& pair : pairs) {
        if (pair.high != pair.low) {
            const std::uint32_t high = numbers[pair.high];
            const std::uint32_t low = numbers[pair.low];
            neighbours_[next[high]++] = low;
            neighbours_[next[low]++] = high;
        }
        poll.Spend(1);
    }
}
