// The beam test behind picking, against a world of 1,000 cars with four levels of detail each
// (levels 2 to 4 hidden and flagged as the program hides them) standing on a 400 x 800 terrain.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/mesh_factory.h"
#include "engine/scene.h"
#include "engine/terrain.h"

namespace {

using engine::Vec3;

constexpr float kPi = 3.14159265f;

// A closed cylinder along x (a wheel) of the given radius and width, 16 sides.
std::shared_ptr<const engine::Geometry> Wheel(float radius, float width) {
    // Ring vertices alternate by side: index 2i lies on the -x cap and 2i+1 on the +x cap, so with
    // 16 sides the rings fill indices 0 to 31.
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    const int sides = 16;
    for (int i = 0; i < sides; ++i) {
        // Each step is one sixteenth of a turn: i = 4 gives a = pi/2, placing the pair at
        // (±width/2, 0, radius).
        const float a = 2 * kPi * i / sides;
        positions.emplace_back(-width / 2, radius * std::cos(a), radius * std::sin(a));
        positions.emplace_back(width / 2, radius * std::cos(a), radius * std::sin(a));
    }
    // The two cap centres come after the rings, at indices 32 and 33, which is why centre is 2 *
    // sides.
    positions.emplace_back(-width / 2, 0, 0);
    positions.emplace_back(width / 2, 0, 0);
    const auto centre = static_cast<std::uint32_t>(2 * sides);
    for (std::uint32_t i = 0; i < sides; ++i) {
        // The modulo closes the ring: for i = 15, b wraps to 0, so the last side joins the first
        // pair.
        const std::uint32_t a = 2 * i, b = 2 * ((i + 1) % sides);
        indices.insert(indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        // One fan triangle per cap and side; 16 sides give 34 vertices and 192 indices, or 64
        // triangles in all.
        indices.insert(indices.end(), {centre, a, b, centre + 1, a + 1, b + 1});
    }
    // Every normal and uv gets the same constant, so only positions and indices differ between
    // vertices.
    std::vector<Vec3> normals(positions.size(), Vec3(1, 0, 0));
    std::vector<engine::Vec2> uvs(positions.size(), engine::Vec2(0));
    return std::make_shared<engine::Geometry>(positions, normals, uvs, indices);
}

// A box subdivided n times per side, as a stand-in for a cab or a cargo bed.
std::shared_ptr<const engine::Geometry> Block(const Vec3& lo, const Vec3& hi, int n) {
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // u and v are the two other axes taken in cyclic order: axis 0 uses y and z, axis 2
            // uses x and y.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Each face keeps its own grid starting at base, so edge vertices are repeated between
            // faces rather than shared.
            const auto base = static_cast<std::uint32_t>(positions.size());
            // A face has (n + 1)^2 vertices: n = 6 gives 49 per face and 294 for the block.
            for (int j = 0; j <= n; ++j)
                for (int i = 0; i <= n; ++i) {
                    Vec3 p;
                    p[axis] = side ? hi[axis] : lo[axis];
                    p[u] = lo[u] + (hi[u] - lo[u]) * i / n;
                    p[v] = lo[v] + (hi[v] - lo[v]) * j / n;
                    positions.push_back(p);
                }
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    // c is the vertex one grid row above a, and d is next to c; for n = 1 on the
                    // first face they are indices 0, 1, 2 and 3.
                    const std::uint32_t a = base + j * (n + 1) + i, b = a + 1, c = a + n + 1,
                                        d = c + 1;
                    indices.insert(indices.end(), {a, b, c, b, d, c});
                }
        }
    std::vector<Vec3> normals(positions.size(), Vec3(0, 1, 0));
    std::vector<engine::Vec2> uvs(positions.size(), engine::Vec2(0));
    return std::make_shared<engine::Geometry>(positions, normals, uvs, indices);
}

