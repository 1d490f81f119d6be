#pragma once

#include "base/config_number.h"
#include "protocol/com_analyzer.h"
#include "protocol/message_codec.h"
#include "protocol/message_pool.h"
#include "protocol/message_processor.h"
#include "protocol/message_sink.h"
#include "protocol/table_mutex.h"
#include "protocol/waiting_messages.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

class ConnectionMessage;
class CreateMessage;
class DisplayedObject;
class KillMessage;
class MessageRecorder;
class ObjectMessageState;
class ProgramSteps;
class VisibilityMatrix;
class VisibilityMessage;

// The copy of a whole frame (header included) that arrived while a reset was pending.
class QueuedMessage : public ListNode {
public:
    QueuedMessage(const std::uint8_t* bytes, std::size_t length) : bytes_(bytes, bytes + length) {}

    const std::uint8_t* GetData() const { return bytes_.data(); }
    std::size_t GetLength() const { return bytes_.size(); }

private:
    std::vector<std::uint8_t> bytes_;
};

// The world state and the one entry point of every received message: per object id the
// displayed object and its pending messages, the connection and visibility matrices, the table
// messages that wait for the next frame, and the one lock that guards all of it between the
// network thread and the main thread.
class ObjectTable : public MessageProcessor, public MessageCodec, public MessageSink {
public:
    // Ids are 16 bits, so no record can name an id at or above this.
    static constexpr int kMaxCapacity = 65536;

    // Reads MAX_OBJECT_COUNT and allocates the per-id arrays and the pair matrices. A value that
    // is not a whole number (ReadWholeNumber) or lies outside 0 to 65536, or matrices that cannot
    // be had, end the program with an error line. What waits for ids without an object
    // (messages, and agent records without a host) takes at most the budget in all.
    explicit ObjectTable(int waitingBudgetMegabytes = WaitingMessages::kBudgetMegabytes);
    // Deletes the object state of every id; the displayed objects are released by their owner.
    ~ObjectTable() override;

    // Takes one whole frame (type byte on, total length = payload length + 5) from the network
    // thread, a replay or the replay start. Under the lock: writes it to the recording when one
    // runs (whatever its type, before any filter or hold-back), then holds a copy back while a
    // reset is pending and dispatches it otherwise. A frame shorter than its header is dropped
    // unrecorded. The bytes are not used after the call.
    void Enqueue(const std::uint8_t* bytes, std::size_t length) override;
    // Filters, decodes, counts, logs and routes the records of a whole frame. A malformed record
    // ends the frame: the records before it stay routed, counted and logged. The frame's counts
    // reach the analyser together at its end. The messages come from the table's pool and go
    // back to it. The caller holds the lock.
    void Dispatch(const std::uint8_t* bytes, std::size_t length);
    // Dispatches every held copy in order of arrival, then lets frames through again. Applying
    // a reset calls it; the caller holds the lock.
    void DispatchDeferred();

    // Applies the pending table messages and every object state, under the lock. Each program
    // makes its own kind of displayed object and defines this itself, calling ProcessWith.
    void ProcessMessages();
    void Process() override { ProcessMessages(); }
    // The per-frame processing that both programs share, with the program's own steps (null: no
    // objects are made and no batch window opens at a map point). Under the lock, on the main
    // thread: the pending table messages in order of arrival, those that a reset lets in handled
    // in the same walk, then deleted; then the state of every id up to the highest in use
    // applies its messages (ObjectMessageState::Apply). Nothing here takes the lock twice.
    void ProcessWith(ProgramSteps* steps);

    TableMutex& GetMutex() { return mutex_; }
    bool IsResetPending() const { return resetPending_; }
    // The table messages waiting for the next frame, in order of arrival.
    const MessageListOf<Message>& GetPendingMessages() const { return pending_; }
    // Messages of the table's pool that are held somewhere (pending, in a state, being routed).
    int GetMessagesInUse() const { return pool_.GetOutstanding(); }
    int GetDeferredCount() const { return deferred_.Count(); }
    // The state of an id, or null (also for an id outside the table).
    ObjectMessageState* GetState(int id) const;
    // Everything that waits for an object: the messages of the states of ids without one, and
    // the agent records without a host that the table made.
    const WaitingMessages& GetWaitingMessages() const { return waiting_; }

    // The object of an id, or null when the id is below 0 or above the highest id in use, or
    // has no object.
    DisplayedObject* GetObject(int id) const {
        return id >= 0 && id <= highestId_ ? objects_[static_cast<std::size_t>(id)] : nullptr;
    }
    // Forgets that very object: the entry of its id, when it holds this object, is cleared and
    // the id's state binds no object. Nothing for an object that no entry holds. The caller holds
    // the lock.
    void DropObject(const DisplayedObject* object);
    // The highest id in use + 1.
    int GetUsedIdCount() const { return highestId_ + 1; }
    int GetCapacity() const { return capacity_; }

