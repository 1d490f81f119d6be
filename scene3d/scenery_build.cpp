/*
 * Turns a loaded part set into one model. Every part's factory gets its texture, part 0 becomes
 * the root's mesh, and each later part becomes a child under the next entry of childNames, matched
 * in order.
 */
#include "scene3d/scenery_build.h"

#include "base/mesh_factory_entry.h"
#include "shell/model_node.h"

namespace {

constexpr double kGrey = 0.75;

} // namespace

void BuildScenery(ModelNode& root, ModelResources& resources, std::string_view set,
                  const std::function<std::vector<PartKeys>()>& keys,
                  std::span<const std::string_view> childNames) {
    const std::vector<PartEntries>& parts = resources.Load(set, keys);
    for (const PartEntries& part : parts)
        part.factory->SetMaterial(part.texture);
    // An empty set leaves the root without a mesh or colour.
    if (parts.empty())
        return;
    root.CreateMesh(parts[0].factory);
    root.SetColour(kGrey, kGrey, kGrey);
    std::size_t i = 1;
    for (const std::string_view name : childNames) {
        // Names beyond the loaded parts are ignored, and parts beyond the names get no node.
        if (i >= parts.size())
            break;
        auto* child = new ModelNode(root.ChildName(name), parts[i++].factory);
        root.AttachChild(child);
        child->SetColour(kGrey, kGrey, kGrey);
    }
}
