/*
 * Exercises meshes, sectors and the scene through their public calls only. A new mesh copies its
 * factory's material. SetFlags changes only masked bits. A child is placed in its parent's frame
 * and drops out of the sector's top-level list. Removing or moving a root takes its children with
 * it, and Scene::Clear empties the scene's lookups. Each test builds its own Scene with
 * fixtures::Cube or fixtures::Box geometry. The randomized Sector test checks the sector after
 * every step against a plain vector that models its expected order and name lookups.
 */
#include "engine/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/mesh_factory.h"
#include "engine/scene.h"
#include "engine/sector.h"
#include "scene_fixtures.h"

namespace {

using engine::Vec3;

// Checks each component on its own so a failure names the axis; the default tolerance of 1e-4
// absorbs float error from rotations.
void ExpectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

TEST(Mesh, KeepsTheMaterialItsFactoryHadWhenItWasMade) {
    engine::Scene scene;
    auto sector = scene.CreateSector("world");
    auto red = scene.AddMaterial("red", engine::Image{1, 1, {255, 0, 0, 255}});
    auto blue = scene.AddMaterial("blue", engine::Image{1, 1, {0, 0, 255, 255}});
    engine::MeshFactory factory = fixtures::Cube(1);
    factory.SetMaterial(red);
    auto first = sector->CreateMesh(factory, "first");
    // The mesh made before this call must keep red, so CreateMesh has to take the factory's
    // material at creation rather than refer to the factory later.
    factory.SetMaterial(blue);
    auto second = sector->CreateMesh(factory, "second", {1, 2, 3});
    EXPECT_EQ(first->GetMaterial(), red);
    EXPECT_EQ(second->GetMaterial(), blue);
    EXPECT_EQ(second->GetName(), "second");
    ExpectNear(second->GetPosition(), {1, 2, 3});
    // A mesh made without a colour or flags starts white (1, 1, 1) with flags 0.
    ExpectNear(first->GetColour(), {1, 1, 1});
    EXPECT_EQ(first->GetFlags(), 0u);
}

TEST(Mesh, FlagsChangeOnlyTheMaskedBits) {
    engine::Mesh mesh("m", fixtures::Box(Vec3(0), Vec3(1)), nullptr);
    // The first argument is the mask and the second the value: mask 0x48 with value 0x48 sets both
    // bits on the empty flags.
    mesh.SetFlags(0x48, 0x48);
    EXPECT_EQ(mesh.GetFlags(), 0x48u);
    // Mask 0x08 with value 0 clears only that bit, so 0x48 becomes 0x40.
    mesh.SetFlags(0x08, 0);
    EXPECT_EQ(mesh.GetFlags(), 0x40u);
    // Value bits outside the mask are dropped: 0xff under mask 0x48 gives exactly 0x48, not 0xff.
    mesh.SetFlags(0x48, 0xff);
    EXPECT_EQ(mesh.GetFlags(), 0x48u);
}

TEST(Mesh, ChildIsPlacedRelativeToItsParent) {
    engine::Scene scene;
    auto sector = scene.CreateSector("world");
    const engine::MeshFactory cube = fixtures::Cube(0.5f);
    auto car = sector->CreateMesh(cube, "car", {10, 0, 0});
    auto wheel = sector->CreateMesh(cube, "car>wheel");
    ASSERT_TRUE(car->AddChild(wheel));
    wheel->SetPosition({0, 0, 2});
    car->SetRotation(engine::RotationY(1.57079632679f)); // the car faces +x
    // The wheel's local (0, 0, 2) turned a quarter about y becomes (2, 0, 0); added to the car's
    // (10, 0, 0) it gives (12, 0, 0).
    ExpectNear(wheel->GetWorldTransform().GetOrigin(), {12, 0, 0});
    car->SetPosition({0, 5, 0});
    // Moving only the parent moves the child: (0, 5, 0) plus the same turned offset (2, 0, 0).
    ExpectNear(wheel->GetWorldTransform().GetOrigin(), {2, 5, 0});
    // The child's own turn happens in the parent's frame.
    wheel->SetRotation(engine::RotationX(0.4f));
    // Rotate puts the new turn to the left of the wheel's own rotation, so the world rotation is
    // the car's, then this turn, then RotationX(0.4).
    wheel->Rotate(engine::RotationY(-0.2f));
    const engine::Mat3 expected =
        engine::RotationY(1.57079632679f) * engine::RotationY(-0.2f) * engine::RotationX(0.4f);
    // Compares the three vectors that Mat3's index gives, one at a time, with the same tolerance.
    for (int c = 0; c < 3; ++c)
        ExpectNear(wheel->GetWorldTransform().GetRotation()[c], expected[c]);
}

TEST(Mesh, ChildrenLeaveTheSectorTopLevelAndAreFoundByIndex) {
    engine::Scene scene;
    auto sector = scene.CreateSector("world");
    const engine::MeshFactory cube = fixtures::Cube(0.5f);
    auto root = sector->CreateMesh(cube, "root");
    auto a = sector->CreateMesh(cube, "root>a");
    auto b = sector->CreateMesh(cube, "root>b");
    root->AddChild(a);
    root->AddChild(b);
    // Only root stays in the sector's list once a and b hang from it.
    EXPECT_EQ(sector->GetMeshes().size(), 1u);
    // FindMesh searches top-level meshes only, so a child is not found by its name.
    EXPECT_EQ(sector->FindMesh("root>a"), nullptr);
    EXPECT_EQ(a->GetParent(), root.get());
    EXPECT_EQ(a->GetSector(), nullptr);
    // FindChild gives the position in adding order, and -1 for a mesh that is not a direct child.
    EXPECT_EQ(root->FindChild(*b), 1);
    EXPECT_EQ(root->FindChild(*root), -1);

    // RemoveChild hands back the removed mesh and clears its parent; later children shift down, so
    // b moves from index 1 to 0.
    EXPECT_EQ(root->RemoveChild(0), a);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(root->FindChild(*b), 0);
    // With one child left, index 1 and any negative index are out of range and give nullptr.
    EXPECT_EQ(root->RemoveChild(1), nullptr);
    EXPECT_EQ(root->RemoveChild(-1), nullptr);

    // No mesh may hang from itself or its own child.
    EXPECT_FALSE(root->AddChild(root));
    // b already hangs from root, so taking root under b would make a loop and is refused.
    EXPECT_FALSE(b->AddChild(root));
    EXPECT_FALSE(root->AddChild(nullptr));
    // The refused adds leave the existing link untouched.
    EXPECT_EQ(b->GetParent(), root.get());
}

TEST(Mesh, RemovingARootTakesItsChildrenOutOfTheScene) {
    engine::Scene scene;
    auto sector = scene.CreateSector("world");
    const engine::MeshFactory cube = fixtures::Cube(0.5f);
    auto keep = sector->CreateMesh(cube, "keep");
    auto root = sector->CreateMesh(cube, "root", {0, 0, 5});
    auto part = sector->CreateMesh(cube, "root>part");
    root->AddChild(part);
    // The beam from z = 10 down to z = 2 crosses root's cube (z from 4.5 to 5.5) and its child at
    // the same place, but never reaches keep at the origin.
    ASSERT_TRUE(sector->HitBeam({0, 0, 10}, {0, 0, 2}).has_value());

    // The first removal succeeds and a second one of the same mesh reports false.
    EXPECT_TRUE(sector->RemoveMesh(*root));
    EXPECT_FALSE(sector->RemoveMesh(*root));
    EXPECT_FALSE(sector->RemoveMesh(*part)); // a child is no top-level mesh
    EXPECT_EQ(sector->FindMesh("root"), nullptr);
    EXPECT_EQ(sector->FindMesh("keep"), keep);
    EXPECT_EQ(root->GetSector(), nullptr);
    // With the root and its child gone, nothing is left along the beam.
    EXPECT_FALSE(sector->HitBeam({0, 0, 10}, {0, 0, 2}).has_value());
}

// Random additions, removals by identity in any order, re-additions and moves into another
// sector or under a parent, checked after every step against a plain list of what the sector
// should hold in order: the sector's list, its lookups by name (names repeat) and every mesh's
// own sector; a removed root keeps its children, out of the scene with it.
TEST(Sector, RemovesMeshesByIdentityInAnyOrderAndKeepsTheRestInOrder) {
    const engine::MeshFactory cube = fixtures::Cube(0.5f);
    // Fixed seeds keep each run repeatable; four of them give four different sequences.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        engine::Scene scene;
        auto sector = scene.CreateSector("world");
        auto other = scene.CreateSector("other");
        std::vector<std::shared_ptr<engine::Mesh>> expected, out;
        std::mt19937 random(seed);
        const auto pick = [&](std::vector<std::shared_ptr<engine::Mesh>>& from) {
            // Takes a random element out of the given list and returns it, so each mesh sits in at
            // most one of expected and out.
            const auto it = from.begin() + static_cast<long>(random() % from.size());
            auto mesh = *it;
            from.erase(it);
            return mesh;
        };
        for (int step = 0; step < 400; ++step) {
            // Actions 0 to 2 add a mesh, 3 to 5 remove one, 6 re-adds a removed one when there is
            // any, and the rest move one away.
            const unsigned action = random() % 8;
            if (action < 3 || expected.empty()) {
                // Names repeat, so lookups must find the first of a name in order.
                auto root = sector->CreateMesh(cube, "m" + std::to_string(random() % 7));
                // Every root carries exactly one child, so removals can check that the child stays
                // with it.
                root->AddChild(std::make_shared<engine::Mesh>("part", cube));
                expected.push_back(root);
            } else if (action < 6) {
                auto root = pick(expected);
                ASSERT_TRUE(sector->RemoveMesh(*root));
                EXPECT_FALSE(sector->RemoveMesh(*root));
                EXPECT_EQ(root->GetSector(), nullptr);
                // The removed root keeps its child and remains that child's parent.
                ASSERT_EQ(root->GetChildren().size(), 1u);
                EXPECT_EQ(root->GetChildren()[0]->GetParent(), root.get());
                EXPECT_FALSE(sector->RemoveMesh(*root->GetChildren()[0]));
                out.push_back(root);
            } else if (action == 6 && !out.empty()) {
                auto root = pick(out);
                // A re-added mesh goes to the end of the sector's list, matching push_back on
                // expected.
                sector->AddMesh(root);
                expected.push_back(root);
            } else {
                // Leaves the sector by moving elsewhere: into the other sector or under a parent
                // that is itself outside the scene.
                auto root = pick(expected);
                if (random() % 2 == 0) {
                    // Adding to another sector takes the mesh out of this one without any
                    // RemoveMesh call.
                    other->AddMesh(root);
                    EXPECT_EQ(root->GetSector(), other.get());
                } else {
                    auto holder = std::make_shared<engine::Mesh>("holder", cube);
                    // The holder is never in a sector, so taking root under it leaves root with no
                    // sector.
                    ASSERT_TRUE(holder->AddChild(root));
                    EXPECT_EQ(root->GetSector(), nullptr);
                }
                // Either way the mesh has already left, so this sector no longer finds it to
                // remove.
                EXPECT_FALSE(sector->RemoveMesh(*root));
            }
            // Names are m0 to m6, matching random() % 7 above.
            for (int n = 0; n < 7; ++n) {
                const std::string name = "m" + std::to_string(n);
                const auto first =
                    std::find_if(expected.begin(), expected.end(),
                                 [&](const auto& m) { return m->GetName() == name; });
                // FindMesh must give the first mesh of that name in list order, or nullptr when
                // none is left.
                EXPECT_EQ(sector->FindMesh(name), first == expected.end() ? nullptr : *first);
            }
            // Asking for the list between removals closes the gaps at every stage.
            if (step % 3 == 0) {
                ASSERT_EQ(sector->GetMeshes(), expected) << "seed " << seed << " step " << step;
                for (const auto& mesh : expected)
                    EXPECT_EQ(mesh->GetSector(), sector.get());
            }
        }
        // After the last step the full list must match even if the step was not a multiple of 3.
        ASSERT_EQ(sector->GetMeshes(), expected);
        // Removing everything, last first, leaves an empty sector that takes meshes again.
        for (auto it = expected.rbegin(); it != expected.rend(); ++it)
            EXPECT_TRUE(sector->RemoveMesh(**it));
        EXPECT_TRUE(sector->GetMeshes().empty());
        // The new mesh at z = 5 lies on the beam, so it must be the one the beam hits.
        auto again = sector->CreateMesh(cube, "again", {0, 0, 5});
        EXPECT_EQ(sector->GetMeshes(), std::vector<std::shared_ptr<engine::Mesh>>{again});
        EXPECT_EQ(sector->HitBeam({0, 0, 10}, {0, 0, 2})->mesh, again);
    }
}

