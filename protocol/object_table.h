#pragma once

#include "protocol/message_codec.h"
#include "protocol/message_processor.h"
#include "protocol/message_sink.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

class DisplayedObject;
class MessageRecorder;
class ObjectMessageState;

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

    // Reads MAX_OBJECT_COUNT and allocates the per-id arrays and the pair matrices. A value
    // outside 0 to 65536, or matrices that cannot be had, end the program with an error line.
    ObjectTable();
    // Deletes the object state of every id; the displayed objects are released by their owner.
    ~ObjectTable() override;

    // Takes one whole frame (type byte on, total length = payload length + 5) from the network
    // thread, a replay or the replay start. Under the lock: writes it to the recording when one
    // runs (whatever its type, before any filter or hold-back), then holds a copy back while a
    // reset is pending and dispatches it otherwise. A frame shorter than its header is dropped
    // unrecorded. The bytes are not used after the call.
    void Enqueue(const std::uint8_t* bytes, std::size_t length) override;
    // Filters, decodes, counts, logs and routes the records of a whole frame. A malformed record
    // ends the frame: the records before it stay routed, counted and logged. The caller holds
    // the lock.
    void Dispatch(const std::uint8_t* bytes, std::size_t length);
    // Dispatches every held copy in order of arrival, then lets frames through again. Applying
    // a reset calls it; the caller holds the lock.
    void DispatchDeferred();

    // Applies the pending table messages and every object state, under the lock. Each program
    // makes its own kind of displayed object and defines this itself.
    void ProcessMessages();
    void Process() override { ProcessMessages(); }

    std::mutex& GetMutex() { return mutex_; }
    bool IsResetPending() const { return resetPending_; }
    // The table messages waiting for the next frame, in order of arrival.
    const NodeListOf<Message>& GetPendingMessages() const { return pending_; }
    int GetDeferredCount() const { return deferred_.Count(); }
    // The state of an id, or null (also for an id outside the table).
    ObjectMessageState* GetState(int id) const;

    // The object of an id, or null when the id is below 0 or above the highest id in use, or
    // has no object.
    DisplayedObject* GetObject(int id) const;
    // The highest id in use + 1.
    int GetUsedIdCount() const { return highestId_ + 1; }
    int GetCapacity() const { return capacity_; }

    // Where the pair of two different ids stands in the matrices: only the entries below the
    // diagonal carry meaning.
    std::size_t PairIndex(int a, int b) const;
    // The N × N matrices: 1 where two objects see each other (all 1 until the first
    // visibility message); frames left of each pair's plain and coloured communication line;
    // the coloured line's canvas colour.
    const std::uint8_t* GetVisibility() const { return visibility_.get(); }
    const std::int32_t* GetConnectionTimers() const { return plainTimers_.get(); }
    const std::int32_t* GetColouredTimers() const { return colouredTimers_.get(); }
    const std::int32_t* GetConnectionColours() const { return colours_.get(); }

private:
    struct FreeDeleter {
        void operator()(void* block) const { std::free(block); }
    };
    template <class T> using Matrix = std::unique_ptr<T[], FreeDeleter>;

    // Decodes the records of a frame one by one; the type has a record decoder.
    void DispatchRecords(std::uint8_t type, Decoder decode, const std::uint8_t* bytes,
                         std::size_t length);
    // Hands a decoded message on by its type; what goes nowhere is deleted here.
    void Route(std::unique_ptr<Message> message);
    void RouteAgentInfo(std::unique_ptr<Message> message);
    void RouteAgentRemoval(std::unique_ptr<Message> message);
    // To the state of the id, made on demand; deleted when the id is outside the table.
    void RouteToState(int id, std::unique_ptr<Message> message);

    std::mutex mutex_;
    // The application's recorder, asked for at the first frame.
    MessageRecorder* recorder_ = nullptr;
    bool recorderKnown_ = false;
    NodeListOf<Message> pending_;
    NodeListOf<QueuedMessage> deferred_;
    int capacity_ = 0;
    int highestId_ = -1;
    std::vector<DisplayedObject*> objects_;
    std::vector<std::unique_ptr<ObjectMessageState>> states_;
    Matrix<std::int32_t> plainTimers_;
    Matrix<std::int32_t> colouredTimers_;
    Matrix<std::int32_t> colours_;
    Matrix<std::uint8_t> visibility_;
    bool resetPending_ = false;
};
