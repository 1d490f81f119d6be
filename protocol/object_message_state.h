#pragma once

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/com_analyzer.h"
#include "protocol/list_messages.h"
#include "protocol/message_pool.h"
#include "protocol/message_processor.h"
#include "protocol/object_messages.h"
#include "protocol/text_messages.h"
#include "protocol/waiting_messages.h"

#include <memory>
#include <type_traits>

class DisplayedObject;

// The messages that arrived for one object id since the last frame. Some kinds keep only the
// newest message (a slot), the others queue up (a list); once per frame the main thread applies
// them to the displayed object. The state owns every message it holds, and resetting a slot or
// clearing a list gives its messages back to the pool that made them; the object table owns the
// state. While the state has no object, the messages of its lists wait within the budget of the
// table's waiting messages, which may drop the oldest of them.
class ObjectMessageState : public MessageProcessor {
public:
    // The state of an id, with or without an object (messages for an id may come before the
    // object is made), whose lists wait within the budget of `waiting`, which must outlive it.
    ObjectMessageState(int id, DisplayedObject* object, WaitingMessages& waiting);
    ~ObjectMessageState() override;

    // Binds the state to an object (or to none) and hides the object until its first position
    // has placed it. With an object, what waited is applied in the next frame; without one, what
    // the lists hold waits from now on.
    void SetObject(DisplayedObject* object);
    DisplayedObject* GetObject() const { return object_; }
    int GetId() const { return id_; }
    // The frame colour that new agents and batch windows of the object take: the palette's white
    // at first, then that of the last SETINFO_FRAME applied.
    int GetFrameColour() const { return frameColour_; }

    // Files a routed message by its kind and owns it from now on. A newer message of a slot
    // kind replaces the pending one, which counts as dropped in the frame's counts (except frame
    // colours); a message of a list kind filed while there is no object waits, and when the
    // waiting messages of all states then take more than their budget the oldest go, each counted
    // as dropped too; a message of a kind that has no place here goes at once. Runs under the
    // table's lock on whichever thread dispatches.
    void Store(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    // The message of the slot kind T that a newer record of the kind is read over in place: the
    // pending one, which counts as dropped as Store would count it, or a new one of the pool
    // while the slot is empty. The caller sets every field of it.
    template <class T> T& Overwrite(MessagePool& pool, ComAnalyzer::FrameCounts& counts);

    // Applies and deletes the pending messages; nothing while the state has no object. Each
    // program applies them to its own kind of displayed object and defines this itself.
    void Apply();
    void Process() override { Apply(); }

private:
    friend class WaitingMessages;

    // Whether a pending message of the slot kind that a newer one replaces counts as dropped.
    template <class T>
    static constexpr bool kReplacedIsDropped = !std::is_same_v<T, SetInfoFrameMessage>;

    // Keeps the newer message in the slot of its kind.
    template <class T>
    void Replace(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    // The slot of a kind of which only the newest message is kept.
    template <class T> PooledMessage<T>& SlotOf();
    // Appends the message to the list of its kind; without an object it waits there.
    template <class T>
    void Append(MessageListOf<T>& list, PooledMessage<Message> message,
                ComAnalyzer::FrameCounts& counts);
    // Every message of the lists waits, in the order of each list.
    void LetListsWait();
    // Drops the oldest message of the list of the kind and returns the bytes it held.
    std::size_t DropOldest(MessageType kind);

    const int id_;
    WaitingMessages& waiting_;
    // Where the messages of the lists wait while there is no object.
    WaitingMessages::Seat waitSeat_;
    bool firstPlacement_ = false;
    DisplayedObject* object_ = nullptr;
    int frameColour_;

    PooledMessage<SetPos2DMessage> setPos2D_;
    PooledMessage<SetPos3DMessage> setPos3D_;
    PooledMessage<SetInfoMessage> setInfo_;
    MessageListOf<SpecialMessage> specials_;
    MessageListOf<AgentInfoMessage> agentInfos_;
    MessageListOf<RemoveAgentMessage> agentRemovals_;
    PooledMessage<SetInfoFrameMessage> setInfoFrame_;
    PooledMessage<ActionMessage> action_;
    PooledMessage<SetRadiusMessage> setRadius_;
    MessageListOf<SetChartMessage> charts_;
    MessageListOf<RemoveChartMessage> chartRemovals_;
    PooledMessage<SetPos3DExtMessage> setPos3DExt_;
    PooledMessage<RelationInfoUpdateMessage> relationInfo_;
    PooledMessage<SetBatchInfoMessage> batchInfo_;
    PooledMessage<ShowRequestIdsMessage> requestIds_;
};

template <class T> PooledMessage<T>& ObjectMessageState::SlotOf() {
    if constexpr (std::is_same_v<T, SetPos2DMessage>)
        return setPos2D_;
    else if constexpr (std::is_same_v<T, SetPos3DMessage>)
        return setPos3D_;
    else if constexpr (std::is_same_v<T, SetInfoMessage>)
        return setInfo_;
    else if constexpr (std::is_same_v<T, SetInfoFrameMessage>)
        return setInfoFrame_;
    else if constexpr (std::is_same_v<T, ActionMessage>)
        return action_;
    else if constexpr (std::is_same_v<T, SetRadiusMessage>)
        return setRadius_;
    else if constexpr (std::is_same_v<T, SetPos3DExtMessage>)
        return setPos3DExt_;
    else if constexpr (std::is_same_v<T, RelationInfoUpdateMessage>)
        return relationInfo_;
    else if constexpr (std::is_same_v<T, SetBatchInfoMessage>)
        return batchInfo_;
    else {
        static_assert(std::is_same_v<T, ShowRequestIdsMessage>, "a kind without a slot");
        return requestIds_;
    }
}

template <class T>
T& ObjectMessageState::Overwrite(MessagePool& pool, ComAnalyzer::FrameCounts& counts) {
    PooledMessage<T>& slot = SlotOf<T>();
    if (!slot)
        slot = pool.Make<T>();
    else if (kReplacedIsDropped<T>)
        counts.CountDropped(static_cast<int>(T::kType));
    return *slot;
}