// meshes counts the terrain plus every root and part: 4 roots and 18 + 17 + 14 parts per car, 53
// per car, so 53,001 in all.
struct World {
    engine::Scene scene;
    std::shared_ptr<engine::Sector> sector;
    engine::Camera camera{1024, 768};
    std::vector<Vec3> car_positions;
    int meshes = 0;

    World() {
        sector = scene.CreateSector("world");
        // Rolling land from a 257 x 513 height map, 4 x 8 blocks of 100.
        engine::Image map{257, 513, {}};
        for (int y = 0; y < map.height; ++y)
            for (int x = 0; x < map.width; ++x) {
                // h stays within 140 ± 60, that is 80 to 200, so the cast to a byte never wraps.
                const float h = 140 + 60 * std::sin(x * 0.05f) * std::cos(y * 0.03f);
                const auto raw = static_cast<std::uint8_t>(h);
                map.rgba.insert(map.rgba.end(), {raw, raw, raw, 255});
            }
        auto terrain =
            engine::MakeTerrainMesh("terrain", map, {0, 0, 0}, {100, 0.15f, 100}, 4, 8, nullptr);
        const engine::HeightFunction& heights = *terrain->GetTerrain()->GetHeightFunction();
        sector->AddMesh(terrain);
        ++meshes;

        const engine::MeshFactory cab(Block({-0.47f, 0.3f, -1.15f}, {0.47f, 1.2f, 0.2f}, 6));
        const engine::MeshFactory bed(Block({-0.45f, 0.4f, 0.2f}, {0.45f, 0.6f, 1.9f}, 4));
        const engine::MeshFactory wheel(Wheel(0.2f, 0.12f));
        const engine::MeshFactory small(Block({-0.1f, 0.0f, -0.1f}, {0.1f, 0.2f, 0.1f}, 2));
        const engine::MeshFactory box(Block({-0.47f, 0, -1.15f}, {0.47f, 1.2f, 1.9f}, 1));
        const Vec3 wheels[] = {{0.41f, 0.19f, -0.89f}, {-0.41f, 0.19f, -0.89f},
                               {0.36f, 0.2f, 0.78f},   {-0.36f, 0.2f, 0.78f},
                               {0.36f, 0.2f, 1.27f},   {-0.36f, 0.2f, 1.27f}};
        std::mt19937 random(7);
        // The ranges keep every car at least 5 units inside the terrain's edges.
        std::uniform_real_distribution<float> x(5, 395), z(5, 795), heading(0, 2 * kPi);
        for (int car = 0; car < 1000; ++car) {
            const Vec3 at(x(random), 0, z(random));
            // The position is divided by the terrain's 400 x 800 extent for the lookup, and the
            // height is scaled by the same 0.15 given to the terrain as its vertical scale.
            const Vec3 ground(at.x, heights.GetHeight(at.x / 400, at.z / 800) * 0.15f, at.z);
            car_positions.push_back(ground);
            const float turn = heading(random);
            // Levels 1 to 3: a cab with 18, 17 and 14 parts; level 4 a single box.
            const int parts[] = {18, 17, 14, 0};
            for (int level = 0; level < 4; ++level) {
                const std::string name =
                    "car" + std::to_string(car) + "_LOD" + std::to_string(level + 1);
                // Level 4 (index 3) uses the single box and has no parts, since parts[3] is 0.
                auto root = sector->CreateMesh(level == 3 ? box : cab, name, ground);
                root->SetRotation(engine::RotationY(turn));
                ++meshes;
                // Parts 0 to 11 are wheels, two at each of the six wheel positions because of p /
                // 2; part 12 is the bed; parts from 13 on are small blocks stepped along z at 0.1
                // * p.
                for (int p = 0; p < parts[level]; ++p) {
                    const bool is_wheel = p < 12;
                    auto part = sector->CreateMesh(is_wheel ? wheel : (p == 12 ? bed : small),
                                                   name + ">part" + std::to_string(p));
                    root->AddChild(part);
                    part->SetPosition(is_wheel ? wheels[p / 2] : Vec3(0, 0.5f, 0.1f * p));
                    ++meshes;
                }
                // Only the first level keeps its flags; every other level sets 0x48 on the root
                // and on each of its children.
                if (level > 0) {
                    root->SetFlags(0x48, 0x48);
                    for (const auto& part : root->GetChildren())
                        part->SetFlags(0x48, 0x48);
                }
            }
        }
        // Prepare runs once after every mesh is added and before the camera is placed or any beam
        // is cast.
        scene.Prepare();
        camera.SetSector(sector);
        // The camera stands west of the terrain (x = -150) and 300 high, looking along +x and
        // downwards.
        camera.SetPosition({-150, 300, 400});
        camera.LookAt({0.8f, -0.55f, 0}, {0, 1, 0});
    }

