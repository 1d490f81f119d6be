#pragma once

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/com_analyzer.h"
#include "protocol/list_messages.h"
#include "protocol/message_pool.h"
#include "protocol/message_processor.h"
#include "protocol/object_messages.h"
#include "protocol/text_messages.h"

#include <memory>

class DisplayedObject;

// The messages that arrived for one object id since the last frame. Some kinds keep only the
// newest message (a slot), the others queue up (a list); once per frame the main thread applies
// them to the displayed object. The state owns every message it holds, and resetting a slot or
// clearing a list gives its messages back to the pool that made them; the object table owns the
// state.
class ObjectMessageState : public MessageProcessor {
public:
    // With or without an object (messages for an id may come before the object is made).
    explicit ObjectMessageState(DisplayedObject* object);
    ~ObjectMessageState() override;

    // Binds the state to an object (or to none) and hides the object until its first position
    // has placed it.
    void SetObject(DisplayedObject* object);
    DisplayedObject* GetObject() const { return object_; }
    // The frame colour that new agents and batch windows of the object take: the palette's white
    // at first, then that of the last SETINFO_FRAME applied.
    int GetFrameColour() const { return frameColour_; }

    // Files a routed message by its kind and owns it from now on. A newer message of a slot
    // kind replaces the pending one, which counts as dropped in the frame's counts (except frame
    // colours); a message of a kind that has no place here goes at once. Runs under the table's
    // lock on whichever thread dispatches.
    void Store(PooledMessage<Message> message, ComAnalyzer::FrameCounts& counts);
    // The same for a message made with new, counted in the analyser at once.
    void Store(std::unique_ptr<Message> message);

    // Applies and deletes the pending messages; nothing while the state has no object. Each
    // program applies them to its own kind of displayed object and defines this itself.
    void Apply();
    void Process() override { Apply(); }

private:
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
