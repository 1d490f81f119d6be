#pragma once

#include "scene3d/slotted_model.h"

#include <string_view>

class ModelResources;

// The base of a town: one mesh from FACTORY_CITY_BAZE_LOD1 with the texture TEXTURE_CITY_BAZE,
// both loaded at the application's first town, and five slots for the vehicles that enter it.
class CityBaseModel : public SlottedModel {
public:
    static constexpr int kSlots = 5;

    // The model named `name`, with its mesh at the world origin in the engine's colour. The
    // texture name makes no difference: every town base has TEXTURE_CITY_BAZE.
    CityBaseModel(ModelResources& resources, std::string_view name, std::string_view texture);

    // Every slot stands at the town's own place: the result is the town model's transform.
    engine::Transform TakeSlot(const ModelObject* key) override;
};
