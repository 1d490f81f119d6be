/*
 * Builds the four level-of-detail models of the car. Levels 1 and 2 share the kNearParts table,
 * with level 2 dropping the steering wheel through Level2Parts; level 3 uses kFarParts, and the
 * box model has only a root. Each constructor builds the root from a cabin factory, then the
 * parts, passing the level number for the "<n>" keys. The steering and spin setters store the
 * value first and then move part nodes by their 1-based position in the table, so the part indices
 * used below depend on the tables' order.
 */
#include "scene3d/car1_models.h"

#include <vector>

namespace {

// kLight is given only to the light parts (svetla1, svetla2) and kGrey to every other part.
constexpr double kGrey = 0.75;
constexpr double kLight = 1.0;
// Every part but the steering wheel has no tilt.
constexpr double kNoTilt = 0.0;

// Levels 1 and 2, "<n>" the level; the third axle is made from the second's factories. Level 2
// leaves out the steering wheel.
constexpr VehiclePart kNearParts[] = {
    {"kolo1l_pneu", "FACTORY_CAR1_KOLO1_PNEU_LOD<n>", "TEXTURE_CAR1_DIRT_LOD<n>", true, 0.4073f,
     0.1946f, -0.8862f, kNoTilt, kGrey},
    {"kolo1l_disk", "FACTORY_CAR1_KOLO1L_DISK_LOD<n>", "TEXTURE_CAR1_LIGHTGRAY", true, 0.4073f,
     0.1946f, -0.8862f, kNoTilt, kGrey},
    {"kolo1r_pneu", "FACTORY_CAR1_KOLO1_PNEU_LOD<n>", "TEXTURE_CAR1_DIRT_LOD<n>", true, -0.4073f,
     0.1946f, -0.8862f, kNoTilt, kGrey},
    {"kolo1r_disk", "FACTORY_CAR1_KOLO1R_DISK_LOD<n>", "TEXTURE_CAR1_LIGHTGRAY", true, -0.4073f,
     0.1946f, -0.8862f, kNoTilt, kGrey},
    {"volant", "FACTORY_CAR1_VOLANT_LOD1", "TEXTURE_CAR1_DARKGRAY", true, 0.18f, 0.4047f, -0.52f,
     VehicleModel::kSteeringWheelTilt, kGrey},
    {"kolo2l_pneu", "FACTORY_CAR1_KOLO2_PNEU_LOD<n>", "TEXTURE_CAR1_DIRT_LOD<n>", true, 0.3623f,
     0.2002f, 0.7838f, kNoTilt, kGrey},
    {"kolo2l_disk", "FACTORY_CAR1_KOLO2L_DISK_LOD<n>", "TEXTURE_CAR1_LIGHTGRAY", true, 0.3623f,
     0.2002f, 0.7838f, kNoTilt, kGrey},
    {"kolo2r_pneu", "FACTORY_CAR1_KOLO2_PNEU_LOD<n>", "TEXTURE_CAR1_DIRT_LOD<n>", true, -0.3623f,
     0.2002f, 0.7838f, kNoTilt, kGrey},
    {"kolo2r_disk", "FACTORY_CAR1_KOLO2R_DISK_LOD<n>", "TEXTURE_CAR1_LIGHTGRAY", true, -0.3623f,
     0.2002f, 0.7838f, kNoTilt, kGrey},
    {"kolo3l_pneu", "FACTORY_CAR1_KOLO2_PNEU_LOD<n>", "TEXTURE_CAR1_DIRT_LOD<n>", true, 0.3623f,
     0.2002f, 1.2718f, kNoTilt, kGrey},
    {"kolo3l_disk", "FACTORY_CAR1_KOLO2L_DISK_LOD<n>", "TEXTURE_CAR1_LIGHTGRAY", true, 0.3623f,
     0.2002f, 1.2718f, kNoTilt, kGrey},
    {"kolo3r_pneu", "FACTORY_CAR1_KOLO2_PNEU_LOD<n>", "TEXTURE_CAR1_DIRT_LOD<n>", true, -0.3623f,
     0.2002f, 1.2718f, kNoTilt, kGrey},
    {"kolo3r_disk", "FACTORY_CAR1_KOLO2R_DISK_LOD<n>", "TEXTURE_CAR1_LIGHTGRAY", true, -0.3623f,
     0.2002f, 1.2718f, kNoTilt, kGrey},
    {"sedadlo", "FACTORY_CAR1_SEDADLO_LOD<n>", "TEXTURE_CAR1_BROWN", false, 0, 0, 0, kNoTilt,
     kGrey},
    {"korba", "FACTORY_CAR1_KORBA_LOD<n>", "TEXTURE_CAR1_WOOD_LOD<n>", false, 0, 0, 0, kNoTilt,
     kGrey},
    {"podvozek", "FACTORY_CAR1_PODVOZEK_LOD<n>", "TEXTURE_CAR1_MIDGRAY", false, 0, 0, 0, kNoTilt,
     kGrey},
    {"svetla1", "FACTORY_CAR1_SVETLA1_LOD<n>", "TEXTURE_CAR1_WHITE", false, 0, 0, 0, kNoTilt,
     kLight},
    {"svetla2", "FACTORY_CAR1_SVETLA2_LOD<n>", "TEXTURE_CAR1_RED", false, 0, 0, 0, kNoTilt, kLight},
};
// A 1-based position: "volant" is at index 4 of kNearParts. Level2Parts erases at kSteeringWheel -
// 1.
constexpr int kSteeringWheel = 5;

// Level 3: all six wheels 0.4073 from the middle, made from three factories.
constexpr VehiclePart kFarParts[] = {
    {"kolo1l_pneu", "FACTORY_CAR1_KOLO_L_PNEU_LOD3", "TEXTURE_CAR1_DIRT_LOD3", true, 0.4073f,
     0.1946f, -0.8862f, kNoTilt, kGrey},
    {"kolo1l_disk", "FACTORY_CAR1_KOLO_DISK_LOD3", "TEXTURE_CAR1_LIGHTGRAY", true, 0.4073f, 0.1946f,
     -0.8862f, kNoTilt, kGrey},
    {"kolo1r_pneu", "FACTORY_CAR1_KOLO_R_PNEU_LOD3", "TEXTURE_CAR1_DIRT_LOD3", true, -0.4073f,
     0.1946f, -0.8862f, kNoTilt, kGrey},
    {"kolo1r_disk", "FACTORY_CAR1_KOLO_DISK_LOD3", "TEXTURE_CAR1_LIGHTGRAY", true, -0.4073f,
     0.1946f, -0.8862f, kNoTilt, kGrey},
    {"kolo2l_pneu", "FACTORY_CAR1_KOLO_L_PNEU_LOD3", "TEXTURE_CAR1_DIRT_LOD3", true, 0.4073f,
     0.2002f, 0.7838f, kNoTilt, kGrey},
    {"kolo2l_disk", "FACTORY_CAR1_KOLO_DISK_LOD3", "TEXTURE_CAR1_LIGHTGRAY", true, 0.4073f, 0.2002f,
     0.7838f, kNoTilt, kGrey},
    {"kolo2r_pneu", "FACTORY_CAR1_KOLO_R_PNEU_LOD3", "TEXTURE_CAR1_DIRT_LOD3", true, -0.4073f,
     0.2002f, 0.7838f, kNoTilt, kGrey},
    {"kolo2r_disk", "FACTORY_CAR1_KOLO_DISK_LOD3", "TEXTURE_CAR1_LIGHTGRAY", true, -0.4073f,
     0.2002f, 0.7838f, kNoTilt, kGrey},
    {"kolo3l_pneu", "FACTORY_CAR1_KOLO_L_PNEU_LOD3", "TEXTURE_CAR1_DIRT_LOD3", true, 0.4073f,
     0.2002f, 1.2718f, kNoTilt, kGrey},
    {"kolo3l_disk", "FACTORY_CAR1_KOLO_DISK_LOD3", "TEXTURE_CAR1_LIGHTGRAY", true, 0.4073f, 0.2002f,
     1.2718f, kNoTilt, kGrey},
    {"kolo3r_pneu", "FACTORY_CAR1_KOLO_R_PNEU_LOD3", "TEXTURE_CAR1_DIRT_LOD3", true, -0.4073f,
     0.2002f, 1.2718f, kNoTilt, kGrey},
    {"kolo3r_disk", "FACTORY_CAR1_KOLO_DISK_LOD3", "TEXTURE_CAR1_LIGHTGRAY", true, -0.4073f,
     0.2002f, 1.2718f, kNoTilt, kGrey},
    {"sedadlo", "FACTORY_CAR1_SEDADLO_LOD3", "TEXTURE_CAR1_BROWN", false, 0, 0, 0, kNoTilt, kGrey},
    {"korba", "FACTORY_CAR1_KORBA_LOD3", "TEXTURE_CAR1_WOOD_LOD3", false, 0, 0, 0, kNoTilt, kGrey},
};

// Copies the 18 near parts and drops the steering wheel, leaving 17. Every later part moves down
// one place, which is why level 2 spins positions 5 to 12 where level 1 spins 6 to 13.
std::vector<VehiclePart> Level2Parts() {
    std::vector<VehiclePart> parts(std::begin(kNearParts), std::end(kNearParts));
    parts.erase(parts.begin() + (kSteeringWheel - 1));
    return parts;
}

} // namespace

