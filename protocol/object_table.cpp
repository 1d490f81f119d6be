/*
 * Decodes incoming frames and routes their records. Global messages go to pending_: reset,
 * visibility, create, kill, connection, and batch info of type 2. Per-object records go to the
 * ObjectMessageState of their id, which is made on demand. Enqueue runs under the mutex, records
 * the raw frame when recording, and, while a reset is pending, holds frames in deferred_ until
 * DispatchDeferred replays them in order. Records of a fixed size are read straight into the slot
 * they will occupy; others are built from the pool and filed through Route. Each dispatch collects
 * per-type counts and adds them to the analyser once at its end.
 */
#include "protocol/object_table.h"

#include "base/config_whole_number.h"
#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/print_error.h"
#include "protocol/agent_messages.h"
#include "protocol/com_analyzer.h"
#include "protocol/displayed_object.h"
#include "protocol/hosted_agent.h"
#include "protocol/list_messages.h"
#include "protocol/log_line.h"
#include "protocol/message_header.h"
#include "protocol/message_recorder.h"
#include "protocol/object_message_state.h"
#include "protocol/object_messages.h"
#include "protocol/record_fields.h"
#include "protocol/text_messages.h"
#include "protocol/visibility_matrix.h"
#include "protocol/world_services.h"

#include <cstring>
#include <new>

namespace {

template <class T> const T& As(const Message& message) {
    return static_cast<const T&>(message);
}

} // namespace

// A capacity of 0 passes the check and leaves every matrix unallocated; every id then falls
// outside the table, so StateFor and GetState return null.
ObjectTable::ObjectTable(int waitingBudgetMegabytes) : waiting_(waitingBudgetMegabytes) {
    const long capacity = ReadWholeNumber("MAX_OBJECT_COUNT");
    if (capacity < 0 || capacity > kMaxCapacity) {
        PrintError("Config parameter \"MAX_OBJECT_COUNT\" out of range!");
        ExitFatally();
    }
    capacity_ = static_cast<int>(capacity);

    // calloc hands out untouched zero pages, so a large table costs memory only where it is
    // used. Every index is computed in size_t: N × N does not fit in 32 bits at the top of the
    // range.
    const std::size_t n = static_cast<std::size_t>(capacity_);
    // Example: a capacity of 1,000 gives 1,000,000 pairs, so each byte-sized matrix takes about a
    // megabyte of address space.
    const std::size_t pairs = n * n;
    const auto zeroed = [](auto& matrix, std::size_t entries) {
        using T = std::remove_reference_t<decltype(matrix[0])>;
        // A count whose byte size would overflow size_t leaves the matrix null, which reports
        // failure just as calloc returning null does.
        if (entries > 0 && entries <= SIZE_MAX / sizeof(T))
            matrix.reset(static_cast<T*>(std::calloc(entries, sizeof(T))));
        return entries == 0 || matrix != nullptr;
    };
    bool allocated = zeroed(plainTimers_, pairs) && zeroed(colouredTimers_, pairs) &&
                     zeroed(colours_, pairs) && zeroed(visibility_, pairs) &&
                     zeroed(stopped_, (pairs + kMarkBits - 1) / kMarkBits);
    if (allocated) {
        try {
            // The per-id arrays are allocated through vectors, which throw on failure; the catch
            // sends that failure to the same fatal report as a failed calloc.
            objects_.assign(n, nullptr);
            states_.resize(n);
        } catch (const std::bad_alloc&) {
            allocated = false;
        }
    }
    if (!allocated) {
        PrintError("Cannot allocate object table (MAX_OBJECT_COUNT=%d)!", capacity_);
        ExitFatally();
    }
    // Until the first visibility message every pair counts as visible.
    if (pairs > 0)
        std::memset(visibility_.get(), 1, pairs);
}

// The states of all N ids go with the states array, also those made on demand above the highest
// id in use; the held copies and then the pending messages go with their lists.
ObjectTable::~ObjectTable() = default;

void ObjectTable::Enqueue(const std::uint8_t* bytes, std::size_t length) {
    // Frames shorter than the header are dropped before the lock is taken, and are not recorded.
    if (length < MessageHeader::kSize)
        return;
    std::lock_guard lock(mutex_);
    // The recorder is looked up only on the first frame, and a null result is kept too, so g_world
    // is consulted at most once.
    if (!recorderKnown_) {
        recorder_ = g_world ? g_world->GetRecorder() : nullptr;
        recorderKnown_ = true;
    }
    // Recording comes before the reset check, so a deferred frame is recorded once on arrival; its
    // later replay goes through Dispatch and is not recorded again.
    if (recorder_ && recorder_->IsRecording())
        recorder_->WriteRecord(bytes, length);
    // While a reset waits, each frame is copied into a QueuedMessage and held in arrival order.
    if (resetPending_)
        deferred_.Add(new QueuedMessage(bytes, length));
    else
        Dispatch(bytes, length);
}

