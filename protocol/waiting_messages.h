#pragma once

#include "protocol/com_analyzer.h"
#include "protocol/message.h"
#include "protocol/waiting_place.h"

#include <bitset>
#include <cstddef>

// Everything that waits for an object, over every id of one object table: each message that the
// states of ids without an object keep, of every kind, and each agent record without a host. A
// peer can send such messages and names for ids that never get an object, so together they may
// hold at most a fixed budget of memory; beyond it the oldest of them go, whichever id they wait
// for. The first drop of an id prints one warning line; the next one only after the id has had
// its object.
//
// Whoever keeps a thing that waits files it here with its place and its size, and says when it
// stops waiting (or deletes it, which takes its place out); the table's lock guards all of it.
// The line is made of the places of the things, so it takes nothing from the heap beyond them.
class WaitingMessages {
public:
    // Ordinary traffic waits here too: what comes with an object's CREATE waits until the next
    // frame binds it, and so do the records of the agents it announces. The stand-in's largest
    // world (525 objects with their agents and charts) has at most 570 KB waiting at once, some
    // 1,080 bytes an object (a message counts its place in the line too), so 32 MB holds the
    // start of a world of 30,000 objects that all come before one frame. It is also the most that
    // ids which never get an object keep: on each stream of bench/waiting_memory a viewer has grown
    // by at most 33 MB once the peer has gone (while a frame comes in, the receive buffer holds it
    // as well).
    static constexpr int kBudgetMegabytes = 32;

    explicit WaitingMessages(int budgetMegabytes = kBudgetMegabytes);
    WaitingMessages(const WaitingMessages&) = delete;
    WaitingMessages& operator=(const WaitingMessages&) = delete;
    // Whatever still waits leaves the line, so that its place outlives the line harmlessly.
    ~WaitingMessages();

    // The thing at the place, which the holder keeps for the id and which takes that many bytes
    // of the heap, waits from now on, after all that waits already; a place that waits already
    // goes to the end with its new size. A drop counts for the kind.
    void Add(WaitingPlace& place, WaitingHolder& holder, int id, MessageType kind,
             std::size_t bytes);
    // Drops the oldest that waits, of every holder, while all that waits and the room asked for
    // take more than the budget: each leaves the line, its holder gives it up and it counts as
    // dropped for its kind; the first of an id since the id last got its object prints
    // "Warning: Messages for ID=<id> dropped: <budget> MB already wait for objects".
    void Trim(ComAnalyzer::FrameCounts& counts, std::size_t room = 0);
    // The id has its object: a later drop of what waits for it is told again.
    void ObjectArrived(int id);

    // What all that waits takes now, as its holders counted it.
    std::size_t GetBytes() const { return bytes_; }
    // How many things wait now.
    std::size_t GetCount() const { return count_; }
    std::size_t GetBudget() const { return budget_; }

private:
    friend class WaitingPlace;

    // Takes the place out of the line, which it is in.
    void Unlink(WaitingPlace& place);

    const int megabytes_;
    const std::size_t budget_;
    // The line's two ends meet here: its next is the oldest, its previous the newest.
    WaitingPlace ends_;
    std::size_t bytes_ = 0;
    std::size_t count_ = 0;
    // Ids are 16 bits.
    std::bitset<65536> warned_;
};
