// The 2D program's application of an object's pending messages, once per frame under the table's
// lock: the place on the map, action icons and radius here, the windows and rows through the
// steps that both programs share. Vehicle commands have nothing to act on in the flat map.
#include "protocol/object_message_state.h"

#include "overlay/window_messages.h"
#include "protocol/action_marker.h"
#include "protocol/world_services.h"
#include "view2d/app2d.h"
#include "view2d/map_object.h"
#include "view2d/map_units.h"

void ObjectMessageState::Apply() {
    if (object_ == nullptr || g_app2d == nullptr)
        return;
    MapObject& object = AsMapObject(*object_);

    if (setPos2D_) {
        // The heading has no use on the map.
        object.SetPosition(MapPositionOf(setPos2D_->x, setPos2D_->y));
        if (firstPlacement_) {
            firstPlacement_ = false;
            object.Show();
        }
        setPos2D_.reset();
    }
    if (setInfo_) {
        ApplyInfoText(object, *setInfo_, frameColour_);
        setInfo_.reset();
    }
    specials_.Clear();
    for (AgentInfoMessage* m = agentInfos_.Head(); m; m = NodeListOf<AgentInfoMessage>::NextOf(m))
        ApplyAgentInfo(object, *m);
    agentInfos_.Clear();
    for (RemoveAgentMessage* m = agentRemovals_.Head(); m;
         m = NodeListOf<RemoveAgentMessage>::NextOf(m))
        ApplyAgentRemoval(object, *m);
    agentRemovals_.Clear();
    if (setInfoFrame_) {
        frameColour_ = ApplyInfoFrame(object, *setInfoFrame_);
        setInfoFrame_.reset();
    }
    if (action_) {
        // Every icon loads at the first action, whatever its code.
        const ActionIcons::Pair icons =
            g_world->GetActionMarkers().GetIcons().Find(action_->actionType);
        if (icons.large && icons.small && object.IsVisible())
            new ActionMarker(icons.large, icons.small, &object,
                             object.FindAgent(action_->agentName));
        action_.reset();
    }
    if (setRadius_) {
        object.SetRadius(MapRadiusOf(g_app2d->GetMapWidth(), setRadius_->radius));
        setRadius_.reset();
    }
    for (SetChartMessage* m = charts_.Head(); m; m = NodeListOf<SetChartMessage>::NextOf(m))
        ApplyChart(object, *m);
    charts_.Clear();
    for (RemoveChartMessage* m = chartRemovals_.Head(); m;
         m = NodeListOf<RemoveChartMessage>::NextOf(m))
        ApplyChartRemoval(object, *m);
    chartRemovals_.Clear();
    if (relationInfo_) {
        ApplyRelationInfo(object, *relationInfo_);
        relationInfo_.reset();
    }
    if (batchInfo_) {
        ApplyBatchInfo(object, *batchInfo_, frameColour_);
        batchInfo_.reset();
    }
    if (requestIds_) {
        ApplyRequestIds(object, *requestIds_);
        requestIds_.reset();
    }
}
