#include "scene3d/app3d.h"

#include "scene3d/lod_mesh.h"
#include "scene3d/palm_tree_models.h"

#include <cstdlib>
#include <string>

namespace {

constexpr int kPalmTrees = 5000;
// The ground the trees may stand on: x from 0 to 400, z from 0 to 800, above this height.
constexpr double kAreaX = 400.0;
constexpr double kAreaZ = 800.0;
constexpr double kShore = 0.3;
// Draws for one tree before the scattering gives up: on a map with no ground above the shore
// no draw would ever place it.
constexpr int kDrawsPerTree = 10000;

double RandomUpTo(double extent) {
    return (std::rand() % 10001) / 10000.0 * extent;
}

} // namespace

void App3D::PlacePalmTrees() {
    const double t1 = palmThresholds_[0].Get();
    const double t2 = palmThresholds_[1].Get();
    const double t3 = palmThresholds_[2].Get();
    for (int i = 0; i < kPalmTrees; ++i) {
        const std::string name = "tree" + std::to_string(i);
        ModelNode* lod1 = new PalmTreeModelLOD1(modelResources_, name + "_LOD1");
        ModelNode* lod2 = new PalmTreeModelLOD2(modelResources_, name + "_LOD2");
        ModelNode* lod3 = new PalmTreeModelLOD3(modelResources_, name + "_LOD3");
        auto* tree = new LODMesh(name, -1, lod1, t1, lod2, t2, lod3, t3, nullptr);
        double x = 0.0;
        double z = 0.0;
        int draws = 0;
        do {
            if (draws++ == kDrawsPerTree) {
                tree->Release();
                return;
            }
            x = RandomUpTo(kAreaX);
            z = RandomUpTo(kAreaZ);
        } while (TerrainHeightClamped(x, z) <= kShore);
        tree->GetCurrentModel()->PlaceOnTerrain(x, z, 0.0, true);
        tree->Show();
    }
}
