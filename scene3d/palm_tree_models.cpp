/*
 * Builds each palm tree level through BuildScenery. For levels 1 and 2 the key lambda lists the
 * trunk and then the leaves, and for level 3 the leaves only. The span of child names gives the
 * leaves a node only when a trunk is there to be the root.
 */
#include "scene3d/palm_tree_models.h"

#include "scene3d/scenery_build.h"

#include <string>

namespace {

constexpr std::string_view kLeaves[] = {"listy"};

} // namespace

template <int Level>
PalmTreeModel<Level>::PalmTreeModel(ModelResources& resources, std::string_view name)
    : ModelNode(name) {
    const std::string level = std::to_string(Level);
    const std::string leaves = "FACTORY_PALMTREE_LISTY_LOD" + level;
    BuildScenery(
        *this, resources, "PalmTreeModelLOD" + level,
        [&] {
            std::vector<PartKeys> keys;
            // The trunk is listed first, so BuildScenery makes it the root mesh and the leaves
            // part 1, which kLeaves names. At level 3 the leaves are part 0, and the empty span
            // adds no child.
            if (Level < 3) {
                const std::string trunk = "FACTORY_PALMTREE_KMEN_LOD" + level;
                keys.push_back({trunk, trunk, "TEXTURE_PALMTREE_KMEN_LOD" + level});
            }
            keys.push_back({leaves, leaves, "TEXTURE_PALMTREE_LISTY"});
            return keys;
        },
        // Without a trunk the leaves are the root.
        Level < 3 ? std::span(kLeaves) : std::span<const std::string_view>());
}

template class PalmTreeModel<1>;
template class PalmTreeModel<2>;
template class PalmTreeModel<3>;
