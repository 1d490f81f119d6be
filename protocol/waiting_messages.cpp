#include "protocol/waiting_messages.h"

#include "protocol/message_footprint.h"
#include "protocol/object_message_state.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;
// Below this the queue never gives memory back, so that steady traffic takes none.
constexpr std::size_t kKeptEntries = 4096;

} // namespace

WaitingMessages::WaitingMessages(int budgetMegabytes)
    : megabytes_(budgetMegabytes), budget_(static_cast<std::size_t>(budgetMegabytes) * kMegabyte) {
}

void WaitingMessages::Add(ObjectMessageState& state, const Message& message) {
    Seat& seat = state.waitSeat_;
    const auto id = static_cast<std::size_t>(state.GetId());
    if (seat.turn == 0) {
        seat.turn = nextTurn_++;
        if (id >= waiters_.size())
            waiters_.resize(id + 1);
        waiters_[id] = &state;
    }
    const std::size_t bytes = MessageFootprint(message);
    seat.bytes += bytes;
    ++seat.messages;
    messageBytes_ += bytes;
    queue_.push_back({seat.turn, static_cast<std::uint32_t>(id), message.GetType()});
}

void WaitingMessages::Trim(ComAnalyzer::FrameCounts& counts) {
    while (GetBytes() > budget_ && front_ < queue_.size()) {
        const Entry oldest = queue_[front_++];
        ObjectMessageState* state = WaiterOf(oldest);
        if (!state) {
            --staleEntries_;
            continue;
        }
        // The lists keep their order, so the oldest entry of a kind is the head of its list.
        Seat& seat = state->waitSeat_;
        const std::size_t bytes = state->DropOldest(oldest.kind);
        seat.bytes -= bytes;
        messageBytes_ -= bytes;
        counts.CountDropped(static_cast<int>(oldest.kind));
        if (!warned_[oldest.id]) {
            warned_[oldest.id] = true;
            std::printf("Warning: Messages for ID=%u dropped: %d MB already wait for objects\n",
                        static_cast<unsigned>(oldest.id), megabytes_);
        }
        if (--seat.messages == 0)
            Unseat(*state);
    }
    Tidy();
}

void WaitingMessages::Release(ObjectMessageState& state) {
    if (state.waitSeat_.turn == 0)
        return;
    messageBytes_ -= state.waitSeat_.bytes;
    staleEntries_ += state.waitSeat_.messages;
    Unseat(state);
    Tidy();
}

void WaitingMessages::ObjectArrived(int id) {
    warned_[static_cast<std::size_t>(id)] = false;
}

std::size_t WaitingMessages::GetBytes() const {
    return messageBytes_ + queue_.capacity() * sizeof(Entry) +
           waiters_.capacity() * sizeof(ObjectMessageState*);
}

ObjectMessageState* WaitingMessages::WaiterOf(const Entry& entry) const {
    ObjectMessageState* state = waiters_[entry.id];
    return state && state->waitSeat_.turn == entry.turn ? state : nullptr;
}

void WaitingMessages::Unseat(ObjectMessageState& state) {
    waiters_[static_cast<std::size_t>(state.GetId())] = nullptr;
    state.waitSeat_ = Seat{};
}

void WaitingMessages::Tidy() {
    const std::size_t waiting = queue_.size() - front_;
    if (staleEntries_ * 2 > waiting) {
        const auto live =
            std::remove_if(queue_.begin() + static_cast<std::ptrdiff_t>(front_), queue_.end(),
                           [this](const Entry& entry) { return !WaiterOf(entry); });
        queue_.erase(live, queue_.end());
        staleEntries_ = 0;
    }
    if (front_ * 2 > queue_.size()) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(front_));
        front_ = 0;
    }
    if (queue_.capacity() > kKeptEntries && queue_.size() * 4 < queue_.capacity())
        queue_.shrink_to_fit();
}
