#pragma once

#include "scene3d/vehicle_model.h"

#include <cstdint>
#include <string_view>

class ModelResources;

// The four models of a car (CREATE type "CAR"), a truck with a cargo bed. Each is made with a
// model name and a texture name: the root (cabin or box) gets a mesh factory of its own per
// texture, "KEY(texture)", with that material, which must be cached already; the parts share one
// factory per key, loaded with their textures at the class's first model. Levels 1 and 2 show
// the cargo as crates bedna1 to bedna18 on the bed.

// Level 1: the cabin FACTORY_CAR1_KABINA_LOD1 with 18 parts (front wheels, steering wheel, two
// rear axles, seat, bed, chassis, lights); steering turns the front wheels and the steering
// wheel, wheel spin all 12 wheel parts.
class Car1ModelLOD1 : public VehicleModel {
public:
    // Keeps the resources for the crates; they must outlive every SetCargo.
    Car1ModelLOD1(ModelResources& resources, std::string_view name, std::string_view texture);

    void SetSteering(double angle) override;
    void SetWheelSpin(double angle) override;
    // Loads the crate texture TEXTURE_CAR1_BEDNA_LOD1 and FACTORY_CAR1_BEDNA at the class's
    // first cargo.
    void SetCargo(std::uint8_t value) override;

private:
    ModelResources& resources_;
};

// Level 2: level 1 without the steering wheel, 17 parts from the _LOD2 factories.
class Car1ModelLOD2 : public VehicleModel {
public:
    Car1ModelLOD2(ModelResources& resources, std::string_view name, std::string_view texture);

    void SetSteering(double angle) override;
    void SetWheelSpin(double angle) override;
    // Crates with TEXTURE_CAR1_BEDNA_LOD2, loaded at the class's first cargo.
    void SetCargo(std::uint8_t value) override;

private:
    ModelResources& resources_;
};

// Level 3: the closed cabin with 14 parts; it shows no state and keeps only the cargo.
class Car1ModelLOD3 : public VehicleModel {
public:
    Car1ModelLOD3(ModelResources& resources, std::string_view name, std::string_view texture);

    void SetSteering(double) override {}
    void SetWheelSpin(double) override {}
    void SetCargo(std::uint8_t value) override { StoreCargo(value); }
};

// Level 4: the bounding box FACTORY_CAR1_BBOX alone; it keeps only the cargo.
class Car1BBoxModel : public VehicleModel {
public:
    Car1BBoxModel(std::string_view name, std::string_view texture);

    void SetSteering(double) override {}
    void SetWheelSpin(double) override {}
    void SetCargo(std::uint8_t value) override { StoreCargo(value); }
};
