/*
 * These tests check the house and palm tree model classes against the configuration keys they load
 * from. Each class builds a plain root node, with named child nodes for some parts, and every node
 * takes its mesh factory and material from a key made of type, part and level. The kHouses table
 * of makers lets one loop cover six house types at three levels. The house tests use
 * ModelFixture's resources_ and app_. The palm test opens a small scene whose model files SetUp
 * writes, and uses a fresh ModelResources. Both also check that a second model of a class reuses
 * the factories, geometry and materials of the first, while different levels get factories of
 * their own.
 */
#include "scene3d/house_models.h"
#include "scene3d/palm_tree_models.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/scene3d/model_fixture.h"
#include "tests/shell/scene_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Maker = std::function<ModelNode*(ModelResources&, const std::string&)>;

// Each maker is a lambda with no captures, so one table cell records how to build one class; the
// caller receives the node from a plain new.
template <class Model> Maker Make() {
    return [](ModelResources& resources, const std::string& name) {
        return new Model(resources, name);
    };
}

// The house classes by type (rows) and level (columns).
const Maker kHouses[6][3] = {
    {Make<House1ModelLOD1>(), Make<House1ModelLOD2>(), Make<House1ModelLOD3>()},
    {Make<House2ModelLOD1>(), Make<House2ModelLOD2>(), Make<House2ModelLOD3>()},
    {Make<House3ModelLOD1>(), Make<House3ModelLOD2>(), Make<House3ModelLOD3>()},
    {Make<House4ModelLOD1>(), Make<House4ModelLOD2>(), Make<House4ModelLOD3>()},
    {Make<House5ModelLOD1>(), Make<House5ModelLOD2>(), Make<House5ModelLOD3>()},
    {Make<House6ModelLOD1>(), Make<House6ModelLOD2>(), Make<House6ModelLOD3>()},
};

// Follows node, mesh wrapper and geometry in turn, so the node must have both a wrapper and a
// geometry; it is used to compare levels by size.
std::size_t Triangles(const ModelNode* node) {
    return node->GetMeshWrapper()->GetGeometry()->GetTriangleCount();
}

class HouseModelsTest : public ModelFixture {};

// For example, type 2 at level 3 is named "Pati_HOUSE2_1_LOD3": its root comes from
// FACTORY_HOUSE2_ZAKL_LOD3, and its children "Pati_HOUSE2_1_LOD3>steny" and ">strecha" come from
// FACTORY_HOUSE2_STENY_LOD3 and FACTORY_HOUSE2_STRECHA_LOD3.
TEST_F(HouseModelsTest, EachTypeAndLevelIsMadeFromItsOwnKeys) {
    // The order matches meshes below: the root is ZAKL, child 0 is STENY and child 1 is STRECHA.
    const char* parts[] = {"ZAKL", "STENY", "STRECHA"};
    for (int type = 1; type <= 6; ++type) {
        std::vector<ModelNode*> levels;
        for (int level = 1; level <= 3; ++level) {
            const std::string name =
                "Pati_HOUSE" + std::to_string(type) + "_1_LOD" + std::to_string(level);
            // Type and level count from 1, while the table's rows and columns count from 0.
            ModelNode* house = kHouses[type - 1][level - 1](*resources_, name);
            levels.push_back(house);
            EXPECT_EQ(house->GetKind(), ModelNode::kPlain) << name;
            const std::vector<ModelNode*> children = Children(house);
            // ASSERT ends the test here, so children[0] and children[1] are never read when there
            // are fewer than two.
            ASSERT_EQ(children.size(), 2u) << name;
            EXPECT_EQ(children[0]->GetName(), name + ">steny");
            EXPECT_EQ(children[1]->GetName(), name + ">strecha");
            const ModelNode* meshes[] = {house, children[0], children[1]};
            for (int p = 0; p < 3; ++p) {
                const std::string stem = "HOUSE" + std::to_string(type) + "_" + parts[p];
                const std::string lod = "_LOD" + std::to_string(level);
                EXPECT_EQ(FactoryOf(meshes[p]), "FACTORY_" + stem + lod) << name;
                EXPECT_EQ(MaterialOf(meshes[p]), "TEXTURE_" + stem + lod) << name;
                EXPECT_EQ(Grey(meshes[p]), 0.75f) << name;
                EXPECT_EQ(meshes[p]->GetPosition(), engine::Vec3(0.0f)) << name;
                // Each part must also be found by its own name, as the very same node.
                EXPECT_EQ(app_->FindMesh(meshes[p]->GetName(), false), meshes[p]);
            }
        }
        // The three levels read one file per part, each into a factory of its own.
        for (int level = 1; level < 3; ++level) {
            // levels[1] and levels[2] (LOD2 and LOD3) are each compared with levels[0]; the test
            // data gives every level the same triangle count, so only the factory entries tell the
            // levels apart.
            const std::vector<ModelNode*> a = Children(levels[0]), b = Children(levels[level]);
            EXPECT_NE(levels[level]->GetFactoryEntry(), levels[0]->GetFactoryEntry());
            EXPECT_EQ(Triangles(levels[level]), Triangles(levels[0])) << type;
            for (int child = 0; child < 2; ++child) {
                EXPECT_NE(b[child]->GetFactoryEntry(), a[child]->GetFactoryEntry());
                EXPECT_EQ(Triangles(b[child]), Triangles(a[child])) << type;
            }
        }
    }
}

