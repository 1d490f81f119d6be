/*
 * Tests ModelNode against a scene fixture: part names built from the parent's name and a '>', and
 * factory names; meshes made in the current sector and entered in the app's model list; children
 * kept in attachment order and found by full name; hiding and removal that reach a whole tree; a
 * kept position that follows the mesh; nodes with no mesh; and a ModelNodeRefList that stays
 * consistent under every order of removal. Most tests build a car through MakeCar and remove its
 * root at the end, because removing the root takes every part out of the scene and the list with
 * it.
 */
#include "engine/sector.h"
#include "shell/model_node.h"
#include "tests/shell/scene_fixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Vec3;

// A hidden mesh needs both flags set and a shown mesh needs neither, so the tests mask out any
// other bits.
constexpr std::uint32_t kHiddenFlags = engine::kMeshInvisible | engine::kMeshNoHitBeam;

// A car: a root with two wheels and a seat, in that order.
struct Car {
    ModelNode* root;
    ModelNode* wheel1;
    ModelNode* wheel2;
    ModelNode* seat;
};

class ModelNodeTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // An ASSERT failing in SetUp stops the test before its body runs.
        ASSERT_TRUE(Open());
    }
    Car MakeCar(const std::string& name) {
        // The root is made first, because the part names are built from it.
        Car car{Box(name), nullptr, nullptr, nullptr};
        car.wheel1 = Box(car.root->ChildName("wheel1"));
        car.wheel2 = Box(car.root->ChildName("wheel2"));
        car.seat = Box(car.root->ChildName("seat"));
        // Attached in this order, which FirstChild and NextChild then return.
        for (ModelNode* part : {car.wheel1, car.wheel2, car.seat})
            car.root->AttachChild(part);
        return car;
    }
    engine::Sector& Sector() { return *app_->GetCurrentSector(); }
};

TEST_F(ModelNodeTest, NamesOfPartsAndFactories) {
    ModelNode node("car7_LOD1");
    // A child's name is the parent's name, '>', then the part name.
    EXPECT_EQ(node.ChildName("kolo1l_pneu"), "car7_LOD1>kolo1l_pneu");
    EXPECT_EQ(ModelNode::FactoryName("FACTORY_CAR1_BBOX", "T5_LOD4"), "FACTORY_CAR1_BBOX(T5_LOD4)");
    // No length limit.
    const std::string longName(10000, 'x');
    // 10,000 characters + '>' + "p" = 10,002 characters.
    EXPECT_EQ(ModelNode(longName).ChildName("p").size(), 10002u);
}

TEST_F(ModelNodeTest, AMeshIsMadeInTheCurrentSectorAndEnteredInTheModelList) {
    ModelNode* node = Box("house1");
    ASSERT_TRUE(node->GetMeshWrapper());
    EXPECT_EQ(node->GetMeshWrapper()->GetName(), "house1");
    EXPECT_EQ(node->GetMeshWrapper()->GetSector(), &Sector());
    EXPECT_EQ(Sector().GetName(), "world");
    EXPECT_EQ(app_->FindMesh("house1", false), node);
    EXPECT_EQ(node->GetKind(), ModelNode::kPlain);
    node->Remove();
    EXPECT_EQ(app_->FindMesh("house1", false), nullptr);
    EXPECT_EQ(Sector().FindMesh("house1"), nullptr);
}

TEST_F(ModelNodeTest, ChildrenComeInAttachmentOrderAndAreFoundByFullName) {
    Car car = MakeCar("car1_LOD1");
    // NextChild continues from where the previous FirstChild or NextChild call stopped, and
    // returns nullptr after the last child.
    EXPECT_EQ(car.root->FirstChild(), car.wheel1);
    EXPECT_EQ(car.root->NextChild(), car.wheel2);
    EXPECT_EQ(car.root->NextChild(), car.seat);
    EXPECT_EQ(car.root->NextChild(), nullptr);
    EXPECT_EQ(car.seat->FirstChild(), nullptr);
    EXPECT_EQ(car.root->FindChild("car1_LOD1>wheel2"), car.wheel2);
    // Only the full name finds a child; the bare part name does not.
    EXPECT_EQ(car.root->FindChild("wheel2"), nullptr);
    EXPECT_EQ(car.wheel2->GetParent(), car.root);
    // The parts hang from the root's mesh and are placed relative to it.
    ASSERT_EQ(car.root->GetMeshWrapper()->GetChildren().size(), 3u);
    car.wheel1->SetPosition(Vec3(2, 0, 0));
    car.root->SetPosition(Vec3(10, 0, 0));
    // The wheel's offset of 2 plus the root's 10 gives a world origin of 12.
    EXPECT_EQ(car.wheel1->GetMeshWrapper()->GetWorldTransform().GetOrigin(), Vec3(12, 0, 0));
    car.root->Remove();
}