void ObjectTable::Dispatch(const std::uint8_t* bytes, std::size_t length) {
    // Checked again because DispatchDeferred calls this directly, without going through Enqueue.
    if (length < MessageHeader::kSize)
        return;
    const std::uint8_t type = bytes[0];
    // A type the analyser has disabled is dropped whole: it is not counted, logged or routed.
    if (!g_comAnalyzer.IsEnabled(type))
        return;
    const std::uint8_t* payload = bytes + MessageHeader::kSize;
    const std::size_t payloadLength = length - MessageHeader::kSize;

    ComAnalyzer::FrameCounts counts;
    switch (static_cast<MessageType>(type)) {
    case MessageType::RESET: {
        // The payload is not looked at: a frame yields exactly one reset.
        DecodeResult reset = DecodeReset(payload, payloadLength);
        // From here on Enqueue holds frames back until DispatchDeferred runs. The counters are
        // cleared before this reset is counted, so the reset is the first count of the new period.
        resetPending_ = true;
        g_comAnalyzer.ResetCounters();
        g_comAnalyzer.CountReceived(type);
        WriteLogLine(g_logFile, *reset.message);
        pending_.Add(reset.message.release());
        return;
    }
    case MessageType::VISIBILITY: {
        DecodeResult visibility = DecodeVisibility(payload, payloadLength);
        // A visibility payload that yields no message is neither counted nor logged.
        if (!visibility.message)
            return;
        g_comAnalyzer.CountReceived(type);
        WriteLogLine(g_logFile, *visibility.message);
        pending_.Add(visibility.message.release());
        return;
    }
    case MessageType::CREATE:
        DispatchRecords<CreateMessage>(bytes, length, counts);
        break;
    case MessageType::KILL:
        DispatchRecords<KillMessage>(bytes, length, counts);
        break;
    case MessageType::SETPOS_2D:
        DispatchRecords<SetPos2DMessage>(bytes, length, counts);
        break;
    case MessageType::SETPOS_3D:
        DispatchRecords<SetPos3DMessage>(bytes, length, counts);
        break;
    case MessageType::SETINFO:
        DispatchRecords<SetInfoMessage>(bytes, length, counts);
        break;
    case MessageType::CONNECTION:
        DispatchRecords<ConnectionMessage>(bytes, length, counts);
        break;
    case MessageType::SPECIAL:
        DispatchRecords<SpecialMessage>(bytes, length, counts);
        break;
    case MessageType::AGENT_INFO:
        DispatchRecords<AgentInfoMessage>(bytes, length, counts);
        break;
    case MessageType::REMOVE_AGENT:
        DispatchRecords<RemoveAgentMessage>(bytes, length, counts);
        break;
    case MessageType::SETINFO_FRAME:
        DispatchRecords<SetInfoFrameMessage>(bytes, length, counts);
        break;
    case MessageType::ACTION:
        DispatchRecords<ActionMessage>(bytes, length, counts);
        break;
    case MessageType::SETRADIUS:
        DispatchRecords<SetRadiusMessage>(bytes, length, counts);
        break;
    case MessageType::SETCHART:
        DispatchRecords<SetChartMessage>(bytes, length, counts);
        break;
    case MessageType::REMOVECHART:
        DispatchRecords<RemoveChartMessage>(bytes, length, counts);
        break;
    case MessageType::SETPOS_3D_EXT:
        DispatchRecords<SetPos3DExtMessage>(bytes, length, counts);
        break;
    case MessageType::RELATION_INFO_UPDATE:
        DispatchRecords<RelationInfoUpdateMessage>(bytes, length, counts);
        break;
    case MessageType::SET_BATCH_INFO:
        DispatchRecords<SetBatchInfoMessage>(bytes, length, counts);
        break;
    case MessageType::SHOW_REQUEST_IDS:
        DispatchRecords<ShowRequestIdsMessage>(bytes, length, counts);
        break;
    default:
        // An unknown type is only logged, and its counts are never added.
        WriteLogLine(g_logFile, FormatUnknownTypeLine(type));
        return;
    }
    // Counts from every record of the frame reach the analyser together, in one call.
    g_comAnalyzer.Add(counts);
}