Car1ModelLOD1::Car1ModelLOD1(ModelResources& resources, std::string_view name,
                             std::string_view texture)
    : VehicleModel(name), resources_(resources) {
    BuildRoot("FACTORY_CAR1_KABINA_LOD1", texture);
    // Levels 1 and 2 keep the resources because SetCargo loads the crates later through them.
    BuildParts(resources, "Car1ModelLOD1", kNearParts, 1);
}

void Car1ModelLOD1::SetSteering(double angle) {
    // The value is stored first because TurnFrontWheels takes no angle and works from the stored
    // state.
    StoreSteering(angle);
    TurnFrontWheels();
    // When the steering wheel part is missing, only the front wheels turn.
    if (ModelNode* wheel = Part(kSteeringWheel)) {
        wheel->SetRotationY(angle);
        // The turn is set first and the tilt applied after it, the same tilt the table gives the
        // part.
        wheel->RotateX(kSteeringWheelTilt);
    }
}

void Car1ModelLOD1::SetWheelSpin(double angle) {
    StoreWheelSpin(angle);
    TurnFrontWheels();
    // Positions 6 to 13 are the eight kolo2 and kolo3 parts of the rear axles; the front parts at
    // positions 1 to 4 are left to TurnFrontWheels.
    SpinWheels(6, 13);
}

