#include "engine/sector.h"

#include <gtest/gtest.h>

#include <random>

#include <glm/geometric.hpp>

#include "engine/mesh_factory.h"
#include "engine/terrain.h"
#include "scene_fixtures.h"

namespace {

using engine::Vec3;

class BeamTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::Mesh> Cube(const std::string& name, const Vec3& position) {
        return sector_.CreateMesh(cube_, name, position);
    }
    // The mesh the beam hits first, or null.
    std::shared_ptr<engine::Mesh> Hit(const Vec3& start, const Vec3& end) const {
        const auto hit = sector_.HitBeam(start, end);
        return hit ? hit->mesh : nullptr;
    }

    engine::Sector sector_{"world"};
    engine::MeshFactory cube_ = fixtures::Cube(1.0f);
};

TEST_F(BeamTest, ReturnsTheNearestMeshWhateverTheOrder) {
    Cube("far", {0, 0, 20});
    auto near = Cube("near", {0, 0, 10});
    Cube("aside", {5, 0, 0});
    const auto hit = sector_.HitBeam({0, 0, -100}, {0, 0, 100});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->mesh, near);
    EXPECT_NEAR(hit->fraction, 109.0f / 200.0f, 1e-5);
    EXPECT_NEAR(hit->point.z, 9.0f, 1e-3);
    // Coming from the other side the far cube is the nearest.
    EXPECT_EQ(Hit({0, 0, 100}, {0, 0, -100}), sector_.FindMesh("far"));
}

TEST_F(BeamTest, MissesAndShortBeams) {
    Cube("cube", {0, 0, 10});
    EXPECT_FALSE(sector_.HitBeam({3, 0, -100}, {3, 0, 100}).has_value());
    EXPECT_FALSE(sector_.HitBeam({0, 0, -100}, {0, 0, 8.9f}).has_value()); // stops short
    EXPECT_FALSE(sector_.HitBeam({0, 0, 5}, {0, 0, 5}).has_value());       // no length
    EXPECT_TRUE(sector_.HitBeam({0, 0, 10}, {0, 0, 30}).has_value());      // starts inside
    EXPECT_FALSE(engine::Sector("empty").HitBeam({0, 0, 0}, {0, 0, 1}).has_value());
}

TEST_F(BeamTest, PassesThroughMeshesThatBeamsDoNotHit) {
    auto near = Cube("near", {0, 0, 10});
    auto far = Cube("far", {0, 0, 20});
    near->SetFlags(engine::kMeshNoHitBeam, engine::kMeshNoHitBeam);
    EXPECT_EQ(Hit({0, 0, -100}, {0, 0, 100}), far);
    far->SetFlags(0x48, 0x48);
    EXPECT_FALSE(sector_.HitBeam({0, 0, -100}, {0, 0, 100}).has_value());
    // Not being drawn alone does not keep a beam off.
    near->SetFlags(0x48, engine::kMeshInvisible);
    EXPECT_EQ(Hit({0, 0, -100}, {0, 0, 100}), near);
}

TEST_F(BeamTest, ReturnsChildMeshesThemselvesAndSkipsHiddenOnes) {
    auto car = Cube("car", {20, 0, 0}); // off the beam
    auto wheel = Cube("car>wheel", {});
    car->AddChild(wheel);
    wheel->SetPosition({-20, 0, 10}); // on the beam, in the car's frame
    auto hit = sector_.HitBeam({0, 0, -100}, {0, 0, 100});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->mesh, wheel);

    // A hidden model: root and parts all flagged.
    car->SetFlags(0x48, 0x48);
    EXPECT_EQ(Hit({0, 0, -100}, {0, 0, 100}), wheel);
    wheel->SetFlags(0x48, 0x48);
    EXPECT_FALSE(sector_.HitBeam({0, 0, -100}, {0, 0, 100}).has_value());
    wheel->SetFlags(0x48, 0);
    car->RemoveChild(0);
    EXPECT_FALSE(sector_.HitBeam({0, 0, -100}, {0, 0, 100}).has_value());
}

