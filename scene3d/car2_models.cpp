/*
 * Builds the bandit car's models. One template covers levels 1 to 3: the level number picks the
 * root factory, names the parts set and fills in the "<n>" of the shared kParts keys. The box
 * model has only a root. Steering turns the front wheels from the stored angle, and wheel spin
 * also turns positions 5 to 8.
 */
#include "scene3d/car2_models.h"

#include <string>

namespace {

constexpr double kGrey = 0.75;
constexpr double kLight = 1.0;
constexpr double kNoTilt = 0.0;

// Every level alike, "<n>" the level.
constexpr VehiclePart kParts[] = {
    {"kolo1l_pneu", "FACTORY_CAR2_KOLOL_PNEU_LOD<n>", "TEXTURE_CAR2_KOLO_PNEU_LOD<n>", true, 0.291f,
     0.171f, -0.597f, kNoTilt, kGrey},
    {"kolo1l_disk", "FACTORY_CAR2_KOLOL_DISK_LOD<n>", "TEXTURE_CAR2_KOLO_DISK", true, 0.291f,
     0.171f, -0.597f, kNoTilt, kGrey},
    {"kolo1r_pneu", "FACTORY_CAR2_KOLOR_PNEU_LOD<n>", "TEXTURE_CAR2_KOLO_PNEU_LOD<n>", true,
     -0.291f, 0.171f, -0.597f, kNoTilt, kGrey},
    {"kolo1r_disk", "FACTORY_CAR2_KOLOR_DISK_LOD<n>", "TEXTURE_CAR2_KOLO_DISK", true, -0.291f,
     0.171f, -0.597f, kNoTilt, kGrey},
    {"kolo2l_pneu", "FACTORY_CAR2_KOLOL_PNEU_LOD<n>", "TEXTURE_CAR2_KOLO_PNEU_LOD<n>", true, 0.291f,
     0.171f, 0.547f, kNoTilt, kGrey},
    {"kolo2l_disk", "FACTORY_CAR2_KOLOL_DISK_LOD<n>", "TEXTURE_CAR2_KOLO_DISK", true, 0.291f,
     0.171f, 0.547f, kNoTilt, kGrey},
    {"kolo2r_pneu", "FACTORY_CAR2_KOLOR_PNEU_LOD<n>", "TEXTURE_CAR2_KOLO_PNEU_LOD<n>", true,
     -0.291f, 0.171f, 0.547f, kNoTilt, kGrey},
    {"kolo2r_disk", "FACTORY_CAR2_KOLOR_DISK_LOD<n>", "TEXTURE_CAR2_KOLO_DISK", true, -0.291f,
     0.171f, 0.547f, kNoTilt, kGrey},
    {"ramy", "FACTORY_CAR2_RAMY_LOD<n>", "TEXTURE_CAR2_RAMY", false, 0, 0, 0, kNoTilt, kGrey},
    {"skla", "FACTORY_CAR2_SKLA_LOD<n>", "TEXTURE_CAR2_SKLA", false, 0, 0, 0, kNoTilt, kGrey},
    {"blatniky", "FACTORY_CAR2_BLATNIKY_LOD<n>", "TEXTURE_CAR2_BLATNIKY", false, 0, 0, 0, kNoTilt,
     kGrey},
    {"svetla", "FACTORY_CAR2_SVETLA_LOD<n>", "TEXTURE_CAR2_SVETLA", false, 0, 0, 0, kNoTilt,
     kLight},
    {"blinkry", "FACTORY_CAR2_BLINKRY_LOD<n>", "TEXTURE_CAR2_BLINKRY", false, 0, 0, 0, kNoTilt,
     kLight},
    {"chladic", "FACTORY_CAR2_CHLADIC_LOD<n>", "TEXTURE_CAR2_CHLADIC", false, 0, 0, 0, kNoTilt,
     kGrey},
};

} // namespace

template <int Level>
Car2Model<Level>::Car2Model(ModelResources& resources, std::string_view name,
                            std::string_view texture)
    : VehicleModel(name) {
    // For Level 2 this gives the root "FACTORY_CAR2_SKELET_LOD2" and the parts set
    // "Car2ModelLOD2".
    const std::string level = std::to_string(Level);
    BuildRoot("FACTORY_CAR2_SKELET_LOD" + level, texture);
    BuildParts(resources, "Car2ModelLOD" + level, kParts, Level);
}

template <int Level> void Car2Model<Level>::SetSteering(double angle) {
    // Stored before turning, because TurnFrontWheels takes no angle and reads the stored one.
    StoreSteering(angle);
    TurnFrontWheels();
}

template <int Level> void Car2Model<Level>::SetWheelSpin(double angle) {
    StoreWheelSpin(angle);
    TurnFrontWheels();
    // Positions 5 to 8 (1-based) are the four kolo2 parts of the rear axle; the first four are the
    // front wheels.
    SpinWheels(5, 8);
}

// The members are defined only in this file, so these three instantiations must exist for the
// header's extern declarations to link.
template class Car2Model<1>;
template class Car2Model<2>;
template class Car2Model<3>;

Car2BBoxModel::Car2BBoxModel(std::string_view name, std::string_view texture) : VehicleModel(name) {
    BuildRoot("FACTORY_CAR2_BBOX", texture);
}
