/*
 * Provides test doubles for the world and its objects, along with a process-wide transcript of
 * messages. Here the table's ProcessMessages and ObjectMessageState::Apply write each message they
 * handle into the transcript as a log line, prefixed with "table" or with the id of the state
 * being applied. ProcessMessages runs deferred dispatch on RESET, makes a StandInObject through
 * WorldStandIn on CREATE and attaches it to that id's state, then applies every state.
 * TakeTranscript empties the transcript, and ApplyProbe isolates the lines of a single Apply.
 */
#include "tests/support/world_stand_in.h"

#include "protocol/log_line.h"
#include "protocol/object_message_state.h"
#include "protocol/object_table.h"
#include "protocol/table_messages.h"

#include <algorithm>
#include <utility>

namespace {

std::string g_transcript;
// When this is false, Note records nothing, so TakeTranscript and ApplyProbe return empty text.
bool g_keepTranscript = true;
// The id whose state the probe is applying.
int g_applyingId = -1;

void Note(const std::string& prefix, const Message& message) {
    if (g_keepTranscript)
        g_transcript += prefix + ": " + FormatLogLine(message);
}

template <class T> void NoteSlot(PooledMessage<T>& slot) {
    // The slot is reset whether or not it held a message.
    if (slot)
        Note(std::to_string(g_applyingId), *slot);
    slot.reset();
}

template <class T> void NoteList(MessageListOf<T>& list) {
    for (T* message = list.Head(); message; message = NodeListOf<T>::NextOf(message))
        Note(std::to_string(g_applyingId), *message);
    list.Clear();
}

} // namespace

std::optional<glm::vec2> StandInObject::MarkerScreenPoint(const glm::vec3& origin,
                                                          float rise) const {
    // The asked values are recorded even when the point is behind the camera.
    askedOrigin = origin;
    askedRise = rise;
    if (behindCamera)
        return std::nullopt;
    return screenPoint;
}

void StandInObject::CountAgentAction(int row, bool running) {
    // Negative rows are ignored, and rows past the end are added with a count of zero. Counting
    // row 3 as running on an empty list gives [0, 0, 0, 1]; stopping it again brings it back to 0.
    if (row < 0)
        return;
    if (runningActions.size() <= static_cast<std::size_t>(row))
        runningActions.resize(row + 1);
    runningActions[row] += running ? 1 : -1;
}

void StandInObject::Release() {
    g_world->ForgetObject(this);
    // The object is removed from the objects list only when the world is a WorldStandIn.
    if (auto* world = dynamic_cast<WorldStandIn*>(g_world))
        world->objects.Remove(this);
}

void WorldStandIn::ObjectReleased(const DisplayedObject* object) {
    releasedObjects.push_back(object->GetName());
}

StandInObject* WorldStandIn::MakeObject(const std::string& name, int id) {
    auto* object = new StandInObject(name, id);
    objects.Add(object);
    return object;
}

std::string TakeTranscript() {
    return std::exchange(g_transcript, {});
}

void KeepTranscript(bool keep) {
    g_keepTranscript = keep;
}

std::string HeldProbe(const ObjectMessageState& state) {
    std::string lines;
    state.ForEachMessage([&](const Message& message) {
        lines += std::to_string(state.GetId()) + ": " + FormatLogLine(message);
    });
    return lines;
}

std::string ApplyProbe(ObjectMessageState& state, int id) {
    // The earlier text is set aside so that Apply notes into an empty transcript. The text is put
    // back afterwards, and only Apply's lines are returned.
    const std::string before = TakeTranscript();
    g_applyingId = id;
    state.Apply();
    return std::exchange(g_transcript, before);
}

void ObjectTable::ProcessMessages() {
    std::lock_guard lock(mutex_);
    // The successor is taken after each message, so messages that a RESET lets in are walked too.
    for (Message* message = pending_.Head(); message;
         message = NodeListOf<Message>::NextOf(message)) {
        Note("table", *message);
        if (message->GetType() == MessageType::RESET) {
            DispatchDeferred();
        } else if (message->GetType() == MessageType::CREATE) {
            const auto& create = static_cast<const CreateMessage&>(*message);
            auto* world = dynamic_cast<WorldStandIn*>(g_world);
            // The message has already been noted; an id at or past capacity, or a world that is no
            // WorldStandIn, makes no object.
            if (!world || create.id >= capacity_)
                continue;
            StandInObject* object = world->MakeObject(create.name, create.id);
            objects_[create.id] = object;
            highestId_ = std::max<int>(highestId_, create.id);
            // An existing state keeps its held messages and gets the new object; otherwise a new
            // state is made.
            if (states_[create.id])
                states_[create.id]->SetObject(object);
            else
                states_[create.id] =
                    std::make_unique<ObjectMessageState>(create.id, object, waiting_);
        }
    }
    pending_.Clear();
    // States are applied in ascending id order, so their lines appear in that order.
    for (int id = 0; id < capacity_; ++id) {
        if (states_[id]) {
            g_applyingId = id;
            states_[id]->Apply();
        }
    }
}

// As in the programs: what waits for an object stays where it is.
void ObjectMessageState::Apply() {
    // A state without an object keeps all of its messages.
    if (!object_)
        return;
    // The slots and lists are noted in this fixed order, which is the order their lines take in
    // the transcript.
    NoteSlot(setPos2D_);
    NoteSlot(setInfo_);
    NoteList(specials_);
    NoteList(agentInfos_);
    NoteList(agentRemovals_);
    NoteSlot(setInfoFrame_);
    NoteSlot(action_);
    NoteSlot(setRadius_);
    NoteList(charts_);
    NoteList(chartRemovals_);
    NoteSlot(relationInfo_);
    NoteSlot(batchInfo_);
    NoteSlot(requestIds_);
    NoteSlot(setPos3D_);
    NoteSlot(setPos3DExt_);
}
