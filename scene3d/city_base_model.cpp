#include "scene3d/city_base_model.h"

#include "base/mesh_factory_entry.h"
#include "scene3d/model_resources.h"

CityBaseModel::CityBaseModel(ModelResources& resources, std::string_view name, std::string_view)
    : SlottedModel(name, kSlots) {
    const PartEntries base = resources.Load("CityBaseModel", [] {
        return std::vector<PartKeys>{
            {"FACTORY_CITY_BAZE_LOD1", "FACTORY_CITY_BAZE_LOD1", "TEXTURE_CITY_BAZE"}};
    })[0];
    base.factory->SetMaterial(base.texture);
    CreateMesh(base.factory);
}

engine::Transform CityBaseModel::TakeSlot(const ModelObject* key) {
    // A vehicle never holds two slots of one town.
    ReleaseSlot(key);
    RecordKey(key);
    // The slots have no offset of their own: each stands at the town's place.
    return GetTransform();
}
