#include "protocol/object_message_state.h"

#include "protocol/com_analyzer.h"
#include "protocol/displayed_object.h"
#include "protocol/palette.h"

namespace {

// Takes the message over as its derived class.
template <class T> PooledMessage<T> As(PooledMessage<Message> message) {
    return PooledMessage<T>(static_cast<T*>(message.release()));
}

template <class T> void Append(MessageListOf<T>& list, PooledMessage<Message> message) {
    list.Add(As<T>(std::move(message)).release());
}

} // namespace

ObjectMessageState::ObjectMessageState(DisplayedObject* object)
    : frameColour_(GetPaletteColor(PaletteColor::White)) {
    SetObject(object);
}

// The slots and lists delete what they hold.
ObjectMessageState::~ObjectMessageState() = default;

template <class T>
void ObjectMessageState::Replace(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    PooledMessage<T>& slot = SlotOf<T>();
    if (slot && kReplacedIsDropped<T>)
        counts.CountDropped(static_cast<int>(T::kType));
    slot = As<T>(std::move(message));
}

void ObjectMessageState::SetObject(DisplayedObject* object) {
    firstPlacement_ = true;
    object_ = object;
    if (object_)
        object_->Hide();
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
        Append(specials_, std::move(message));
        break;
    case MessageType::AGENT_INFO:
        Append(agentInfos_, std::move(message));
        break;
    case MessageType::REMOVE_AGENT:
        Append(agentRemovals_, std::move(message));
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
        Append(charts_, std::move(message));
        break;
    case MessageType::REMOVECHART:
        Append(chartRemovals_, std::move(message));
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
