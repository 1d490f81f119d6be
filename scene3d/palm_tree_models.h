#pragma once

#include "shell/model_node.h"

#include <string_view>

class ModelResources;

// A palm tree at one of three levels of detail, every mesh grey 0.75, kind 1. Levels 1 and 2:
// the trunk (FACTORY_PALMTREE_KMEN_LOD<level>, texture TEXTURE_PALMTREE_KMEN_LOD<level>) as the
// root with the leaves ("listy", FACTORY_PALMTREE_LISTY_LOD<level>) as its child; level 3: the
// leaves alone (FACTORY_PALMTREE_LISTY_LOD3). The leaves of every level have the texture
// TEXTURE_PALMTREE_LISTY. Textures and factories are loaded at the class's first model.
template <int Level> class PalmTreeModel : public ModelNode {
public:
    // The model named `name`, its mesh at the world origin.
    PalmTreeModel(ModelResources& resources, std::string_view name);
};

extern template class PalmTreeModel<1>;
extern template class PalmTreeModel<2>;
extern template class PalmTreeModel<3>;

using PalmTreeModelLOD1 = PalmTreeModel<1>;
using PalmTreeModelLOD2 = PalmTreeModel<2>;
using PalmTreeModelLOD3 = PalmTreeModel<3>;
