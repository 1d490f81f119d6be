#include "protocol/object_message_state.h"

#include "protocol/com_analyzer.h"
#include "protocol/displayed_object.h"
#include "protocol/message_footprint.h"
#include "protocol/palette.h"

namespace {

// Takes the message over as its derived class.
template <class T> PooledMessage<T> As(PooledMessage<Message> message) {
    return PooledMessage<T>(static_cast<T*>(message.release()));
}

template <class T> std::size_t DropHead(MessageListOf<T>& list) {
    T* head = list.Head();
    if (!head)
        return 0;
    const std::size_t bytes = MessageFootprint(*head);
    list.Remove(head);
    return bytes;
}

template <class T>
void LetWait(WaitingMessages& waiting, ObjectMessageState& state, const MessageListOf<T>& list) {
    for (const T* m = list.Head(); m; m = NodeListOf<T>::NextOf(m))
        waiting.Add(state, *m);
}

} // namespace

ObjectMessageState::ObjectMessageState(int id, DisplayedObject* object, WaitingMessages& waiting)
    : id_(id), waiting_(waiting), frameColour_(GetPaletteColor(PaletteColor::White)) {
    SetObject(object);
}

// Nothing waits any more; the slots and lists delete what they hold.
ObjectMessageState::~ObjectMessageState() {
    waiting_.Release(*this);
}

template <class T>
void ObjectMessageState::Replace(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    PooledMessage<T>& slot = SlotOf<T>();
    if (slot && kReplacedIsDropped<T>)
        counts.CountDropped(static_cast<int>(T::kType));
    slot = As<T>(std::move(message));
}

template <class T>
void ObjectMessageState::Append(MessageListOf<T>& list, PooledMessage<Message> message,
                                ComAnalyzer::FrameCounts& counts) {
    T* appended = As<T>(std::move(message)).release();
    list.Add(appended);
    if (object_)
        return;
    waiting_.Add(*this, *appended);
    waiting_.Trim(counts);
}

void ObjectMessageState::SetObject(DisplayedObject* object) {
    const bool hadObject = object_ != nullptr;
    firstPlacement_ = true;
    object_ = object;
    if (object_) {
        object_->Hide();
        waiting_.Release(*this);
        waiting_.ObjectArrived(id_);
    } else if (hadObject) {
        // What the object had not applied yet waits for the next one; the next message filed
        // keeps the budget.
        LetListsWait();
    }
}

void ObjectMessageState::LetListsWait() {
    LetWait(waiting_, *this, specials_);
    LetWait(waiting_, *this, agentInfos_);
    LetWait(waiting_, *this, agentRemovals_);
    LetWait(waiting_, *this, charts_);
    LetWait(waiting_, *this, chartRemovals_);
}

std::size_t ObjectMessageState::DropOldest(MessageType kind) {
    switch (kind) {
    case MessageType::SPECIAL:
        return DropHead(specials_);
    case MessageType::AGENT_INFO:
        return DropHead(agentInfos_);
    case MessageType::REMOVE_AGENT:
        return DropHead(agentRemovals_);
    case MessageType::SETCHART:
        return DropHead(charts_);
    case MessageType::REMOVECHART:
        return DropHead(chartRemovals_);
    default:
        return 0;
    }
}

void ObjectMessageState::Store(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    if (!message)
        return;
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
