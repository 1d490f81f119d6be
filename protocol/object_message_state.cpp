/*
 * Files each routed message into the state of one id. Slot kinds keep only the newest message, and
 * list kinds append. While no object is bound, each kept message also joins the shared waiting
 * line, which is then trimmed to its budget. When the line trims a message it calls GiveUp, which
 * deletes that message from the slot or list holding it. SetObject switches between the two modes:
 * binding takes every held message out of the line, and unbinding puts them all back in the order
 * a frame applies them.
 */
#include "protocol/object_message_state.h"

#include "protocol/com_analyzer.h"
#include "protocol/displayed_object.h"
#include "protocol/message_footprint.h"
#include "protocol/palette.h"

namespace {

// Takes the message over as its derived class.
template <class T> PooledMessage<T> As(PooledMessage<Message> message) {
    // Ownership passes from the base-typed pointer to the derived one without deleting anything;
    // the caller's switch on the message type is what makes the cast hold.
    return PooledMessage<T>(static_cast<T*>(message.release()));
}

// The message goes out of the list, which holds it.
template <class T> void RemoveFrom(MessageListOf<T>& list, Message& message) {
    list.Remove(static_cast<T*>(&message));
}

// The slot, which holds the message, is emptied.
template <class T> void Empty(PooledMessage<T>& slot) {
    slot.reset();
}

} // namespace

ObjectMessageState::ObjectMessageState(int id, DisplayedObject* object, WaitingMessages& waiting)
    : id_(id), waiting_(waiting), frameColour_(GetPaletteColor(PaletteColor::White)) {
    SetObject(object);
}

// The slots and lists delete what they hold, which takes it out of the line.
ObjectMessageState::~ObjectMessageState() = default;

template <class T>
void ObjectMessageState::Replace(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    PooledMessage<T>& slot = SlotOf<T>();
    // The pending message is counted before the assignment below destroys it, which gives it back
    // to its pool and, if it waited, takes it out of the line.
    if (slot && kReplacedIsDropped<T>)
        counts.CountDropped(static_cast<int>(T::kType));
    slot = As<T>(std::move(message));
    if (object_)
        return;
    // Wait runs before Trim, so the message just filed counts against the budget when the oldest
    // are dropped.
    Wait(*slot);
    waiting_.Trim(counts);
}

template <class T>
void ObjectMessageState::Append(MessageListOf<T>& list, PooledMessage<Message> message,
                                ComAnalyzer::FrameCounts& counts) {
    // The list holds the raw pointer from here on and gives it back to the pool when it removes or
    // clears it.
    T* appended = As<T>(std::move(message)).release();
    list.Add(appended);
    if (object_)
        return;
    Wait(*appended);
    waiting_.Trim(counts);
}

void ObjectMessageState::Wait(Message& message) {
    waiting_.Add(message.GetPlace(), *this, id_, message.GetType(), WaitingFootprint(message));
}

void ObjectMessageState::SetObject(DisplayedObject* object) {
    const bool hadObject = object_ != nullptr;
    // Set on every bind or unbind, so the next position always counts as a first placement.
    firstPlacement_ = true;
    object_ = object;
    if (object_) {
        object_->Hide();
        auto leave = [](Message& message) { message.Leave(); };
        // With an object, the held messages are applied in the next frame instead of waiting, so
        // each one leaves the line and stops counting against the budget.
        VisitAll(*this, leave);
        waiting_.ObjectArrived(id_);
    } else if (hadObject) {
        // What the object had not applied yet waits for the next one; the next message filed
        // keeps the budget.
        auto wait = [this](Message& message) { Wait(message); };
        VisitAll(*this, wait);
    }
}

void ObjectMessageState::GiveUp(WaitingPlace& place) {
    // Every place the line hands back to this holder belongs to a message filed by Wait. The
    // message's type picks its holder: a slot kind empties its slot, and a list kind removes the
    // message from its list. A type with no place here does nothing.
    Message& message = static_cast<MessagePlace&>(place).GetMessage();
    switch (message.GetType()) {
    case MessageType::SETPOS_2D:
        return Empty(setPos2D_);
    case MessageType::SETPOS_3D:
        return Empty(setPos3D_);
    case MessageType::SETINFO:
        return Empty(setInfo_);
    case MessageType::SPECIAL:
        return RemoveFrom(specials_, message);
    case MessageType::AGENT_INFO:
        return RemoveFrom(agentInfos_, message);
    case MessageType::REMOVE_AGENT:
        return RemoveFrom(agentRemovals_, message);
    case MessageType::SETINFO_FRAME:
        return Empty(setInfoFrame_);
    case MessageType::ACTION:
        return Empty(action_);
    case MessageType::SETRADIUS:
        return Empty(setRadius_);
    case MessageType::SETCHART:
        return RemoveFrom(charts_, message);
    case MessageType::REMOVECHART:
        return RemoveFrom(chartRemovals_, message);
    case MessageType::SETPOS_3D_EXT:
        return Empty(setPos3DExt_);
    case MessageType::RELATION_INFO_UPDATE:
        return Empty(relationInfo_);
    case MessageType::SET_BATCH_INFO:
        return Empty(batchInfo_);
    case MessageType::SHOW_REQUEST_IDS:
        return Empty(requestIds_);
    default:
        return;
    }
}

void ObjectMessageState::Store(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    // A null message is ignored, and nothing is counted.
    if (!message)
        return;
    // Each case trusts the type the message reports, because Replace and Append cast to the class
    // of that type.
    switch (message->GetType()) {
    case MessageType::SETPOS_2D:
        Replace<SetPos2DMessage>(std::move(message), counts);
        break;
    case MessageType::SETPOS_3D:
        Replace<SetPos3DMessage>(std::move(message), counts);
        break;
    case MessageType::SETINFO:
        Replace<SetInfoMessage>(std::move(message), counts);
        break;
    case MessageType::SPECIAL:
        Append(specials_, std::move(message), counts);
        break;
    case MessageType::AGENT_INFO:
        Append(agentInfos_, std::move(message), counts);
        break;
    case MessageType::REMOVE_AGENT:
        Append(agentRemovals_, std::move(message), counts);
        break;
    case MessageType::SETINFO_FRAME:
        Replace<SetInfoFrameMessage>(std::move(message), counts);
        break;
    case MessageType::ACTION:
        Replace<ActionMessage>(std::move(message), counts);
        break;
    case MessageType::SETRADIUS:
        Replace<SetRadiusMessage>(std::move(message), counts);
        break;
    case MessageType::SETCHART:
        Append(charts_, std::move(message), counts);
        break;
    case MessageType::REMOVECHART:
        Append(chartRemovals_, std::move(message), counts);
        break;
    case MessageType::SETPOS_3D_EXT:
        Replace<SetPos3DExtMessage>(std::move(message), counts);
        break;
    // Reported as dropped too; the analyser counts only types up to 18, so nothing shows.
    case MessageType::RELATION_INFO_UPDATE:
        Replace<RelationInfoUpdateMessage>(std::move(message), counts);
        break;
    case MessageType::SET_BATCH_INFO:
        Replace<SetBatchInfoMessage>(std::move(message), counts);
        break;
    case MessageType::SHOW_REQUEST_IDS:
        Replace<ShowRequestIdsMessage>(std::move(message), counts);
        break;
    default:
        break; // no place here: the message goes with this call
    }
}