    // Where the pair of two different ids stands in the matrices: only the entries below the
    // diagonal carry meaning.
    std::size_t PairIndex(int a, int b) const {
        const auto high = static_cast<std::size_t>(a > b ? a : b);
        const auto low = static_cast<std::size_t>(a > b ? b : a);
        return high * static_cast<std::size_t>(capacity_) + low;
    }
    // The N × N matrices: 1 where two objects see each other (all 1 until the first
    // visibility message); frames left of each pair's plain and coloured communication line;
    // the coloured line's canvas colour.
    const std::uint8_t* GetVisibility() const { return visibility_.get(); }
    const std::int32_t* GetConnectionTimers() const { return plainTimers_.get(); }
    const std::int32_t* GetColouredTimers() const { return colouredTimers_.get(); }
    const std::int32_t* GetConnectionColours() const { return colours_.get(); }

    // Steps of both programs' processing of the table messages; the caller holds the lock.
    //
    // Clears the world: every line, colour and visibility as at construction (all pairs
    // visible), every object released, no id in use, every object state dropped with its
    // messages, also those of ids above the highest in use, so that no message of the old world
    // reaches an object of the new one; then the held frames are dispatched in order of arrival
    // (their table messages join the pending ones) and the application rebuilds its menus. A
    // reset that was itself held, and comes in the same processing as the reset before it, drops
    // only the states of the ids up to the highest in use: the states above that the held frames
    // made stay. The relay graph and the batch windows at map points stay.
    void ApplyReset();
    // For an id at or above the capacity: the line "Object ID is too big!" and nothing else.
    // Otherwise the id is in use from now on (whatever the type), and when the program's steps
    // make an object it takes the id: an old object there is released after the new one is made,
    // with its state, lines and visibility; the id's state, or a new one, binds the new object
    // (which hides it until its first position).
    void ApplyCreate(const CreateMessage& message, ProgramSteps* steps);
    // Nothing for an id above the highest in use. Otherwise the id's object is released (the
    // agent records it leaves without a host wait within the budget), its state dropped with its
    // messages and its lines and visibility cleared; when it was the highest id, the highest in
    // use becomes the largest id below it with an object (or none).
    void ApplyKill(const KillMessage& message);
    // Lights the communication line of two ids that both have an object, for the current frame
    // rate × CONNECTION_TIMEOUT frames (read at the first such message, then kept; held in 0 to
    // INT_MAX): the plain line for colour code 2 or a code outside 1 to 10, else the coloured line
    // in the code's palette colour. Restarts the pair's timer from full; its other timer stays.
    void ApplyConnection(const ConnectionMessage& message);
    // Replaces the visibility bytes and the relay graph by the pairs of the message, read two ids
    // at a time (a last id without partner is ignored): a byte for every pair of two ids below N;
    // the graph has the highest id in use + 1 vertices and ignores pairs outside them. Chooses the
    // relays when the application shows them. Costs the pairs of this message and of the last
    // one, never N × N, but for the first message after the construction or a reset, which clears
    // every byte. Memory for the graph, its pairs or the choice that cannot be had throws
    // std::bad_alloc to the program's handler, which ends it with "Not enough memory!".
    void ApplyVisibility(const VisibilityMessage& message);

    // The lines and relays as the application drives them from its frame (and the reset clears
    // the lines): main thread only, no lock taken.
    //
    // One frame of decay: each timer above 0 of a pair of two different ids up to the highest id
    // in use loses 1. Touches no timer above the highest id, and no diagonal entry. Walks the list
    // of lines once and drops the pairs stopped since the last decay. The pairs lit since then
    // are sorted into the list, or, when they are many for the rows of the ids lit (at least
    // 1/64 of the entries of those rows up to the diagonal), the list is read anew off those rows
    // of the timers: its cost follows the lines lit, never the ids.
    void DecayConnections();
    // Every plain and coloured timer to 0; the colours stay. Walks the list of lines once, or the
    // rows it is to be read off.
    void ClearConnections();
    // Calls visit(high, low, index) for every pair of two ids that both have an object and see
    // each other, with the objects of the higher id and of the lower and the pair's index in the
    // matrices, in the order of the higher id and then of the lower, both ascending, and for no
    // other pair: until the first visibility message (and after a reset) the pairs of the objects
    // whose pairs no CREATE or KILL has cleared since, afterwards only the pairs that the last
    // message named. A template, so that visit is called inline.
    template <class Visit> void ForEachVisiblePair(Visit&& visit) const;
    // The same, among the pairs whose plain or coloured communication line runs. Walks the list
    // of lines once, so the cost follows the lines lit; with pairs lit since the last decay (a
    // frame without one) it walks a sorted copy, made as the decay would sort them in.
    template <class Visit> void ForEachVisibleLitPair(Visit&& visit) const;
    // How many pairs the list of lines holds: every pair whose plain or coloured timer is above 0
    // (the diagonal and the ids above the highest in use too) once, and the pairs whose timers a
    // KILL, a CREATE over an object or a restart with no whole frame stopped since the last decay.
    std::size_t GetListedLineCount() const;
    // Chooses the relays of the relay graph and gives every object of an id inside the graph its
    // relay flag; objects of ids outside the graph keep theirs. Nothing before the first
    // visibility message. A choice that the program's end stops (WorldServices::IsQuitting)
    // marks nothing: every object keeps its flag. Memory for the choice that cannot be had
    // throws std::bad_alloc, as above.
    void ComputeRelays();
    // The graph of the last visibility message (kept through a reset), or null before the first.
    const VisibilityMatrix* GetRelayGraph() const { return relayGraph_.get(); }

private:
    struct FreeDeleter {
        void operator()(void* block) const { std::free(block); }
    };
    template <class T> using Matrix = std::unique_ptr<T[], FreeDeleter>;
    // A pair of ids, the higher first, so that pairs sort in the order of the lines drawn.
    struct IdPair {
        std::uint16_t high;
        std::uint16_t low;
        auto operator<=>(const IdPair&) const = default;
    };