TEST(Mesh, MovingAMeshToAnotherParentOrSector) {
    engine::Scene scene;
    auto one = scene.CreateSector("one");
    auto two = scene.CreateSector("two");
    // Asking for a sector name that already exists returns the existing sector instead of a second
    // one.
    EXPECT_EQ(scene.CreateSector("one"), one);
    const engine::MeshFactory cube = fixtures::Cube(0.5f);
    auto p = one->CreateMesh(cube, "p");
    auto q = one->CreateMesh(cube, "q");
    auto c = one->CreateMesh(cube, "c");
    p->AddChild(c);
    // Adding c under q takes it away from p, so a mesh has at most one parent.
    q->AddChild(c);
    EXPECT_TRUE(p->GetChildren().empty());
    EXPECT_EQ(c->GetParent(), q.get());
    // Moving c into a sector detaches it from q and makes it top-level there.
    two->AddMesh(c);
    EXPECT_TRUE(q->GetChildren().empty());
    EXPECT_EQ(c->GetSector(), two.get());
    two->AddMesh(q);
    // Moving q leaves p alone in sector one.
    EXPECT_EQ(one->GetMeshes().size(), 1u);
    EXPECT_EQ(two->GetMeshes().size(), 2u);
}

TEST(Scene, ClearForgetsEverythingButLeavesHeldMeshesValid) {
    engine::Scene scene;
    auto sector = scene.CreateSector("world");
    scene.AddMaterial("m", engine::Image{1, 1, {1, 2, 3, 4}});
    scene.AddCameraPosition({"cam", "world", {}, {0, 0, 1}, {0, 1, 0}});
    scene.SetSkyColour({0.5f, 0.5f, 1});
    auto mesh = sector->CreateMesh(fixtures::Cube(1), "m");
    scene.Clear();
    EXPECT_EQ(scene.FindSector("world"), nullptr);
    EXPECT_EQ(scene.FindMaterial("m"), nullptr);
    EXPECT_TRUE(scene.GetCameraPositions().empty());
    // Clear resets the sky colour to black.
    ExpectNear(scene.GetSkyColour(), {0, 0, 0});
    // A mesh still held outside the scene keeps its data after Clear.
    EXPECT_EQ(mesh->GetName(), "m");
    ASSERT_TRUE(sector->HitBeam({0, 0, -5}, {0, 0, 5}).has_value()); // the held sector still works
}

TEST(Scene, MaterialsAreFoundByExactNameAndReplacedInPlace) {
    engine::Scene scene;
    auto m = scene.AddMaterial("Wood", engine::Image{1, 1, {1, 2, 3, 4}});
    const auto serial = m->GetSerial();
    EXPECT_EQ(scene.FindMaterial("Wood"), m);
    EXPECT_EQ(scene.FindMaterial("wood"), nullptr);
    // Adding a material under an existing name reuses the same object, replacing its picture and
    // giving it a new serial.
    EXPECT_EQ(scene.AddMaterial("Wood", engine::Image{2, 1, {0, 0, 0, 0, 5, 5, 5, 5}}), m);
    EXPECT_EQ(m->GetPicture().width, 2);
    EXPECT_NE(m->GetSerial(), serial);
    // A file that cannot be loaded gives nullptr and registers nothing under its name.
    EXPECT_EQ(scene.LoadTexture("x", "/nonexistent/picture.png"), nullptr);
    EXPECT_EQ(scene.FindMaterial("x"), nullptr);
}

} // namespace
