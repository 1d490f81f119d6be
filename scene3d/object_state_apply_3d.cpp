// The 3D program's application of an object's pending messages, once per frame under the table's
// lock: placement on the terrain, vehicle commands, action icons and radius here, the windows and
// rows through the steps that both programs share.
#include "protocol/object_message_state.h"

#include "base/globals.h"
#include "overlay/window_messages.h"
#include "protocol/action_marker.h"
#include "protocol/world_services.h"
#include "scene3d/lod_mesh.h"
#include "scene3d/slotted_model.h"
#include "scene3d/vehicle_model.h"
#include "scene3d/world_factory.h"
#include "shell/app_base.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kPositionParts = 65536.0;
constexpr double kRadiusParts = 65535.0;
// Wheel spin and steering bytes are parts of π in single precision, widened to double; the
// double π would hand the engine another angle for a third of the bytes.
constexpr double kVehiclePi = 3.1415927f;

enum Command { kWheelSpin = 1, kSteering = 2, kCargo = 3, kEnterTown = 4 };

// The values of the vehicle commands of one frame, -1 where none came; a later command
// overwrites an earlier one. A command with fewer argument bytes than it reads is skipped.
struct VehicleCommands {
    int wheelSpin = -1;
    int steering = -1;
    int cargo = -1;
    int town = -1;

    void Read(const SpecialMessage& special) {
        const std::vector<std::uint8_t>& args = special.arguments;
        int* value = nullptr;
        switch (special.command) {
        case kWheelSpin:
            value = &wheelSpin;
            break;
        case kSteering:
            value = &steering;
            break;
        case kCargo:
            value = &cargo;
            break;
        case kEnterTown:
            if (args.size() >= 2)
                town = args[0] | args[1] << 8;
            return;
        default:
            return;
        }
        if (!args.empty())
            *value = args[0];
    }

    // In a fixed order, whatever the order of arrival. A vehicle enters only a town: a command
    // that names a vehicle (itself too), scenery or no object is skipped.
    void ApplyTo(VehicleModel& vehicle) const {
        if (wheelSpin != -1)
            vehicle.SetWheelSpin(wheelSpin * kVehiclePi / 128);
        if (steering != -1)
            vehicle.SetSteering(static_cast<std::int8_t>(steering) * kVehiclePi / 254);
        if (cargo != -1)
            vehicle.SetCargo(static_cast<std::uint8_t>(cargo));
        if (town == -1)
            return;
        const DisplayedObject* object = g_app->GetObjectTable().GetObject(town);
        if (object && object->GetKind() == DisplayedObject::kTown)
            vehicle.EnterTown(
                static_cast<SlottedModel*>(static_cast<const LODMesh*>(object)->GetCurrentModel()));
    }
};

} // namespace

void ObjectMessageState::Apply() {
    // The 3D table holds only the world factory's objects.
    auto* object = static_cast<LODMesh*>(object_);
    if (!object || !g_worldFactory)
        return;
    const double depth = g_worldFactory->StateDepth();
    const bool vehicle = object->GetKind() == DisplayedObject::kVehicle;

    if (setPos2D_) {
        ModelNode* model = object->GetCurrentModel();
        if (vehicle)
            static_cast<VehicleModel*>(model)->LeaveTown();
        const double scale = depth / kPositionParts;
        model->PlaceOnTerrain(setPos2D_->x * scale, setPos2D_->y * scale,
                              setPos2D_->angle * 2 * M_PI / 256, true);
        if (firstPlacement_) {
            firstPlacement_ = false;
            object->Show();
        }
        setPos2D_.reset();
    }
    if (setInfo_) {
        ApplyInfoText(*object, *setInfo_, frameColour_);
        setInfo_.reset();
    }
    if (vehicle && specials_.Head()) {
        VehicleCommands commands;
        for (SpecialMessage* m = specials_.Head(); m; m = NodeListOf<SpecialMessage>::NextOf(m))
            commands.Read(*m);
        commands.ApplyTo(*static_cast<VehicleModel*>(object->GetCurrentModel()));
    }
    specials_.Clear();
    for (AgentInfoMessage* m = agentInfos_.Head(); m; m = NodeListOf<AgentInfoMessage>::NextOf(m))
        ApplyAgentInfo(*object, *m);
    agentInfos_.Clear();
    for (RemoveAgentMessage* m = agentRemovals_.Head(); m;
         m = NodeListOf<RemoveAgentMessage>::NextOf(m))
        ApplyAgentRemoval(*object, *m);
    agentRemovals_.Clear();
    if (setInfoFrame_) {
        frameColour_ = ApplyInfoFrame(*object, *setInfoFrame_);
        setInfoFrame_.reset();
    }
    if (action_) {
        // Every icon loads at the first action, whatever its code.
        const ActionIcons::Pair icons =
            g_world->GetActionMarkers().GetIcons().Find(action_->actionType);
        if (icons.large && icons.small && object->IsVisible())
            new ActionMarker(icons.large, icons.small, object,
                             object->FindAgent(action_->agentName));
        action_.reset();
    }
    if (setRadius_) {
        object->SetRadius(setRadius_->radius * depth / kRadiusParts);
        setRadius_.reset();
    }
    for (SetChartMessage* m = charts_.Head(); m; m = NodeListOf<SetChartMessage>::NextOf(m))
        ApplyChart(*object, *m);
    charts_.Clear();
    for (RemoveChartMessage* m = chartRemovals_.Head(); m;
         m = NodeListOf<RemoveChartMessage>::NextOf(m))
        ApplyChartRemoval(*object, *m);
    chartRemovals_.Clear();
    if (relationInfo_) {
        ApplyRelationInfo(*object, *relationInfo_);
        relationInfo_.reset();
    }
    if (batchInfo_) {
        ApplyBatchInfo(*object, *batchInfo_, frameColour_);
        batchInfo_.reset();
    }
    if (requestIds_) {
        ApplyRequestIds(*object, *requestIds_);
        requestIds_.reset();
    }
}