template <class T>
void ObjectTable::DispatchRecords(const std::uint8_t* bytes, std::size_t length,
                                  ComAnalyzer::FrameCounts& counts) {
    // Types with a positive fixed record size take the in-place path; every other type is decoded
    // one record at a time from the pool.
    if constexpr (kFixedRecordSize < T >> 0) {
        DispatchFixedRecords<T>(bytes, length, counts);
        return;
    }
    for (std::size_t offset = MessageHeader::kSize; offset < length;) {
        PooledMessage<T> message = pool_.Make<T>();
        RecordReader reader(bytes + offset, length - offset);
        const bool made = ReadFields(reader, *message);
        // A malformed record leaves no trusted place where the next one would start.
        if (reader.Malformed() || reader.Offset() == 0)
            return;
        // A zero offset has already returned, so each pass moves forward and the loop ends.
        offset += reader.Offset();
        // Counted as received even when the record makes no message.
        counts.CountReceived(static_cast<int>(T::kType));
        // A batch record of a type other than 1 and 2 makes no message and has no line.
        if (!made)
            continue;
        if (g_logFile)
            WriteLogLine(g_logFile, *message);
        Route(std::move(message), counts);
    }
}

template <class T>
void ObjectTable::DispatchFixedRecords(const std::uint8_t* bytes, std::size_t length,
                                       ComAnalyzer::FrameCounts& counts) {
    constexpr std::size_t size = kFixedRecordSize<T>;
    // Example: a payload holding two whole records plus three bytes reads both records and stops
    // at the remainder.
    for (std::size_t offset = MessageHeader::kSize; offset < length; offset += size) {
        // A record cut short by the end of the frame is malformed and reads nothing.
        if (length - offset < size)
            return;
        const std::uint8_t* record = bytes + offset;
        RecordReader reader(record, size);
        counts.CountReceived(static_cast<int>(T::kType));
        // The id is the record's first two bytes, low byte first: 0x34 then 0x12 gives 0x1234,
        // which is 4660.
        if (ObjectMessageState* state = StateFor(record[0] | record[1] << 8)) {
            // Overwrite returns the pending slot message or a fresh one, and ReadFields must then
            // set every field of it.
            T& message = state->Overwrite<T>(pool_, counts);
            ReadFields(reader, message);
            if (g_logFile)
                WriteLogLine(g_logFile, message);
        } else if (g_logFile) {
            T message;
            ReadFields(reader, message);
            WriteLogLine(g_logFile, message);
        }
    }
}

void ObjectTable::DispatchDeferred() {
    // The replay calls Dispatch, so held frames are neither recorded nor deferred a second time,
    // and they run in the order they arrived.
    for (QueuedMessage* held = deferred_.Head(); held;
         held = NodeListOf<QueuedMessage>::NextOf(held))
        Dispatch(held->GetData(), held->GetLength());
    // Clearing deletes the held copies.
    deferred_.Clear();
    resetPending_ = false;
}