// This first check shows that no house 2 at level 1 has been loaded yet in this fixture, so the
// model made next is the first of its class.
TEST_F(HouseModelsTest, ModelsOfOneClassShareFactoriesAndMaterialsLoadedAtTheFirst) {
    EXPECT_EQ(app_->FindMeshFactory("FACTORY_HOUSE2_ZAKL_LOD1", false), nullptr);
    ModelNode* first = new House2ModelLOD1(*resources_, "Pati_HOUSE2_1_LOD1");
    EXPECT_EQ(app_->FindMesh("Pati_HOUSE2_1_LOD1", false), first);
    EXPECT_NE(app_->FindMesh("Pati_HOUSE2_1_LOD1>steny", false), nullptr);
    EXPECT_NE(app_->FindMesh("Pati_HOUSE2_1_LOD1>strecha", false), nullptr);
    // Another level of the type is loaded only with its own first model.
    EXPECT_EQ(app_->FindMeshFactory("FACTORY_HOUSE2_ZAKL_LOD2", false), nullptr);
    EXPECT_EQ(app_->FindMaterial("TEXTURE_HOUSE2_ZAKL_LOD2", false), nullptr);

    // A second name of the same class; no new keys should be read for it.
    ModelNode* second = new House2ModelLOD1(*resources_, "Pati_HOUSE2_2_LOD1");
    const std::vector<ModelNode*> a = Children(first), b = Children(second);
    EXPECT_EQ(second->GetFactoryEntry(), first->GetFactoryEntry());
    EXPECT_EQ(second->GetMeshWrapper()->GetMaterial(), first->GetMeshWrapper()->GetMaterial());
    for (int child = 0; child < 2; ++child) {
        EXPECT_EQ(b[child]->GetFactoryEntry(), a[child]->GetFactoryEntry());
        EXPECT_EQ(b[child]->GetMeshWrapper()->GetGeometry(),
                  a[child]->GetMeshWrapper()->GetGeometry());
        EXPECT_EQ(b[child]->GetMeshWrapper()->GetMaterial(),
                  a[child]->GetMeshWrapper()->GetMaterial());
    }
}

// Palm trees on a small map: the generated data set need not have their keys.
class PalmTreeModelsTest : public SceneFixture {
protected:
    // The model files are written before Open, because the configuration lines point to them. The
    // leaf boxes end at heights 5, 6 and 7, so each leaf level has a geometry of its own.
    void SetUp() override {
        SceneFixture::SetUp();
        ExitGuard::Arm();
        WriteBox("trunk1.obj", engine::Vec3(-0.2f, 0, -0.2f), engine::Vec3(0.2f, 4, 0.2f));
        WriteBox("trunk2.obj", engine::Vec3(-0.3f, 0, -0.3f), engine::Vec3(0.3f, 4, 0.3f));
        for (int level = 1; level <= 3; ++level)
            WriteBox("leaves" + std::to_string(level) + ".obj", engine::Vec3(-2, 3, -2),
                     engine::Vec3(2, 4.0f + level, 2));
        // No KMEN key is given for level 3, since the LOD3 palm is leaves alone. A failed Open
        // stops SetUp through ASSERT.
        ASSERT_TRUE(Open({}, SceneConfig("FACTORY_PALMTREE_KMEN_LOD1=trunk1.obj\n"
                                         "FACTORY_PALMTREE_KMEN_LOD2=trunk2.obj\n"
                                         "FACTORY_PALMTREE_LISTY_LOD1=leaves1.obj\n"
                                         "FACTORY_PALMTREE_LISTY_LOD2=leaves2.obj\n"
                                         "FACTORY_PALMTREE_LISTY_LOD3=leaves3.obj\n"
                                         "TEXTURE_PALMTREE_KMEN_LOD1=tex/b1_l1.png\n"
                                         "TEXTURE_PALMTREE_KMEN_LOD2=tex/b1_l2.png\n"
                                         "TEXTURE_PALMTREE_LISTY=grass.png\n")));
    }
    void TearDown() override {
        SceneFixture::TearDown();
        ExitGuard::Disarm();
    }
};

