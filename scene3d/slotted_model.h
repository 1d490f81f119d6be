#pragma once

#include "engine/transform.h"
#include "shell/model_node.h"

#include <string_view>
#include <vector>

class ModelObject;
class VehicleModel;

// A model with a fixed number of slots that record which vehicles stand in it: a town. A
// vehicle's key is its displayed object, compared by identity and never used otherwise. The
// model also knows every vehicle model that entered it and may still hold its key here or name
// it as its town, so that neither is reached after the other has been deleted.
class SlottedModel : public ModelNode {
public:
    static constexpr int kKind = 5;

    // Clears the town of every vehicle model that names this one.
    ~SlottedModel() override;

    // Where a vehicle that enters stands: the key's earlier slot is freed, the key goes into the
    // first free slot (it is not recorded when every slot is held), and the result is the
    // model's transform moved by the slot's offset.
    virtual engine::Transform TakeSlot(const ModelObject* key) = 0;
    // Frees the first slot, in slot order, that holds the key; nothing when none does.
    void ReleaseSlot(const ModelObject* key);

    int GetSlotCount() const { return static_cast<int>(slots_.size()); }
    // The key in the slot, or null when the slot is free or out of range.
    const ModelObject* GetSlot(int slot) const;

protected:
    // A model without a mesh, of kind 5, with every slot free.
    SlottedModel(std::string_view name, int slotCount);
    // Puts the key into the first free slot; nothing when every slot is held.
    void RecordKey(const ModelObject* key);

private:
    friend class VehicleModel;

    // Free slots hold null.
    std::vector<const ModelObject*> slots_;
    // Vehicle models linked to this town (see VehicleModel::EnterTown); each appears once.
    std::vector<VehicleModel*> visitors_;
};