void ObjectTable::Route(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    // m names the message object itself, which handing the pointer on does not move, so its id
    // stays readable in the same call.
    const Message& m = *message;
    switch (m.GetType()) {
    case MessageType::CREATE:
    case MessageType::KILL:
    case MessageType::CONNECTION:
        // pending_ takes ownership of the global kinds from the pooled pointer.
        pending_.Add(message.release());
        return;
    case MessageType::SETPOS_2D:
        return RouteToState(As<SetPos2DMessage>(m).id, std::move(message), counts);
    case MessageType::SETPOS_3D:
        return RouteToState(As<SetPos3DMessage>(m).id, std::move(message), counts);
    case MessageType::SETINFO:
        return RouteToState(As<SetInfoMessage>(m).id, std::move(message), counts);
    case MessageType::SPECIAL:
        return RouteToState(As<SpecialMessage>(m).id, std::move(message), counts);
    case MessageType::AGENT_INFO:
        return RouteAgentInfo(std::move(message), counts);
    case MessageType::REMOVE_AGENT:
        return RouteAgentRemoval(std::move(message), counts);
    case MessageType::SETINFO_FRAME:
        return RouteToState(As<SetInfoFrameMessage>(m).id, std::move(message), counts);
    case MessageType::ACTION:
        return RouteToState(As<ActionMessage>(m).parentId, std::move(message), counts);
    case MessageType::SETRADIUS:
        return RouteToState(As<SetRadiusMessage>(m).id, std::move(message), counts);
    case MessageType::SETCHART:
        return RouteToState(As<SetChartMessage>(m).id, std::move(message), counts);
    case MessageType::REMOVECHART:
        return RouteToState(As<RemoveChartMessage>(m).id, std::move(message), counts);
    case MessageType::SETPOS_3D_EXT:
        return RouteToState(As<SetPos3DExtMessage>(m).id, std::move(message), counts);
    case MessageType::RELATION_INFO_UPDATE:
        return RouteToState(As<RelationInfoUpdateMessage>(m).containerId, std::move(message),
                            counts);
    case MessageType::SHOW_REQUEST_IDS:
        return RouteToState(As<ShowRequestIdsMessage>(m).containerId, std::move(message), counts);
    case MessageType::SET_BATCH_INFO: {
        const auto& batch = As<SetBatchInfoMessage>(m);
        // Type 1 belongs to an object and type 2 is global; any other type is freed when the
        // message goes out of scope on return.
        if (batch.batchType == 1)
            return RouteToState(batch.id, std::move(message), counts);
        if (batch.batchType == 2)
            pending_.Add(message.release());
        return;
    }
    default:
        return;
    }
}

// An announcement adds the agent when its name is new, and reaches the state of its parent only
// when the agent is new, has no host yet, or is hosted by another object.
void ObjectTable::RouteAgentInfo(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    const auto& info = As<AgentInfoMessage>(*message);
    const HostedAgent* agent = g_world->FindHostedAgent(info.name);
    bool forward = true;
    if (!agent) {
        // The agent's host is the object bound to parentId, if one is bound.
        DisplayedObject* host = info.parentId < capacity_ ? objects_[info.parentId] : nullptr;
        auto* record = new HostedAgent(info.name, info.type, host, &waiting_);
        g_world->AddHostedAgent(record);
        if (!host) {
            // A homeless agent waits for the object of parentId and counts against the same budget
            // as the messages, so the line is trimmed afterwards.
            g_world->GetHostedAgents().Wait(*record, info.parentId);
            waiting_.Trim(counts);
        }
    } else if (agent->GetHost()) {
        // Example: an agent hosted by object 7 gets an announcement with parent 7; it is not
        // forwarded, and the message is freed. With parent 9 it goes to the state of 9.
        forward = agent->GetHost()->GetId() != info.parentId;
    }
    if (forward)
        RouteToState(info.parentId, std::move(message), counts);
}

// A removal goes to the state of the named agent's host; an unknown or homeless agent has none.
void ObjectTable::RouteAgentRemoval(PooledMessage<Message> message,
                                    ComAnalyzer::FrameCounts& counts) {
    const HostedAgent* agent = g_world->FindHostedAgent(As<RemoveAgentMessage>(*message).name);
    // A removal naming an unknown or homeless agent is freed here.
    if (agent && agent->GetHost())
        RouteToState(agent->GetHost()->GetId(), std::move(message), counts);
}

void ObjectTable::RouteToState(int id, PooledMessage<Message> message,
                               ComAnalyzer::FrameCounts& counts) {
    // An id outside the table gets no state, and the message is freed on return.
    if (ObjectMessageState* state = StateFor(id))
        state->Store(std::move(message), counts);
}

ObjectMessageState* ObjectTable::StateFor(int id) {
    if (id < 0 || id >= capacity_)
        return nullptr;
    std::unique_ptr<ObjectMessageState>& state = states_[id];
    // The first message for an id makes its state, with no object bound yet.
    if (!state)
        state = std::make_unique<ObjectMessageState>(id, nullptr, waiting_);
    return state.get();
}

ObjectMessageState* ObjectTable::GetState(int id) const {
    // Unlike StateFor, this never creates a state.
    return id >= 0 && id < capacity_ ? states_[id].get() : nullptr;
}

void ObjectTable::DropObject(const DisplayedObject* object) {
    const int id = object->GetId();
    // Only a slot still holding this very object is cleared, so a stale object cannot unbind a
    // newer one with the same id.
    if (id < 0 || id >= capacity_ || objects_[id] != object)
        return;
    objects_[id] = nullptr;
    // Unbinding puts the messages the state still holds back into the waiting line.
    if (states_[id])
        states_[id]->SetObject(nullptr);
}
