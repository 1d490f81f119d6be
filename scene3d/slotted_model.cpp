#include "scene3d/slotted_model.h"

#include "scene3d/vehicle_model.h"

#include <algorithm>

SlottedModel::SlottedModel(std::string_view name, int slotCount)
    : ModelNode(name), slots_(static_cast<std::size_t>(std::max(slotCount, 0)), nullptr) {
    SetKind(kKind);
}

SlottedModel::~SlottedModel() {
    // A vehicle model that stood here, also a hidden level of its vehicle, must not reach this
    // town when it next leaves it or goes.
    for (VehicleModel* vehicle : visitors_) {
        std::erase(vehicle->towns_, this);
        if (vehicle->town_ == this)
            vehicle->town_ = nullptr;
    }
}

void SlottedModel::ReleaseSlot(const ModelObject* key) {
    if (key == nullptr)
        return;
    const auto slot = std::find(slots_.begin(), slots_.end(), key);
    if (slot != slots_.end())
        *slot = nullptr;
}

const ModelObject* SlottedModel::GetSlot(int slot) const {
    return slot >= 0 && slot < GetSlotCount() ? slots_[static_cast<std::size_t>(slot)] : nullptr;
}

void SlottedModel::RecordKey(const ModelObject* key) {
    const auto slot = std::find(slots_.begin(), slots_.end(), nullptr);
    if (slot != slots_.end())
        *slot = key;
}