void Car1ModelLOD1::SetCargo(std::uint8_t value) {
    ShowCrates(value, resources_, "Car1ModelLOD1 crate", "TEXTURE_CAR1_BEDNA_LOD1");
}

Car1ModelLOD2::Car1ModelLOD2(ModelResources& resources, std::string_view name,
                             std::string_view texture)
    : VehicleModel(name), resources_(resources) {
    BuildRoot("FACTORY_CAR1_KABINA_LOD2", texture);
    BuildParts(resources, "Car1ModelLOD2", Level2Parts(), 2);
}

void Car1ModelLOD2::SetSteering(double angle) {
    StoreSteering(angle);
    TurnFrontWheels();
}

void Car1ModelLOD2::SetWheelSpin(double angle) {
    StoreWheelSpin(angle);
    TurnFrontWheels();
    // The same rear-axle parts as level 1, one place lower since the steering wheel was removed.
    SpinWheels(5, 12);
}

void Car1ModelLOD2::SetCargo(std::uint8_t value) {
    ShowCrates(value, resources_, "Car1ModelLOD2 crate", "TEXTURE_CAR1_BEDNA_LOD2");
}

Car1ModelLOD3::Car1ModelLOD3(ModelResources& resources, std::string_view name,
                             std::string_view texture)
    : VehicleModel(name) {
    BuildRoot("FACTORY_CAR1_KABINA_LOD3", texture);
    BuildParts(resources, "Car1ModelLOD3", kFarParts, 3);
}

Car1BBoxModel::Car1BBoxModel(std::string_view name, std::string_view texture) : VehicleModel(name) {
    // The box model is built from the root alone and needs no part resources.
    BuildRoot("FACTORY_CAR1_BBOX", texture);
}
