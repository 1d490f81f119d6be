/*
 * Keeps a circular, doubly linked line of waiting places in arrival order, with the sentinel ends_
 * between the newest and the oldest, and sums their byte sizes against a fixed budget. Add appends
 * a place after taking it out of any line it was in. Trim drops from the front until the total
 * plus the requested room fits, and hands each dropped place to its holder. Unlink is the one step
 * that detaches a place and lowers the totals; it is reached from Trim, the destructor and
 * WaitingPlace::Leave.
 */
#include "protocol/waiting_messages.h"

#include <cstdio>

namespace {

// 2^20 bytes, so the default 32 gives a budget of 33,554,432 bytes.
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

} // namespace

void WaitingPlace::Leave() {
    if (line_)
        line_->Unlink(*this);
}

MessagePlace& Message::GetPlace() {
    // Made at the first request; later calls return the same place until Leave deletes it.
    if (!place_)
        place_ = new MessagePlace(*this);
    return *place_;
}

void Message::Leave() {
    // The place's destructor leaves the line first, so deleting it is enough.
    delete place_;
    place_ = nullptr;
}

WaitingMessages::WaitingMessages(int budgetMegabytes)
    : megabytes_(budgetMegabytes), budget_(static_cast<std::size_t>(budgetMegabytes) * kMegabyte) {
    // An empty line is the sentinel linked to itself, so Add and Unlink never meet a null
    // neighbour.
    ends_.previous_ = ends_.next_ = &ends_;
}

WaitingMessages::~WaitingMessages() {
    while (ends_.next_ != &ends_)
        Unlink(*ends_.next_);
}

void WaitingMessages::Add(WaitingPlace& place, WaitingHolder& holder, int id, MessageType kind,
                          std::size_t bytes) {
    // Without this, a place that already waits would be linked twice and its old size counted
    // again.
    place.Leave();
    place.line_ = this;
    place.holder_ = &holder;
    place.bytes_ = bytes;
    place.id_ = static_cast<std::uint16_t>(id);
    place.kind_ = kind;
    place.previous_ = ends_.previous_;
    place.next_ = &ends_;
    ends_.previous_->next_ = &place;
    ends_.previous_ = &place;
    bytes_ += bytes;
    ++count_;
}

void WaitingMessages::Trim(ComAnalyzer::FrameCounts& counts, std::size_t room) {
    // With the total at 33,554,000 and room 1,000, the sum 33,555,000 exceeds 33,554,432, so the
    // oldest goes; an empty line stops the loop even if room alone is too big.
    while (bytes_ + room > budget_ && ends_.next_ != &ends_) {
        WaitingPlace& oldest = *ends_.next_;
        // Read before GiveUp, which deletes the thing and may delete the place with it.
        const std::uint16_t id = oldest.id_;
        const MessageType kind = oldest.kind_;
        WaitingHolder& holder = *oldest.holder_;
        Unlink(oldest);
        holder.GiveUp(oldest);
        counts.CountDropped(static_cast<int>(kind));
        if (!warned_[id]) {
            warned_[id] = true;
            std::printf("Warning: Messages for ID=%u dropped: %d MB already wait for objects\n",
                        static_cast<unsigned>(id), megabytes_);
        }
    }
}

void WaitingMessages::ObjectArrived(int id) {
    warned_[static_cast<std::size_t>(id)] = false;
}

void WaitingMessages::Unlink(WaitingPlace& place) {
    place.previous_->next_ = place.next_;
    place.next_->previous_ = place.previous_;
    // Clearing line_ makes a later Leave or destructor do nothing.
    place.previous_ = place.next_ = nullptr;
    place.line_ = nullptr;
    bytes_ -= place.bytes_;
    --count_;
}