TEST_F(BeamTest, FollowsPlacementChangesOfEveryLevel) {
    auto car = Cube("car", {50, 0, 0});
    auto crate = Cube("car>crate", {});
    car->AddChild(crate);
    EXPECT_FALSE(sector_.HitBeam({0, 0, -100}, {0, 0, 100}).has_value());
    crate->SetPosition({-50, 0, 0}); // the crate moves onto the beam
    ASSERT_TRUE(sector_.HitBeam({0, 0, -100}, {0, 0, 100}).has_value());
    crate->SetPosition({0, 0, 0});
    EXPECT_FALSE(sector_.HitBeam({0, 0, -100}, {0, 0, 100}).has_value());
    // Turning the car swings the crate around: facing -x its +z offset points along -x.
    crate->SetPosition({0, 0, 50});
    car->SetRotation(engine::RotationY(-1.57079632679f));
    const auto hit = sector_.HitBeam({0, 0, -100}, {0, 0, 100});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->mesh, crate);
    car->SetTransform(engine::Transform(engine::Mat3(1.0f), {0, 30, 0}));
    EXPECT_FALSE(sector_.HitBeam({0, 0, -100}, {0, 0, 100}).has_value());
}

TEST_F(BeamTest, TerrainBlocksWhatLiesBehindIt) {
    // A 2 x 2 block terrain 100 wide with a ridge of raw height 200 along its middle column.
    engine::Image map{5, 5, {}};
    map.rgba.assign(5 * 5 * 4, 0);
    for (int y = 0; y < 5; ++y)
        map.Pixel(2, y)[0] = 200;
    auto terrain =
        engine::MakeTerrainMesh("terrain", map, {0, 0, 0}, {50, 0.1f, 50}, 2, 2, nullptr);
    ASSERT_TRUE(terrain);
    sector_.AddMesh(terrain);
    auto behind = Cube("behind", {80, 5, 47});
    // Across the ridge (top at y = 20) at y = 5: the terrain comes first.
    auto hit = sector_.HitBeam({10, 5, 47}, {100, 5, 47});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->mesh, terrain);
    EXPECT_NEAR(hit->point.y, 5.0f, 1e-3);
    // The ridge rises from x = 25 (raw 0) to x = 50 (raw 200): y = 5 is met at x = 31.25.
    EXPECT_NEAR(hit->point.x, 31.25f, 1e-3);
    // Over the ridge the beam comes down onto the cube's top.
    auto over = sector_.HitBeam({50, 22, 47}, {100, -5.5f, 47});
    ASSERT_TRUE(over.has_value());
    EXPECT_EQ(over->mesh, behind);
    // Straight down onto flat ground.
    auto down = sector_.HitBeam({12, 100, 77}, {12, -100, 77});
    ASSERT_TRUE(down.has_value());
    EXPECT_EQ(down->mesh, terrain);
    EXPECT_NEAR(down->point.y, 0.0f, 1e-3);
    // Without the terrain the first beam reaches the cube.
    sector_.RemoveMesh(*terrain);
    EXPECT_EQ(Hit({10, 5, 47}, {100, 5, 47}), behind);
}

// Every triangle of every hittable mesh at its world placement, the slow way.
struct BruteHit {
    const engine::Mesh* mesh = nullptr;
    float t = 1.0f;
};

