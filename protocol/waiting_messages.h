#pragma once

#include "protocol/com_analyzer.h"
#include "protocol/message.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

class ObjectMessageState;

// The messages of the list kinds (SPECIAL, AGENT_INFO, REMOVE_AGENT, SETCHART, REMOVECHART) that
// wait in the states of ids without an object, over every id of one object table. A peer can send
// such messages for ids that never get an object, so together they may hold at most a fixed
// budget of memory; beyond it the oldest of them go, whichever id they wait for. The first drop of
// an id prints one warning line; the next one only after the id has had its object. (A slot kind
// keeps one message per id and needs no budget.)
//
// The states report what they file and when they stop waiting; the table's lock guards both. Once
// it has seen the ids and the number of messages of steady traffic, it takes nothing more from the
// heap.
class WaitingMessages {
public:
    // Ordinary traffic waits here too: what comes with an object's CREATE waits until the next
    // frame binds it. The stand-in's largest world (525 objects with their agents and charts)
    // has at most 160 KB waiting at once, some 300 bytes an object, so 32 MB holds the start of a
    // world that fills all 65,536 ids. It is also the most that ids which never get an object can
    // cost: with the receive buffer and the heap's slack, a viewer grows by about 40 MB on them,
    // whatever the peer sends.
    static constexpr int kBudgetMegabytes = 32;

    // What a state holds for the budget; only the budget reads and writes it.
    struct Seat {
        std::uint64_t turn = 0; // the turn under which its messages wait; 0 while none waits
        std::size_t bytes = 0;
        std::size_t messages = 0;
    };

    explicit WaitingMessages(int budgetMegabytes = kBudgetMegabytes);
    WaitingMessages(const WaitingMessages&) = delete;
    WaitingMessages& operator=(const WaitingMessages&) = delete;

    // The message, just filed in one of the lists of the state, which has no object, waits from
    // now on, after every message that waits already.
    void Add(ObjectMessageState& state, const Message& message);
    // Drops the oldest waiting messages, over every state, while all that waits takes more than
    // the budget. Each one counts as dropped for its type; the first of an id since the id last
    // got its object prints "Warning: Messages for ID=<id> dropped: <budget> MB already wait for
    // objects".
    void Trim(ComAnalyzer::FrameCounts& counts);
    // The messages of the state wait no longer: it has its object, they were taken, or it goes.
    void Release(ObjectMessageState& state);
    // The id has its object: a later drop of its messages is told again.
    void ObjectArrived(int id);

    // What all that waits takes now: the messages and the bookkeeping of their order.
    std::size_t GetBytes() const;
    std::size_t GetBudget() const { return budget_; }

private:
    // One waiting message, in order of arrival.
    struct Entry {
        std::uint64_t turn;
        std::uint32_t id;
        MessageType kind;
    };

    // The state that the entry's message waits in, or null when that state has stopped waiting
    // since (the entry is stale).
    ObjectMessageState* WaiterOf(const Entry& entry) const;
    // The state stops waiting; its entries left in the queue are stale from now on.
    void Unseat(ObjectMessageState& state);
    // Takes the entries before the front out, and the stale ones when they are the most, so that
    // each entry is moved a bounded number of times.
    void Tidy();

    const int megabytes_;
    const std::size_t budget_;
    // Every waiting message in order of arrival from front_ on, with stale entries among them.
    std::vector<Entry> queue_;
    std::size_t front_ = 0;
    std::size_t staleEntries_ = 0;
    // By id, the state whose messages wait, or null. A state's turn outlives neither its waiting
    // nor the state, so a stale entry never reaches a state that waits later under the same id.
    std::vector<ObjectMessageState*> waiters_;
    std::uint64_t nextTurn_ = 1;
    std::size_t messageBytes_ = 0;
    // Ids are 16 bits.
    std::bitset<65536> warned_;
};
