#pragma once

#include "protocol/agent_messages.h"
#include "protocol/chart_messages.h"
#include "protocol/list_messages.h"
#include "protocol/message_processor.h"
#include "protocol/object_messages.h"
#include "protocol/text_messages.h"

#include <memory>

class DisplayedObject;

// The messages that arrived for one object id since the last frame. Some kinds keep only the
// newest message (a slot), the others queue up (a list); once per frame the main thread applies
// them to the displayed object. The state owns every message it holds; the object table owns the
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
    // kind replaces the pending one, which the analyser counts as dropped (except frame colours);
    // a message of a kind that has no place here is deleted at once. Runs under the table's
    // lock on whichever thread dispatches.
    void Store(std::unique_ptr<Message> message);

    // Applies and deletes the pending messages; nothing while the state has no object. Each
    // program applies them to its own kind of displayed object and defines this itself.
    void Apply();
    void Process() override { Apply(); }

private:
    bool firstPlacement_ = false;
    DisplayedObject* object_ = nullptr;
    int frameColour_;

    std::unique_ptr<SetPos2DMessage> setPos2D_;
    std::unique_ptr<SetPos3DMessage> setPos3D_;
    std::unique_ptr<SetInfoMessage> setInfo_;
    NodeListOf<SpecialMessage> specials_;
    NodeListOf<AgentInfoMessage> agentInfos_;
    NodeListOf<RemoveAgentMessage> agentRemovals_;
    std::unique_ptr<SetInfoFrameMessage> setInfoFrame_;
    std::unique_ptr<ActionMessage> action_;
    std::unique_ptr<SetRadiusMessage> setRadius_;
    NodeListOf<SetChartMessage> charts_;
    NodeListOf<RemoveChartMessage> chartRemovals_;
    std::unique_ptr<SetPos3DExtMessage> setPos3DExt_;
    std::unique_ptr<RelationInfoUpdateMessage> relationInfo_;
    std::unique_ptr<SetBatchInfoMessage> batchInfo_;
    std::unique_ptr<ShowRequestIdsMessage> requestIds_;
};
