#include "protocol/object_message_state.h"

#include "protocol/com_analyzer.h"
#include "protocol/displayed_object.h"
#include "protocol/palette.h"

namespace {

// Takes the message over as its derived class.
template <class T> std::unique_ptr<T> As(std::unique_ptr<Message> message) {
    return std::unique_ptr<T>(static_cast<T*>(message.release()));
}

// Keeps the newer message in the slot; the one it replaces counts as dropped when counted.
template <class T>
void Replace(std::unique_ptr<T>& slot, std::unique_ptr<Message> message, bool counted) {
    if (slot && counted)
        g_comAnalyzer.CountDropped(static_cast<int>(slot->GetType()));
    slot = As<T>(std::move(message));
}

template <class T> void Append(NodeListOf<T>& list, std::unique_ptr<Message> message) {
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
    if (!message)
        return;
    switch (message->GetType()) {
    case MessageType::SETPOS_2D:
        Replace(setPos2D_, std::move(message), true);
        break;
    case MessageType::SETPOS_3D:
        Replace(setPos3D_, std::move(message), true);
        break;
    case MessageType::SETINFO:
        Replace(setInfo_, std::move(message), true);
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
        Replace(setInfoFrame_, std::move(message), false);
        break;
    case MessageType::ACTION:
        Replace(action_, std::move(message), true);
        break;
    case MessageType::SETRADIUS:
        Replace(setRadius_, std::move(message), true);
        break;
    case MessageType::SETCHART:
        Append(charts_, std::move(message));
        break;
    case MessageType::REMOVECHART:
        Append(chartRemovals_, std::move(message));
        break;
    case MessageType::SETPOS_3D_EXT:
        Replace(setPos3DExt_, std::move(message), true);
        break;
    // Reported as dropped too; the analyser counts only types up to 18, so nothing shows.
    case MessageType::RELATION_INFO_UPDATE:
        Replace(relationInfo_, std::move(message), true);
        break;
    case MessageType::SET_BATCH_INFO:
        Replace(batchInfo_, std::move(message), true);
        break;
    case MessageType::SHOW_REQUEST_IDS:
        Replace(requestIds_, std::move(message), true);
        break;
    default:
        break; // no place here: the message goes with this call
    }
}
