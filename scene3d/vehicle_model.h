#pragma once

#include "shell/model_node.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class ModelResources;
class SlottedModel;

// One part of a vehicle model, attached to the root in table order: its name, the configuration
// keys of its mesh factory and texture (a "<n>" in a key stands for the level), its position
// relative to the root (placed, or left at the origin), a tilt about x after placing, and its
// grey.
struct VehiclePart {
    std::string_view name;
    std::string_view factory;
    std::string_view texture;
    bool placed;
    float x, y, z;
    double tilt;
    double colour;
};

// The model of a vehicle at one level of detail: a root with its parts, and the three visible
// states that messages give the shown model (steering, wheel spin, cargo) and that pass to the
// next model when the displayed object switches levels. A vehicle model may stand in a town
// (EnterTown until LeaveTown). Main thread only.
class VehicleModel : public ModelNode {
public:
    static constexpr int kKind = 3;
    // Crates of a full cargo bed.
    static constexpr int kMaxCrates = 18;
    // The steering wheel's tilt about x.
    static constexpr double kSteeringWheelTilt = 0.3512824283242225;

    // Gives its town slots back: its owner's key leaves every town it entered and that still
    // stands, since the vehicle is going.
    ~VehicleModel() override;

    // The other node's transform and heading, then, when it is a vehicle model, its steering,
    // wheel spin and cargo through this model's own operations (in that order). The town is
    // not copied.
    void CopyPlacement(const ModelNode* other) override;
    // Steering angle of the front wheels (radians, either sign); what a level shows, or whether
    // it keeps the value at all, is the level's own.
    virtual void SetSteering(double angle) = 0;
    // Turn of every wheel about its axle (radians).
    virtual void SetWheelSpin(double angle) = 0;
    // Cargo 0 to 255, shown on some levels as 0 to 18 crates.
    virtual void SetCargo(std::uint8_t value) = 0;

    // Stands the model at the town's transform, takes a slot there under its owner's key and
    // names the town as its own; nothing for a null town. The town it named before keeps the
    // key in its slots.
    void EnterTown(SlottedModel* town);
    // Frees its slot in the town it names and names none; nothing when it names none.
    void LeaveTown();

    double GetSteering() const { return steering_; }
    double GetWheelSpin() const { return wheelSpin_; }
    std::uint8_t GetCargo() const { return cargo_; }
    int GetCrateCount() const { return static_cast<int>(crates_.size()); }
    // The town it stands in, or null.
    SlottedModel* GetTown() const { return town_; }

protected:
    // A model without a mesh, of kind 3, with every state 0 and no town.
    explicit VehicleModel(std::string_view name);

    // The root's mesh from the factory registered as "KEY(texture)" (loaded from the file that
    // rootKey names when no such factory is cached), with the material of that texture name,
    // which must be cached already; grey 0.75.
    void BuildRoot(std::string_view rootKey, std::string_view texture);
    // The parts in table order from the set's entries (loaded at the set's first model, level
    // put into the keys), each made after its factory has been given its texture, then
    // attached, placed, tilted and coloured.
    void BuildParts(ModelResources& resources, std::string_view set,
                    std::span<const VehiclePart> parts, int level);

    void StoreSteering(double angle) { steering_ = angle; }
    void StoreWheelSpin(double angle) { wheelSpin_ = angle; }
    void StoreCargo(std::uint8_t value) { cargo_ = value; }
    // Parts 1 to 4 (the front wheels): turned about x by the wheel spin, then about y by the
    // steering.
    void TurnFrontWheels();
    // Parts first to last (counted from 1): turned about x by the wheel spin.
    void SpinWheels(int first, int last);
    // Part n (counted from 1, in attachment order), or null.
    ModelNode* Part(int n);
    // Stores the cargo and shows value × 18 / 255 crates (truncated): crates beyond that number
    // are removed, missing ones made from FACTORY_CAR1_BEDNA with the crate texture, loaded once
    // per set.
    void ShowCrates(std::uint8_t value, ModelResources& resources, std::string_view set,
                    std::string_view crateTexture);

private:
    friend class SlottedModel;

    void Link(SlottedModel* town);
    void Unlink(SlottedModel* town);

    double steering_ = 0.0;
    double wheelSpin_ = 0.0;
    std::uint8_t cargo_ = 0;
    // The attached crates, crate i named bedna<i + 1>.
    std::vector<ModelNode*> crates_;
    SlottedModel* town_ = nullptr;
    // Towns this model entered that may still hold its owner's key or are its town; each once.
    std::vector<SlottedModel*> towns_;
};