TEST_F(PalmTreeModelsTest, TrunkWithLeavesThenLeavesAloneSharingTheLeafTexture) {
    // A fresh ModelResources, so that the first palm of each class loads its own factories here.
    ModelResources resources;
    ModelNode* levels[] = {new PalmTreeModelLOD1(resources, "palm_LOD1"),
                           new PalmTreeModelLOD2(resources, "palm_LOD2"),
                           new PalmTreeModelLOD3(resources, "palm_LOD3")};
    struct Expected {
        const char* rootFactory;
        const char* rootTexture;
        const char* leafFactory;
    };
    // The third row has a null leafFactory: its root mesh is the leaves themselves, taking the
    // shared leaf texture, and it has no child.
    const Expected expected[] = {
        {"FACTORY_PALMTREE_KMEN_LOD1", "TEXTURE_PALMTREE_KMEN_LOD1", "FACTORY_PALMTREE_LISTY_LOD1"},
        {"FACTORY_PALMTREE_KMEN_LOD2", "TEXTURE_PALMTREE_KMEN_LOD2", "FACTORY_PALMTREE_LISTY_LOD2"},
        {"FACTORY_PALMTREE_LISTY_LOD3", "TEXTURE_PALMTREE_LISTY", nullptr},
    };
    for (int level = 0; level < 3; ++level) {
        ModelNode* palm = levels[level];
        const Expected& e = expected[level];
        EXPECT_EQ(palm->GetKind(), ModelNode::kPlain);
        EXPECT_EQ(FactoryOf(palm), e.rootFactory);
        EXPECT_EQ(MaterialOf(palm), e.rootTexture);
        EXPECT_EQ(Grey(palm), 0.75f);
        const std::vector<ModelNode*> children = Children(palm);
        if (e.leafFactory == nullptr) {
            EXPECT_TRUE(children.empty());
            continue;
        }
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children[0]->GetName(), palm->GetName() + ">listy");
        EXPECT_EQ(FactoryOf(children[0]), e.leafFactory);
        EXPECT_EQ(MaterialOf(children[0]), "TEXTURE_PALMTREE_LISTY");
        EXPECT_EQ(Grey(children[0]), 0.75f);
    }
    // One leaf texture for every level; each level's leaves from their own file.
    const auto leaves = [&](int level) {
        // At LOD3 the leaves are the root's own mesh; at the other levels they are the first
        // child's.
        return level == 2 ? levels[2]->GetMeshWrapper()
                          : Children(levels[level])[0]->GetMeshWrapper();
    };
    EXPECT_EQ(leaves(0)->GetMaterial(), leaves(2)->GetMaterial());
    EXPECT_EQ(leaves(1)->GetMaterial(), leaves(2)->GetMaterial());
    // leaves1.obj ends at height 5 and leaves2.obj at 6, so the first two levels cannot share a
    // geometry.
    EXPECT_NE(leaves(0)->GetGeometry(), leaves(1)->GetGeometry());
    // A second palm of a class shares its factories.
    ModelNode* again = new PalmTreeModelLOD1(resources, "palm2_LOD1");
    // Both the root and the leaf child of the second LOD1 palm must point at the first palm's
    // factory entries.
    EXPECT_EQ(again->GetFactoryEntry(), levels[0]->GetFactoryEntry());
    EXPECT_EQ(Children(again)[0]->GetFactoryEntry(), Children(levels[0])[0]->GetFactoryEntry());
}

} // namespace