    // Decodes the records of a frame of T one by one into messages of the pool.
    template <class T>
    void DispatchRecords(const std::uint8_t* bytes, std::size_t length,
                         ComAnalyzer::FrameCounts& counts);
    // The same for a kind of fixed-size records, each read over the message pending for its
    // object in place of a new one.
    template <class T>
    void DispatchFixedRecords(const std::uint8_t* bytes, std::size_t length,
                              ComAnalyzer::FrameCounts& counts);
    // Hands a decoded message on by its type; what goes nowhere goes back here.
    void Route(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    void RouteAgentInfo(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    void RouteAgentRemoval(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    // To the state of the id, made on demand; given back when the id is outside the table.
    void RouteToState(int id, PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    // The state of the id, made on demand; null for an id outside the table.
    ObjectMessageState* StateFor(int id);
    // The id's object out of its entry and released; nothing when the entry is empty.
    void ReleaseObjectOf(int id);
    // Every entry of the id's row and column to 0 in the four matrices; the pairs whose lines it
    // stops stay listed for the next decay to drop. Costs the row and the column, however many
    // lines run.
    void ClearPairsOf(int id);
    // Whether the listed entry's timers were stopped since the last decay; marks it so, or takes
    // the mark off.
    bool IsStopped(std::size_t index) const {
        return (stopped_[index / kMarkBits] >> (index % kMarkBits)) & 1u;
    }
    void MarkStopped(std::size_t index) {
        if (!IsStopped(index)) {
            stopped_[index / kMarkBits] |= std::uint64_t{1} << (index % kMarkBits);
            ++stoppedPairs_;
        }
    }
    void UnmarkStopped(std::size_t index) {
        stopped_[index / kMarkBits] &= ~(std::uint64_t{1} << (index % kMarkBits));
        --stoppedPairs_;
    }
    // Whether the entry is in the list of lines: its line runs, or was stopped since the decay.
    bool IsListed(std::size_t index) const {
        return IsRunning(index) || (stoppedPairs_ > 0 && IsStopped(index));
    }
    // Whether the lines lit since the last decay are so many for that many rows that reading the
    // whole list off the rows' timers and marks costs less than sorting them in.
    bool LitPaysForRows(int rows) const;
    // Calls take(index, pair) for every listed entry, read off the timers and the marks of the
    // rows below timerRows_, in order.
    template <class Take> void ForEachListedEntry(Take&& take) const;
    // At least as many as the list of lines holds: what it keeps, or, while it is to be read off
    // the timers, that and every line lit since the decay, at most every entry of the rows lit.
    std::size_t ListedAtMost() const;
    // The list of lines in order: read off the timers, or the added pairs sorted and merged in.
    std::vector<IdPair> SortedListedPairs() const;
    // Whether a plain or coloured timer of the entry is above 0.
    bool IsRunning(std::size_t index) const {
        return plainTimers_[index] > 0 || colouredTimers_[index] > 0;
    }

    TableMutex mutex_;
    // The application's recorder, asked for at the first frame.
    MessageRecorder* recorder_ = nullptr;
    bool recorderKnown_ = false;
    // Before everything that holds its messages, so that it goes after them; so is the budget of
    // the states' waiting messages.
    MessagePool pool_;
    WaitingMessages waiting_;
    MessageListOf<Message> pending_;
    NodeListOf<QueuedMessage> deferred_;
    int capacity_ = 0;
    int highestId_ = -1;
    std::vector<DisplayedObject*> objects_;
    std::vector<std::unique_ptr<ObjectMessageState>> states_;
    Matrix<std::int32_t> plainTimers_;
    Matrix<std::int32_t> colouredTimers_;
    Matrix<std::int32_t> colours_;
    Matrix<std::uint8_t> visibility_;
    // Every entry whose plain or coloured timer is above 0 (the diagonal too), once, and the
    // entries stopped since the last decay, which drops them: every walk of the list checks the
    // timers. The first sortedPairs_ ascend; the rest were added since the last decay, in the order
    // lit. The decay and the clearing of the timers touch these alone. Once the lines lit since
    // the last decay (litSinceDecay_) pay for reading the list off the rows lit, no more are
    // added: the next walk reads it there (relisting_), and from then on every line lit counts,
    // new or not.
    std::vector<IdPair> runningPairs_;
    std::size_t sortedPairs_ = 0;
    std::size_t litSinceDecay_ = 0;
    bool relisting_ = false;
    // A bit per entry, set for the entries of that list that were stopped since the last decay
    // (one lit again while the list is to be read off the timers keeps it), so that one lit again
    // before the decay dropped it is listed once; and how many are set, so that a line lit while
    // none is looks at no mark: the timers alone tell whether it is listed.
    static constexpr std::size_t kMarkBits = 64;
    Matrix<std::uint64_t> stopped_;
    std::size_t stoppedPairs_ = 0;
    // Rows below which a timer may stand above 0, and every listed pair lies, so that clearing an
    // id's pairs and reading the list off the timers read only those rows.
    int timerRows_ = 0;
    // Whether every pair sees each other, as at construction and after a reset, but the pairs of
    // the ids cleared since (a KILL, a CREATE over an object), whose own diagonal byte went with
    // them. Otherwise the list holds the pairs that the last visibility message set, below the
    // diagonal, once each, ascending; a pair cleared since stays listed with its byte 0.
    bool seenEverywhere_ = true;
    std::vector<IdPair> listedPairs_;
    // The ids that the last visibility message paired with themselves, once each: their own
    // bytes are set too, and cleared with the pairs by the next message.
    std::vector<std::uint16_t> listedSameIds_;
    // Rows of the colour matrix below which a colour may stand, so that clearing it touches only
    // what was written: at N = 65,536 the matrices span 48 GiB of untouched zero pages.
    int colourRows_ = 0;
    // A reset has let held frames in during this processing, which may have made states above
    // the highest id in use.
    bool heldFramesIn_ = false;
    ConfigNumber connectionTimeout_{"CONNECTION_TIMEOUT"};
    std::unique_ptr<VisibilityMatrix> relayGraph_;
    bool resetPending_ = false;
};

// The walks over the pairs, here so that the visitor is called inline.

template <class Visit> void ObjectTable::ForEachVisiblePair(Visit&& visit) const {
    if (!seenEverywhere_) {
        // The list is in the order of the higher id: past the highest in use no pair has objects.
        for (const IdPair pair : listedPairs_) {
            if (pair.high > highestId_)
                break;
            DisplayedObject* high = objects_[pair.high];
            DisplayedObject* low = objects_[pair.low];
            const std::size_t index = PairIndex(pair.high, pair.low);
            if (high && low && visibility_[index])
                visit(*high, *low, index);
        }
        return;
    }
    // Every pair of objects sees each other but those of an id whose pairs were cleared, its
    // diagonal byte with them.
    std::vector<int> seeing;
    for (int id = 0; id <= highestId_; ++id) {
        if (objects_[id] && visibility_[PairIndex(id, id)])
            seeing.push_back(id);
    }
    for (std::size_t a = 0; a < seeing.size(); ++a) {
        DisplayedObject& high = *objects_[seeing[a]];
        const std::size_t row = PairIndex(seeing[a], 0);
        for (std::size_t b = 0; b < a; ++b) {
            const std::size_t index = row + static_cast<std::size_t>(seeing[b]);
            if (visibility_[index])
                visit(high, *objects_[seeing[b]], index);
        }
    }
}

template <class Visit> void ObjectTable::ForEachVisibleLitPair(Visit&& visit) const {
    const auto visitLit = [&](IdPair pair) {
        DisplayedObject* high = objects_[pair.high];
        DisplayedObject* low = objects_[pair.low];
        if (pair.low == pair.high || !high || !low)
            return;
        const std::size_t index = PairIndex(pair.high, pair.low);
        if (IsRunning(index) && visibility_[index])
            visit(*high, *low, index);
    };
    if (!relisting_ && sortedPairs_ == runningPairs_.size()) {
        for (const IdPair pair : runningPairs_)
            visitLit(pair);
        return;
    }
    // Lines lit since the last decay (a frame without one): the walk goes over a sorted copy.
    for (const IdPair pair : SortedListedPairs())
        visitLit(pair);
}
