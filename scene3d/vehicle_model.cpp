/*
 * Base of the vehicle models. It builds a root and its parts from configuration keys, turns wheels
 * by the stored steering and spin, shows cargo as crates, and keeps a two-way link with the
 * SlottedModel towns it entered. EnterTown takes a slot and links, and LeaveTown frees the slot
 * and unlinks. Each destructor walks the other side's list, so neither side keeps a pointer to a
 * deleted peer.
 */
#include "scene3d/vehicle_model.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "base/mesh_factory_entry.h"
#include "scene3d/model_resources.h"
#include "scene3d/slotted_model.h"
#include "shell/app_base.h"

#include <algorithm>
#include <string>

namespace {

constexpr double kGrey = 0.75;

// The key with its "<n>" replaced by the level.
std::string ForLevel(std::string_view key, int level) {
    std::string text(key);
    // Only the first "<n>" is replaced: "A<n>B" at level 2 gives "A2B", and a key without "<n>"
    // comes back unchanged.
    if (const std::size_t at = text.find("<n>"); at != std::string::npos)
        text.replace(at, 3, std::to_string(level));
    return text;
}

} // namespace

VehicleModel::VehicleModel(std::string_view name) : ModelNode(name) {
    SetKind(kKind);
}

VehicleModel::~VehicleModel() {
    for (SlottedModel* town : towns_) {
        // Every linked town is released, including one left only by entering another, since
        // EnterTown does not free the previous town's slot.
        town->ReleaseSlot(GetOwner());
        std::erase(town->visitors_, this);
    }
}

void VehicleModel::CopyPlacement(const ModelNode* other) {
    ModelNode::CopyPlacement(other);
    if (const auto* vehicle = dynamic_cast<const VehicleModel*>(other)) {
        SetSteering(vehicle->steering_);
        SetWheelSpin(vehicle->wheelSpin_);
        SetCargo(vehicle->cargo_);
    }
}

void VehicleModel::EnterTown(SlottedModel* town) {
    if (town == nullptr)
        return;
    // TakeSlot frees any earlier slot of this key in that town before recording it, so entering
    // the same town again does not hold two slots.
    SetTransform(town->TakeSlot(GetOwner()));
    town_ = town;
    // Link skips a town already listed, so towns_ and visitors_ each hold a pair at most once.
    Link(town);
}

void VehicleModel::LeaveTown() {
    if (town_ == nullptr)
        return;
    SlottedModel* town = town_;
    town_ = nullptr;
    town->ReleaseSlot(GetOwner());
    // The key has left that town, so the vehicle no longer needs it when it goes.
    Unlink(town);
}

void VehicleModel::Link(SlottedModel* town) {
    if (std::find(towns_.begin(), towns_.end(), town) != towns_.end())
        return;
    towns_.push_back(town);
    town->visitors_.push_back(this);
}

void VehicleModel::Unlink(SlottedModel* town) {
    std::erase(towns_, town);
    std::erase(town->visitors_, this);
}

void VehicleModel::BuildRoot(std::string_view rootKey, std::string_view texture) {
    MeshFactoryEntry* factory =
        g_app->LoadMeshFactory(FactoryName(rootKey, texture), g_config->Get(rootKey));
    factory->SetMaterial(g_app->FindMaterial(texture, true));
    CreateMesh(factory);
    SetColour(kGrey, kGrey, kGrey);
}

void VehicleModel::BuildParts(ModelResources& resources, std::string_view set,
                              std::span<const VehiclePart> parts, int level) {
    const std::vector<PartEntries>& entries = resources.Load(set, [&] {
        std::vector<PartKeys> keys;
        for (const VehiclePart& part : parts) {
            const std::string factory = ForLevel(part.factory, level);
            keys.push_back({factory, factory, ForLevel(part.texture, level)});
        }
        return keys;
    });
    // Stops at the shorter of the part table and the loaded entries, so rows without an entry get
    // no node.
    for (std::size_t i = 0; i < parts.size() && i < entries.size(); ++i) {
        const VehiclePart& part = parts[i];
        entries[i].factory->SetMaterial(entries[i].texture);
        auto* node = new ModelNode(ChildName(part.name), entries[i].factory);
        AttachChild(node);
        if (part.placed)
            node->SetPosition(engine::Vec3(part.x, part.y, part.z));
        if (part.tilt != 0.0)
            node->SetRotationX(part.tilt);
        node->SetColour(part.colour, part.colour, part.colour);
    }
}

ModelNode* VehicleModel::Part(int n) {
    ModelNode* part = FirstChild();
    // Steps from FirstChild with NextChild; an n of 0 or 1 both give the first child.
    for (int i = 1; part != nullptr && i < n; ++i)
        part = NextChild();
    return part;
}

void VehicleModel::TurnFrontWheels() {
    int i = 1;
    for (ModelNode* part = FirstChild(); part != nullptr && i <= 4; part = NextChild(), ++i) {
        part->SetRotationX(wheelSpin_);
        part->RotateY(steering_);
    }
}

void VehicleModel::SpinWheels(int first, int last) {
    int i = 1;
    // Walks from the first child up to last and turns only those from first on: first 5 and last 8
    // turn children 5 to 8.
    for (ModelNode* part = FirstChild(); part != nullptr && i <= last; part = NextChild(), ++i)
        if (i >= first)
            part->SetRotationX(wheelSpin_);
}

void VehicleModel::ShowCrates(std::uint8_t value, ModelResources& resources, std::string_view set,
                              std::string_view crateTexture) {
    const PartEntries crate = resources.Load(set, [&] {
        return std::vector<PartKeys>{
            {"FACTORY_CAR1_BEDNA", "FACTORY_CAR1_BEDNA", std::string(crateTexture)}};
    })[0];
    crate.factory->SetMaterial(crate.texture);
    cargo_ = value;
    // For example, a value of 128 gives 128 × 18 / 255 = 9.03, which truncates to 9 crates; 255
    // gives 18 and 0 gives none.
    const auto count = static_cast<std::size_t>((value * kMaxCrates) / 255.0);
    // Surplus crates are taken out of the scene before the vector drops their pointers.
    for (std::size_t i = count; i < crates_.size(); ++i)
        crates_[i]->Remove();
    if (count < crates_.size())
        crates_.resize(count);
    // Only the missing crates are made, numbered on from the current count, so existing crates
    // keep their names and places.
    for (std::size_t i = crates_.size(); i < count; ++i) {
        auto* node = new ModelNode(ChildName("bedna" + std::to_string(i + 1)), crate.factory);
        crates_.push_back(node);
        AttachChild(node);
        // Crates fill rows of three. Index 4 is column 1, row 1, which puts it at x 1 × 0.3 − 0.3
        // = 0 and z 1 × 0.3 + 0.2 = 0.5.
        const auto column = static_cast<float>(i % 3), row = static_cast<float>(i / 3);
        node->SetPosition(engine::Vec3(column * 0.3f - 0.3f, 0.5f, row * 0.3f + 0.2f));
        node->SetColour(kGrey, kGrey, kGrey);
    }
}
