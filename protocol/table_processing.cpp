// The per-frame processing of the object table that both programs share: the walk of the pending
// table messages with the reset, the creation and the killing of objects, then the object states.
#include "protocol/object_table.h"

#include "base/print_error.h"
#include "protocol/displayed_object.h"
#include "protocol/hosted_agent.h"
#include "protocol/object_message_state.h"
#include "protocol/program_steps.h"
#include "protocol/table_messages.h"
#include "protocol/text_messages.h"
#include "protocol/world_services.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

template <class T> T& As(Message& message) {
    return static_cast<T&>(message);
}

// Zeroes the entry unless it is 0 already: a page of the matrix that was never written stays
// untouched.
template <class T> void Zero(T& entry) {
    if (entry != 0)
        entry = 0;
}

} // namespace

void ObjectTable::ProcessWith(ProgramSteps* steps) {
    std::lock_guard lock(mutex_);
    heldFramesIn_ = false;
    // The successor is taken after each message: a reset appends the table messages it lets in.
    for (Message* message = pending_.Head(); message;
         message = NodeListOf<Message>::NextOf(message)) {
        switch (message->GetType()) {
        case MessageType::RESET:
            ApplyReset();
            break;
        case MessageType::CREATE:
            ApplyCreate(As<CreateMessage>(*message), steps);
            break;
        case MessageType::KILL:
            ApplyKill(As<KillMessage>(*message));
            break;
        case MessageType::CONNECTION:
            ApplyConnection(As<ConnectionMessage>(*message));
            break;
        case MessageType::VISIBILITY:
            ApplyVisibility(As<VisibilityMessage>(*message));
            break;
        case MessageType::SET_BATCH_INFO:
            if (steps)
                steps->OpenFreeBatchWindow(As<SetBatchInfoMessage>(*message));
            break;
        default:
            break;
        }
    }
    pending_.Clear();
    heldFramesIn_ = false;
    // The hosts' rows are numbered, and their agents windows made, anew once when the states
    // are applied, not once for each agent that comes or goes.
    HostedAgentList* agents = g_world ? &g_world->GetHostedAgents() : nullptr;
    if (agents)
        agents->HoldRowChanges();
    for (int id = 0; id <= highestId_; ++id)
        if (states_[id])
            states_[id]->Apply();
    if (agents)
        agents->SettleRowChanges();
}

void ObjectTable::ApplyReset() {
    ClearConnections();
    if (colourRows_ > 0)
        std::memset(colours_.get(), 0,
                    static_cast<std::size_t>(colourRows_) * static_cast<std::size_t>(capacity_) *
                        sizeof(std::int32_t));
    colourRows_ = 0;
    const std::size_t pairs = static_cast<std::size_t>(capacity_) * capacity_;
    if (pairs > 0)
        std::memset(visibility_.get(), 1, pairs);
    seenEverywhere_ = true;
    listedPairs_ = {};
    listedSameIds_ = {};
    for (int id = 0; id <= highestId_; ++id)
        ReleaseObjectOf(id);
    const int dropped = heldFramesIn_ ? highestId_ + 1 : capacity_;
    for (int id = 0; id < dropped; ++id)
        states_[id].reset();
    highestId_ = -1;
    DispatchDeferred();
    heldFramesIn_ = true;
    if (g_world)
        g_world->RebuildMenus();
}

void ObjectTable::ApplyCreate(const CreateMessage& message, ProgramSteps* steps) {
    const int id = message.id;
    if (id >= capacity_) {
        PrintError("Object ID is too big!");
        return;
    }
    if (id > highestId_)
        highestId_ = id;
    DisplayedObject* object = steps ? steps->MakeObject(message) : nullptr;
    if (!object)
        return;
    // The old object goes after the new one is made, so that no list is ever without an object
    // of the name while the id has one.
    if (objects_[id]) {
        ReleaseObjectOf(id);
        states_[id].reset();
        ClearPairsOf(id);
    }
    if (states_[id])
        states_[id]->SetObject(object);
    else
        states_[id] = std::make_unique<ObjectMessageState>(id, object, waiting_);
    objects_[id] = object;
}

void ObjectTable::ApplyKill(const KillMessage& message) {
    const int id = message.id;
    if (id > highestId_)
        return;
    ReleaseObjectOf(id);
    states_[id].reset();
    ClearPairsOf(id);
    if (id == highestId_) {
        highestId_ = id - 1;
        while (highestId_ >= 0 && !objects_[highestId_])
            --highestId_;
    }
}

void ObjectTable::ReleaseObjectOf(int id) {
    DisplayedObject* object = objects_[id];
    if (!object)
        return;
    DropObject(object);
    object->Release();
    // The agent records that the object leaves without a host wait from now on.
    ComAnalyzer::FrameCounts counts;
    waiting_.Trim(counts);
    g_comAnalyzer.Add(counts);
}

void ObjectTable::ClearPairsOf(int id) {
    const std::size_t n = static_cast<std::size_t>(capacity_);
    const std::size_t row = static_cast<std::size_t>(id) * n;
    std::memset(visibility_.get() + row, 0, n);
    for (std::size_t k = 0; k < n; ++k)
        visibility_[k * n + static_cast<std::size_t>(id)] = 0;
    // Rows at or above the ones written hold nothing but zeros; the row holds its pairs up to the
    // diagonal, the column those below it. A line stopped here stays listed until the decay.
    const auto stop = [this](std::size_t index) {
        if (IsRunning(index)) {
            Zero(plainTimers_[index]);
            Zero(colouredTimers_[index]);
            MarkStopped(index);
        }
    };
    if (id < timerRows_)
        for (std::size_t k = 0; k <= static_cast<std::size_t>(id); ++k)
            stop(row + k);
    for (std::size_t k = static_cast<std::size_t>(id) + 1; k < static_cast<std::size_t>(timerRows_);
         ++k)
        stop(k * n + static_cast<std::size_t>(id));
    if (id < colourRows_)
        for (std::size_t k = 0; k < n; ++k)
            Zero(colours_[row + k]);
    for (std::size_t k = 0; k < static_cast<std::size_t>(colourRows_); ++k)
        Zero(colours_[k * n + static_cast<std::size_t>(id)]);
}