void BruteForce(const engine::Mesh& mesh, const engine::Transform& parent, const Vec3& a,
                const Vec3& b, BruteHit& best) {
    const engine::Transform world = parent * mesh.GetTransform();
    if ((mesh.GetFlags() & engine::kMeshNoHitBeam) == 0) {
        const auto& g = *mesh.GetGeometry();
        const Vec3 d = b - a;
        for (std::size_t i = 0; i < g.GetIndices().size(); i += 3) {
            const Vec3 v0 = world.ThisToOther(g.GetPositions()[g.GetIndices()[i]]);
            const Vec3 e1 = world.ThisToOther(g.GetPositions()[g.GetIndices()[i + 1]]) - v0;
            const Vec3 e2 = world.ThisToOther(g.GetPositions()[g.GetIndices()[i + 2]]) - v0;
            const Vec3 n = glm::cross(e1, e2);
            const float denom = glm::dot(n, d);
            if (denom == 0.0f)
                continue;
            const float t = glm::dot(n, v0 - a) / denom;
            const Vec3 p = a + t * d - v0;
            // Barycentric coordinates of p.
            const float d11 = glm::dot(e1, e1), d12 = glm::dot(e1, e2), d22 = glm::dot(e2, e2);
            const float p1 = glm::dot(p, e1), p2 = glm::dot(p, e2);
            const float det = d11 * d22 - d12 * d12;
            const float u = (d22 * p1 - d12 * p2) / det, v = (d11 * p2 - d12 * p1) / det;
            if (t >= 0.0f && t < best.t && u >= 0 && v >= 0 && u + v <= 1)
                best = {&mesh, t};
        }
    }
    for (const auto& child : mesh.GetChildren())
        BruteForce(*child, world, a, b, best);
}

TEST_F(BeamTest, AgreesWithTestingEveryTriangleOnRandomScenes) {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> pos(-30.0f, 30.0f), angle(-3.2f, 3.2f), size(0.2f, 3.0f);
    std::vector<engine::MeshFactory> factories;
    for (int i = 0; i < 5; ++i) {
        const float s = size(random);
        factories.emplace_back(fixtures::Box(Vec3(-s, -0.5f * s, -2 * s), Vec3(s, s, 0.3f * s)));
    }
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int round = 0; round < 20; ++round) {
        engine::Sector sector("random");
        std::vector<std::shared_ptr<engine::Mesh>> all;
        for (int i = 0; i < 40; ++i) {
            auto mesh = sector.CreateMesh(factories[pick(5)], "m" + std::to_string(i),
                                          {pos(random), pos(random), pos(random)});
            mesh->SetRotation(
                engine::Rotation({pos(random), pos(random), pos(random)}, angle(random)));
            if (!all.empty() && pick(3) > 0)
                all[pick(static_cast<int>(all.size()))]->AddChild(mesh);
            if (pick(4) == 0)
                mesh->SetFlags(0x48, 0x48);
            all.push_back(mesh);
        }
        // Move some after the first beam test so that cached bounds must follow.
        for (int beam = 0; beam < 200; ++beam) {
            if (beam == 100)
                for (auto& mesh : all)
                    if (pick(3) == 0)
                        mesh->SetPosition({pos(random), pos(random), pos(random)});
            const Vec3 a(pos(random) * 3, pos(random) * 3, pos(random) * 3);
            const Vec3 b(pos(random) * 3, pos(random) * 3, pos(random) * 3);
            BruteHit expected;
            for (const auto& top : sector.GetMeshes())
                BruteForce(*top, engine::Transform(), a, b, expected);
            const auto hit = sector.HitBeam(a, b);
            if (!expected.mesh) {
                EXPECT_FALSE(hit.has_value()) << "round " << round << " beam " << beam;
                continue;
            }
            ASSERT_TRUE(hit.has_value()) << "round " << round << " beam " << beam;
            EXPECT_NEAR(hit->fraction, expected.t, 1e-4f) << "round " << round << " beam " << beam;
            // A different mesh is right only where two meshes meet the beam at the same point.
            if (hit->mesh.get() != expected.mesh) {
                EXPECT_NEAR(hit->fraction, expected.t, 1e-6f)
                    << "round " << round << " beam " << beam << " hit " << hit->mesh->GetName()
                    << " not " << expected.mesh->GetName();
            }
        }
    }
}

} // namespace
