/*
 * Wraps a sparse set of symmetric pairs with range checks, plus one chosen flag per vertex.
 * SelectRelays hands the ordered pairs to the greedy chooser and overwrites the flags only when
 * the choice finishes, so a stopped choice leaves the last result intact.
 */
#include "protocol/visibility_matrix.h"

#include "protocol/relay_choice.h"

#include <algorithm>

// size_ is clamped before chosen_ is sized from it, so a negative size gives an empty vector.
VisibilityMatrix::VisibilityMatrix(int size)
    : size_(std::max(size, 0)), chosen_(static_cast<std::size_t>(size_), 0) {
}

void VisibilityMatrix::Set(int a, int b, std::uint8_t value) {
    if (Contains(a) && Contains(b))
        pairs_.Set(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), value);
}

std::uint8_t VisibilityMatrix::Get(int a, int b) const {
    if (!Contains(a) || !Contains(b))
        return 0;
    return pairs_.Get(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
}

bool VisibilityMatrix::Equals(const VisibilityMatrix& other) const {
    return size_ == other.size_ && pairs_ == other.pairs_;
}

bool VisibilityMatrix::SelectRelays(const std::function<bool()>& stopRequested) {
    const auto chosen = ChooseRelays(pairs_.InOrder(), RelaySets::Cheaper, stopRequested);
    if (!chosen)
        return false;
    std::fill(chosen_.begin(), chosen_.end(), 0);
    // Each id indexes chosen_ directly; the ids come from pairs that Set admits only within 0 to n
    // - 1.
    for (const std::uint32_t id : *chosen)
        chosen_[id] = 1;
    chosenCount_ = static_cast<int>(chosen->size());
    return true;
}

bool VisibilityMatrix::IsChosen(int vertex) const {
    return Contains(vertex) && chosen_[static_cast<std::size_t>(vertex)] != 0;
}

void VisibilityMatrix::Dump(std::FILE* file) const {
    std::fprintf(file, "%d;", chosenCount_);
    for (int i = 0; i < size_; ++i) {
        if (chosen_[static_cast<std::size_t>(i)])
            std::fprintf(file, " %d", i);
    }
    std::fprintf(file, "\n");
}
