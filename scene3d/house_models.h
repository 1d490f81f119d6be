#pragma once

#include "shell/model_node.h"

#include <string_view>

class ModelResources;

// A town house of one of six types at one of three levels of detail: the foundation as the root
// with the walls ("steny") and the roof ("strecha") as children, every mesh grey 0.75, kind 1.
// The three levels of a type read the same three factory files (FACTORY_HOUSE<type>_ZAKL,
// _STENY, _STRECHA), each under a factory name of its level (FACTORY_HOUSE<type>_ZAKL_LOD<level>
// ...), and carry their level's textures (TEXTURE_HOUSE<type>_ZAKL_LOD<level> ...); textures and
// factories are loaded at the class's first model and shared by every later one.
template <int Type, int Level> class HouseModel : public ModelNode {
public:
    // The model named `name`, its mesh at the world origin.
    HouseModel(ModelResources& resources, std::string_view name);
};

extern template class HouseModel<1, 1>;
extern template class HouseModel<1, 2>;
extern template class HouseModel<1, 3>;
extern template class HouseModel<2, 1>;
extern template class HouseModel<2, 2>;
extern template class HouseModel<2, 3>;
extern template class HouseModel<3, 1>;
extern template class HouseModel<3, 2>;
extern template class HouseModel<3, 3>;
extern template class HouseModel<4, 1>;
extern template class HouseModel<4, 2>;
extern template class HouseModel<4, 3>;
extern template class HouseModel<5, 1>;
extern template class HouseModel<5, 2>;
extern template class HouseModel<5, 3>;
extern template class HouseModel<6, 1>;
extern template class HouseModel<6, 2>;
extern template class HouseModel<6, 3>;

using House1ModelLOD1 = HouseModel<1, 1>;
using House1ModelLOD2 = HouseModel<1, 2>;
using House1ModelLOD3 = HouseModel<1, 3>;
using House2ModelLOD1 = HouseModel<2, 1>;
using House2ModelLOD2 = HouseModel<2, 2>;
using House2ModelLOD3 = HouseModel<2, 3>;
using House3ModelLOD1 = HouseModel<3, 1>;
using House3ModelLOD2 = HouseModel<3, 2>;
using House3ModelLOD3 = HouseModel<3, 3>;
using House4ModelLOD1 = HouseModel<4, 1>;
using House4ModelLOD2 = HouseModel<4, 2>;
using House4ModelLOD3 = HouseModel<4, 3>;
using House5ModelLOD1 = HouseModel<5, 1>;
using House5ModelLOD2 = HouseModel<5, 2>;
using House5ModelLOD3 = HouseModel<5, 3>;
using House6ModelLOD1 = HouseModel<6, 1>;
using House6ModelLOD2 = HouseModel<6, 2>;
using House6ModelLOD3 = HouseModel<6, 3>;
