#include "protocol/object_message_state.h"

#include "protocol/com_analyzer.h"
#include "protocol/displayed_object.h"
#include "protocol/palette.h"

namespace {

// Takes the message over as its derived class.
template <class T> PooledMessage<T> As(PooledMessage<Message> message) {
    return PooledMessage<T>(static_cast<T*>(message.release()));
}

// Keeps the newer message in the slot; the one it replaces counts as dropped when counted.
template <class T>
void Replace(PooledMessage<T>& slot, PooledMessage<Message> message, bool counted,
             ComAnalyzer::FrameCounts& counts) {
    if (slot && counted)
        counts.CountDropped(static_cast<int>(T::kType));
    slot = As<T>(std::move(message));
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

void ObjectMessageState::SetObject(DisplayedObject* object) {
    firstPlacement_ = true;
    object_ = object;
    if (object_)
        object_->Hide();
}

void ObjectMessageState::Store(std::unique_ptr<Message> message) {
    ComAnalyzer::FrameCounts counts;
    Store(PooledMessage<Message>(message.release()), counts);
    g_comAnalyzer.Add(counts);
}

void ObjectMessageState::Store(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts) {
    if (!message)
        return;
    switch (message->GetType()) {
    case MessageType::SETPOS_2D:
        Replace(setPos2D_, std::move(message), true, counts);
        break;
    case MessageType::SETPOS_3D:
        Replace(setPos3D_, std::move(message), true, counts);
        break;
    case MessageType::SETINFO:
        Replace(setInfo_, std::move(message), true, counts);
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
        Replace(setInfoFrame_, std::move(message), false, counts);
        break;
    case MessageType::ACTION:
        Replace(action_, std::move(message), true, counts);
        break;
    case MessageType::SETRADIUS:
        Replace(setRadius_, std::move(message), true, counts);
        break;
    case MessageType::SETCHART:
        Append(charts_, std::move(message));
        break;
    case MessageType::REMOVECHART:
        Append(chartRemovals_, std::move(message));
        break;
    case MessageType::SETPOS_3D_EXT:
        Replace(setPos3DExt_, std::move(message), true, counts);
        break;
    // Reported as dropped too; the analyser counts only types up to 18, so nothing shows.
    case MessageType::RELATION_INFO_UPDATE:
        Replace(relationInfo_, std::move(message), true, counts);
        break;
    case MessageType::SET_BATCH_INFO:
        Replace(batchInfo_, std::move(message), true, counts);
        break;
    case MessageType::SHOW_REQUEST_IDS:
        Replace(requestIds_, std::move(message), true, counts);
        break;
    default:
        break; // no place here: the message goes with this call
    }
}
