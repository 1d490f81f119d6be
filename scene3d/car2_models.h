#pragma once

#include "scene3d/vehicle_model.h"

#include <cstdint>
#include <string_view>

class ModelResources;

// The four models of a bandit car (CREATE type "BANDIT_CAR"), a buggy that never carries cargo.
// Each is made with a model name and a texture name: the root (frame or box) gets a mesh factory
// of its own per texture, "KEY(texture)", with that material, which must be cached already; the
// parts share one factory per key, loaded with their textures at the class's first model.

// Levels 1 to 3: the frame FACTORY_CAR2_SKELET_LOD<level> with 14 parts (four wheels of two
// parts each, roll cage, windscreen, mudguards, lights, indicators, radiator), from the
// factories of the level. Steering turns the front wheels, wheel spin all 8 wheel parts; the
// cargo is ignored (it stays 0).
template <int Level> class Car2Model : public VehicleModel {
public:
    Car2Model(ModelResources& resources, std::string_view name, std::string_view texture);

    void SetSteering(double angle) override;
    void SetWheelSpin(double angle) override;
    void SetCargo(std::uint8_t) override {}
};

extern template class Car2Model<1>;
extern template class Car2Model<2>;
extern template class Car2Model<3>;
using Car2ModelLOD1 = Car2Model<1>;
using Car2ModelLOD2 = Car2Model<2>;
using Car2ModelLOD3 = Car2Model<3>;

// Level 4: the bounding box FACTORY_CAR2_BBOX alone; it shows and keeps no state.
class Car2BBoxModel : public VehicleModel {
public:
    Car2BBoxModel(std::string_view name, std::string_view texture);

    void SetSteering(double) override {}
    void SetWheelSpin(double) override {}
    void SetCargo(std::uint8_t) override {}
};