TEST_F(ModelNodeTest, HidingARootHidesEveryPartAndPartsAttachedLater) {
    Car car = MakeCar("car1_LOD1");
    car.root->Hide(true);
    for (ModelNode* node : {car.root, car.wheel1, car.wheel2, car.seat}) {
        EXPECT_TRUE(node->IsHidden()) << node->GetName();
        EXPECT_EQ(node->GetMeshWrapper()->GetFlags() & kHiddenFlags, kHiddenFlags);
    }
    // The crate is made after Hide and attached later, and it still takes on the root's hidden
    // state.
    ModelNode* crate = Box(car.root->ChildName("crate"));
    car.root->AttachChild(crate);
    EXPECT_TRUE(crate->IsHidden());
    EXPECT_EQ(crate->GetMeshWrapper()->GetFlags() & kHiddenFlags, kHiddenFlags);

    car.root->Show(true);
    for (ModelNode* node : {car.root, car.wheel1, car.wheel2, car.seat, crate}) {
        EXPECT_FALSE(node->IsHidden()) << node->GetName();
        EXPECT_EQ(node->GetMeshWrapper()->GetFlags() & kHiddenFlags, 0u);
    }
    // Not recursive: the node alone.
    car.root->Hide(false);
    EXPECT_TRUE(car.root->IsHidden());
    // The seat was shown by Show(true) above and stays shown, because this Hide reaches only the
    // root.
    EXPECT_FALSE(car.seat->IsHidden());
    EXPECT_EQ(car.seat->GetMeshWrapper()->GetFlags() & kHiddenFlags, 0u);
    car.root->Remove();
}

TEST_F(ModelNodeTest, RemovingARootTakesTheWholeModelOutOfTheSceneAndTheModelList) {
    // Taken as a baseline, because the list may already hold nodes.
    const int before = app_->GetModelNodes().Count();
    Car car = MakeCar("car1_LOD1");
    // The root and its three parts make 4 entries.
    EXPECT_EQ(app_->GetModelNodes().Count(), before + 4);
    // Kept so that the mesh's sector can still be checked after Remove.
    const auto rootMesh = car.root->GetMeshWrapper();
    car.root->Remove();
    EXPECT_EQ(app_->GetModelNodes().Count(), before);
    for (const char* name : {"car1_LOD1", "car1_LOD1>wheel1", "car1_LOD1>wheel2", "car1_LOD1>seat"})
        EXPECT_EQ(app_->FindMesh(name, false), nullptr) << name;
    EXPECT_EQ(Sector().FindMesh("car1_LOD1"), nullptr);
    EXPECT_EQ(rootMesh->GetSector(), nullptr);
}

TEST_F(ModelNodeTest, RemovingAPartTakesItOutOfItsParent) {
    Car car = MakeCar("car1_LOD1");
    const auto wheelMesh = car.wheel2->GetMeshWrapper();
    EXPECT_TRUE(car.root->RemoveChild("car1_LOD1>wheel2"));
    // The second removal finds no child of that name left and returns false.
    EXPECT_FALSE(car.root->RemoveChild("car1_LOD1>wheel2"));
    EXPECT_EQ(car.root->FindChild("car1_LOD1>wheel2"), nullptr);
    EXPECT_EQ(app_->FindMesh("car1_LOD1>wheel2", false), nullptr);
    // -1 means the wheel's mesh is no longer among the root mesh's children.
    EXPECT_EQ(car.root->GetMeshWrapper()->FindChild(*wheelMesh), -1);
    EXPECT_EQ(wheelMesh->GetParent(), nullptr);
    // The remaining children keep their order.
    EXPECT_EQ(car.root->FirstChild(), car.wheel1);
    EXPECT_EQ(car.root->NextChild(), car.seat);
    EXPECT_EQ(car.root->NextChild(), nullptr);
    car.root->Remove();
}