    // The beam of a click at the screen point, as picking casts it.
    std::pair<Vec3, Vec3> Beam(float sx, float sy) const {
        // The far end is the screen point taken to depth 50000 through the inverse perspective and
        // then into world space, so each beam starts at the camera's eye.
        return {camera.GetPosition(), camera.CameraToWorld(camera.InvPerspective({sx, sy}, 50000))};
    }
};

const World& TheWorld() {
    // The function-local static builds the world once, on first use, outside any timed loop, and
    // all three benchmarks share it.
    static const World world;
    return world;
}

// Clicks spread over the whole screen from the overview camera: most meet the terrain.
void BM_BeamScreenClicks(benchmark::State& state) {
    const World& world = TheWorld();
    // A fixed seed gives the same 1,024 beams on every run; computing them beforehand keeps the
    // projection out of the timing.
    std::mt19937 random(1);
    std::uniform_real_distribution<float> sx(0, 1024), sy(0, 768);
    std::vector<std::pair<Vec3, Vec3>> beams;
    for (int i = 0; i < 1024; ++i)
        beams.push_back(world.Beam(sx(random), sy(random)));
    std::size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The index cycles through the beams, so after 1,024 iterations the same clicks repeat.
        const auto& [a, b] = beams[i++ % beams.size()];
        const auto hit = world.sector->HitBeam(a, b);
        hits += hit.has_value();
        benchmark::DoNotOptimize(hit);
    }
    state.counters["meshes"] = world.meshes;
    // The ratio divides hits by iterations: 900 hits in 1,000 iterations gives 0.9.
    state.counters["hit_ratio"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BeamScreenClicks);

// Clicks aimed at cars (the middle of a shown cab), from the overview camera.
void BM_BeamOnCars(benchmark::State& state) {
    const World& world = TheWorld();
    std::vector<std::pair<Vec3, Vec3>> beams;
    for (const Vec3& p : world.car_positions) {
        // Aiming 0.8 above the ground targets the cab, whose block spans heights 0.3 to 1.2.
        const Vec3 target = p + Vec3(0, 0.8f, 0);
        const Vec3 from = world.camera.GetPosition();
        // Stretching the camera-to-target vector a hundredfold makes the beam pass through the
        // target and continue well beyond it.
        beams.emplace_back(from, from + (target - from) * 100.0f);
    }
    std::size_t i = 0, cars = 0;
    for (auto _ : state) {
        const auto& [a, b] = beams[i++ % beams.size()];
        const auto hit = world.sector->HitBeam(a, b);
        // Any hit on a mesh not named terrain counts, whichever car or level it belongs to.
        cars += hit && hit->mesh->GetName() != "terrain";
        benchmark::DoNotOptimize(hit);
    }
    state.counters["car_ratio"] =
        static_cast<double>(cars) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BeamOnCars);

// Clicks into the sky: the beam runs its whole 50,000 units and meets nothing.
void BM_BeamIntoTheSky(benchmark::State& state) {
    const World& world = TheWorld();
    const auto beam = world.Beam(512, 767);
    for (auto _ : state)
        benchmark::DoNotOptimize(world.sector->HitBeam(beam.first, beam.second));
}
BENCHMARK(BM_BeamIntoTheSky);

} // namespace
