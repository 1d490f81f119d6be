/*
 * Builds house models for six types at three levels from one template. Each model has three parts,
 * ZAKL, STENY and STRECHA, whose factory and texture keys carry the type and the level.
 * BuildScenery gets the keys along with the two child names in kChildren. All eighteen
 * combinations are instantiated explicitly below.
 */
#include "scene3d/house_models.h"

#include "scene3d/scenery_build.h"

#include <string>

namespace {

constexpr std::string_view kChildren[] = {"steny", "strecha"};

} // namespace

template <int Type, int Level>
HouseModel<Type, Level>::HouseModel(ModelResources& resources, std::string_view name)
    : ModelNode(name) {
    const std::string type = std::to_string(Type);
    const std::string level = std::to_string(Level);
    BuildScenery(
        *this, resources, "House" + type + "ModelLOD" + level,
        [&] {
            std::vector<PartKeys> keys;
            for (const char* part : {"ZAKL", "STENY", "STRECHA"}) {
                // For type 2, level 3 and "STENY", the keys are "FACTORY_HOUSE2_STENY_LOD3",
                // "FACTORY_HOUSE2_STENY" and "TEXTURE_HOUSE2_STENY_LOD3".
                const std::string file = "FACTORY_HOUSE" + type + "_" + part;
                keys.push_back({file + "_LOD" + level, file,
                                "TEXTURE_HOUSE" + type + "_" + part + "_LOD" + level});
            }
            return keys;
        },
        kChildren);
}

// The constructor is defined only here, so every type and level in use must be listed.
template class HouseModel<1, 1>;
template class HouseModel<1, 2>;
template class HouseModel<1, 3>;
template class HouseModel<2, 1>;
template class HouseModel<2, 2>;
template class HouseModel<2, 3>;
template class HouseModel<3, 1>;
template class HouseModel<3, 2>;
template class HouseModel<3, 3>;
template class HouseModel<4, 1>;
template class HouseModel<4, 2>;
template class HouseModel<4, 3>;
template class HouseModel<5, 1>;
template class HouseModel<5, 2>;
template class HouseModel<5, 3>;
template class HouseModel<6, 1>;
template class HouseModel<6, 2>;
template class HouseModel<6, 3>;
