#pragma once

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/com_analyzer.h"
#include "protocol/list_messages.h"
#include "protocol/message_footprint.h"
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
// state. While the state has no object, every message it keeps waits within the budget of the
// table's waiting messages, which may drop the oldest of them.
class ObjectMessageState : public MessageProcessor, private WaitingHolder {
public:
    // The state of an id, with or without an object (messages for an id may come before the
    // object is made), whose messages wait within the budget of `waiting`, which must outlive it.
    ObjectMessageState(int id, DisplayedObject* object, WaitingMessages& waiting);
    ~ObjectMessageState() override;

    // Binds the state to an object (or to none) and hides the object until its first position
    // has placed it. With an object, what waited is applied in the next frame; without one, what
    // the state holds waits from now on, the slots and lists in the order a frame applies them.
    void SetObject(DisplayedObject* object);
    DisplayedObject* GetObject() const { return object_; }
    int GetId() const { return id_; }
    // The frame colour that new agents and batch windows of the object take: the palette's white
    // at first, then that of the last SETINFO_FRAME applied.
    int GetFrameColour() const { return frameColour_; }

    // Files a routed message by its kind and owns it from now on. A newer message of a slot
    // kind replaces the pending one, which counts as dropped in the frame's counts (except frame
    // colours); a message filed while there is no object waits, and when all that waits then
    // takes more than the budget the oldest go, each counted as dropped too; a message of a kind
    // that has no place here goes at once. Runs under the table's lock on whichever thread
    // dispatches.
    void Store(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    // The message of the slot kind T that a newer record of the kind is read over in place: the
    // pending one, which counts as dropped as Store would count it, or a new one of the pool
    // while the slot is empty. The caller sets every field of it. Without an object it waits as
    // the newest message, and room for it is made first, as Store would make it.
    template <class T> T& Overwrite(MessagePool& pool, ComAnalyzer::FrameCounts& counts);

    // Applies and deletes the pending messages; nothing while the state has no object. Each
    // program applies them to its own kind of displayed object and defines this itself.
    void Apply();
    void Process() override { Apply(); }

    // Hands every message the state holds to `visit`, in the order in which a frame applies the
    // kinds, each list in order of arrival.
    template <class Visit> void ForEachMessage(Visit&& visit) const;

private:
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
    // Hands every message to `visit` in the order of ForEachMessage.
    template <class Self, class Visit> static void VisitAll(Self& self, Visit& visit);
    // The message waits for an object from now on, as the newest of all that waits.
    void Wait(Message& message);
    // Deletes the message, which the budget has taken out of the line: its slot is emptied, or
    // it leaves its list (as the oldest that waits of its kind, the list's head).
    void GiveUp(WaitingPlace& place) override;

    const int id_;
    WaitingMessages& waiting_;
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
    // A record of a fixed size holds nothing on the heap, so its size is known before it is
    // read; the budget may take the pending one itself.
    if (!object_)
        waiting_.Trim(counts, slot && slot->IsWaiting() ? 0 : WaitingFootprintOf<T>());
    const bool replaced = slot != nullptr;
    if (!replaced)
        slot = pool.Make<T>();
    if (!object_)
        Wait(*slot);
    // Counted last: with nothing written in between, a record for an object, the common case,
    // has its object looked at once.
    if (replaced && kReplacedIsDropped<T>)
        counts.CountDropped(static_cast<int>(T::kType));
    return *slot;
}

template <class Visit> void ObjectMessageState::ForEachMessage(Visit&& visit) const {
    const auto visitConst = [&](const Message& message) { visit(message); };
    VisitAll(*this, visitConst);
}

template <class Self, class Visit> void ObjectMessageState::VisitAll(Self& self, Visit& visit) {
    const auto slot = [&](auto& message) {
        if (message)
            visit(*message);
    };
    const auto list = [&](auto& messages) {
        for (auto* m = messages.Head(); m; m = messages.NextOf(m))
            visit(*m);
    };
    slot(self.setPos2D_);
    slot(self.setInfo_);
    list(self.specials_);
    list(self.agentInfos_);
    list(self.agentRemovals_);
    slot(self.setInfoFrame_);
    slot(self.action_);
    slot(self.setRadius_);
    list(self.charts_);
    list(self.chartRemovals_);
    slot(self.relationInfo_);
    slot(self.batchInfo_);
    slot(self.requestIds_);
    slot(self.setPos3D_);
    slot(self.setPos3DExt_);
}