TEST_F(ModelNodeTest, RemovingOneOfTwoNodesOfTheSameNameLeavesTheOtherFindable) {
    // An object named like a house, and a house part named like a part of another car.
    ModelNode* house = Box("house");
    ModelNode* lookalike = Box("house");
    // Removing the later of two same-named nodes must leave the first one findable.
    lookalike->Remove();
    EXPECT_EQ(app_->FindMesh("house", false), house);

    Car first = MakeCar("car");
    Car second = MakeCar("car");
    second.root->RemoveChild("car>seat");
    EXPECT_EQ(first.root->FindChild("car>seat"), first.seat);
    second.root->Remove();
    EXPECT_EQ(app_->FindMesh("car", false), first.root);
    EXPECT_EQ(app_->FindMesh("car>seat", false), first.seat);
    first.root->Remove();
    house->Remove();
    EXPECT_EQ(app_->FindMesh("house", false), nullptr);
}

// Every order of taking four references out, each by its reference or by its node, with a
// reference added after each step: the list walks in order from its head and stays whole.
TEST(ModelNodeRefListTest, ReferencesLeaveInAnyOrderAndTheListStaysWhole) {
    const std::vector<std::string> names = {"a", "b", "c", "d"};
    // Starting sorted, next_permutation visits all 24 orders before it returns false.
    std::vector<int> order = {0, 1, 2, 3};
    do {
        std::vector<std::unique_ptr<ModelNode>> nodes;
        ModelNodeRefList list;
        std::vector<ModelNodeRef*> refs;
        for (const std::string& name : names) {
            nodes.push_back(std::make_unique<ModelNode>(name));
            refs.push_back(new ModelNodeRef(nodes.back().get()));
            list.Add(refs.back());
        }
        std::vector<std::string> expected = names;
        for (std::size_t step = 0; step < order.size(); ++step) {
            const int gone = order[step];
            // Even steps remove by reference and odd steps by node, so both paths remove from
            // every position across the permutations.
            if (step % 2 == 0)
                list.Remove(refs[gone]);
            else
                list.RemoveNode(nodes[gone].get());
            std::erase(expected, names[gone]);
            // A reference added now and taken out again must leave the rest as it was.
            nodes.push_back(std::make_unique<ModelNode>("new"));
            auto* added = new ModelNodeRef(nodes.back().get());
            list.Add(added);
            // Add appends at the tail.
            EXPECT_EQ(list.Tail(), added);
            list.Remove(added);

            std::vector<std::string> walked;
            for (ModelNodeRef* ref = list.Head(); ref; ref = ModelNodeRefList::NextOf(ref))
                walked.push_back(ref->GetName());
            EXPECT_EQ(walked, expected)
                << "order " << order[0] << order[1] << order[2] << order[3] << ", step " << step;
            EXPECT_EQ(list.Count(), static_cast<int>(expected.size()));
            // An empty list is compared as "" on both sides.
            EXPECT_EQ(list.Tail() ? static_cast<ModelNodeRef*>(list.Tail())->GetName() : "",
                      expected.empty() ? "" : expected.back());
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ModelNodeTest, ColourAndPlacementReachTheMesh) {
    ModelNode* a = Box("a");
    ModelNode* b = Box("b");
    a->SetColour(0.75, 0.5, 1.0);
    EXPECT_EQ(a->GetMeshWrapper()->GetColour(), Vec3(0.75f, 0.5f, 1.0f));
    // The heading of 1.0 given here is what b reports after CopyPlacement.
    a->PlaceOnTerrain(10, 20, 1.0, false);
    a->RotateX(0.3);
    b->CopyPlacement(a);
    EXPECT_EQ(b->GetTransform().GetRotation(), a->GetTransform().GetRotation());
    EXPECT_EQ(b->GetPosition(), a->GetPosition());
    EXPECT_EQ(b->GetHeading(), 1.0);
    a->Remove();
    b->Remove();
}

// The node's own copy of its position, which the levels of detail read every frame, follows the
// mesh through every placement.
TEST_F(ModelNodeTest, ThePositionItKeepsIsItsMeshsAfterEveryPlacement) {
    Car car = MakeCar("car");
    ModelNode* other = Box("other");
    other->SetPosition(Vec3(7, 8, 9));
    // Each step is labelled, so that a failure names the placement that broke the kept position.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"set position", [&] { car.root->SetPosition(Vec3(1, 2, 3)); }},
        {"set transform",
         [&] { car.root->SetTransform(engine::Transform(engine::RotationY(1), Vec3(4, 5, 6))); }},
        {"turn", [&] { car.root->RotateZ(0.5); }},
        {"copy", [&] { car.root->CopyPlacement(other); }},
        {"place", [&] { car.root->PlaceOnTerrain(30, 40, 2.0, true); }},
        {"place clamped", [&] { car.root->PlaceOnTerrainClamped(-5, 40, 1.0, false); }},
        {"part", [&] { car.wheel1->SetPosition(Vec3(0.5f, 0.2f, 1)); }},
    };
    for (const auto& [what, step] : steps) {
        step();
        for (ModelNode* node : {car.root, car.wheel1})
            EXPECT_EQ(node->GetPosition(), node->GetMeshWrapper()->GetPosition()) << what;
    }
    car.root->Remove();
    other->Remove();
}

TEST_F(ModelNodeTest, ANodeWithoutAMeshDoesNothingAndStillGoesWithItsTree) {
    ModelNode* root = Box("root");
    // Made with new and without Box, so it has no mesh.
    auto* bare = new ModelNode("root>bare");
    EXPECT_FALSE(bare->CreateMesh(nullptr));
    EXPECT_EQ(app_->FindMesh("root>bare", false), nullptr);
    bare->SetPosition(Vec3(1, 2, 3));
    bare->SetColour(1, 0, 0);
    bare->RotateX(1);
    bare->Hide(true);
    bare->PlaceOnTerrain(5, 5, 1, true);
    // Every call above had no effect: the position is still zero and the rotation the identity.
    EXPECT_EQ(bare->GetPosition(), Vec3(0));
    EXPECT_EQ(bare->GetTransform().GetRotation(), engine::Mat3(1.0f));
    root->AttachChild(bare);
    EXPECT_EQ(root->FirstChild(), bare);
    // With no mesh, there is nothing to hang from the root's mesh, yet the node still counts as a
    // child.
    EXPECT_TRUE(root->GetMeshWrapper()->GetChildren().empty());
    // The bare node is deleted with its tree (the sanitizer build would see a leak otherwise).
    root->Remove();
    // A second mesh for a node that has one is refused.
    ModelNode* node = Box("node");
    EXPECT_FALSE(node->CreateMesh(app_->FindMeshFactory(node->GetFactoryEntry()->GetName(), true)));
    // A count of 1 shows that the refused call added no entry, and that the earlier tree has left
    // the list.
    EXPECT_EQ(app_->GetModelNodes().Count(), 1);
    node->Remove();
}

// This fixture never calls Open, so there is no map.
class ModelNodeWithoutMap : public SceneFixture {};

TEST_F(ModelNodeWithoutMap, NoMeshIsMadeBeforeAMapHasACurrentSector) {
    Start(SceneConfig());
    TestApp& app = Make();
    WriteBox("box.obj", Vec3(-1), Vec3(1));
    ModelNode node("box", app.LoadMeshFactory("BOX", "box.obj"));
    EXPECT_FALSE(node.GetMeshWrapper());
    EXPECT_EQ(app.FindMesh("box", false), nullptr);
    // With no map, the terrain height is 0 and picking finds nothing.
    EXPECT_EQ(app.TerrainHeight(1, 1), 0.0);
    EXPECT_EQ(app.PickMesh(10, 10, true), nullptr);
}

} // namespace
