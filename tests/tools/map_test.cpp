#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "engine/image.h"
#include "engine/map_loader.h"
#include "engine/mesh.h"
#include "engine/scene.h"
#include "engine/sector.h"
#include "engine/terrain.h"
#include "engine/view_volume.h"
#include "shell/flyby_paths.h"
#include "tests/tools/data_set.h"
#include "tools/simpeer/world.h"

namespace {

using Json = nlohmann::json;

Json ReadMap() {
    const auto config = ReadConfig(DataFolderPath() / "tavril3d.cfg");
    std::ifstream in(DataFolderPath() / config.at("MAP_FILE"));
    return Json::parse(in, nullptr, false);
}

bool IsTriple(const Json& j) {
    return j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() &&
           j[2].is_number();
}

bool Loads(const Json& file) {
    return file.is_string() &&
           engine::LoadImage((DataFolderPath() / file.get<std::string>()).string()).has_value();
}

TEST(MapFile, HoldsSkyMaterialsSectorsTerrainAndACamera) {
    const Json map = ReadMap();
    ASSERT_TRUE(map.is_object());
    ASSERT_TRUE(map["sky"].is_array() && map["sky"].size() == 3);
    for (const Json& c : map["sky"])
        EXPECT_TRUE(c.is_number_integer() && c.get<int>() >= 0 && c.get<int>() <= 255);

    std::set<std::string> materials, sectors;
    for (const Json& m : map["materials"]) {
        EXPECT_TRUE(Loads(m["texture"])) << m.dump();
        materials.insert(m["name"].get<std::string>());
    }
    for (const Json& s : map["sectors"])
        sectors.insert(s["name"].get<std::string>());

    const Json& terrain = map["terrain"];
    EXPECT_EQ(terrain["name"], "terrain");
    EXPECT_TRUE(sectors.contains(terrain["sector"].get<std::string>()));
    EXPECT_TRUE(materials.contains(terrain["material"].get<std::string>()));
    EXPECT_TRUE(Loads(terrain["heightmap"]));
    EXPECT_EQ(terrain["topleft"], Json::array({0, 0, 0}));
    ASSERT_TRUE(IsTriple(terrain["scale"]));
    ASSERT_TRUE(terrain["blocks"].is_array() && terrain["blocks"].size() == 2);
    // The world is 400 along x and exactly 800 along z, since wire positions scale by it.
    EXPECT_DOUBLE_EQ(terrain["scale"][0].get<double>() * terrain["blocks"][0].get<int>(), 400);
    EXPECT_DOUBLE_EQ(terrain["scale"][2].get<double>() * terrain["blocks"][1].get<int>(), 800);
    EXPECT_DOUBLE_EQ(terrain["scale"][1].get<double>(), 0.15);

    // Models are made in the sector of the first camera, which must be the terrain's.
    ASSERT_TRUE(map["cameras"].is_array() && !map["cameras"].empty());
    const Json& camera = map["cameras"][0];
    EXPECT_EQ(camera["sector"], terrain["sector"]);
    EXPECT_TRUE(IsTriple(camera["position"]) && IsTriple(camera["forward"]) &&
                IsTriple(camera["up"]));
}

// The map as the 3D program loads it: through the engine's map loader, in the data folder
// (the map's paths are relative to the working directory).
class LoadedMap {
public:
    static const LoadedMap& Get() {
        static const LoadedMap map;
        return map;
    }

    bool Loaded() const { return terrain_ != nullptr; }
    const std::string& Error() const { return error_; }
    const engine::Scene& Scene() const { return scene_; }
    // The sector of the terrain, where the 3D program's cameras are.
    const engine::Sector& Sector() const { return *sector_; }
    // The raw height under a world point, from the terrain's own height function.
    double Raw(double x, double z) const {
        const engine::Vec3& scale = terrain_->GetScale();
        return terrain_->GetHeightFunction()->GetHeight(
            static_cast<float>(x / (scale.x * terrain_->GetBlocksX())),
            static_cast<float>(z / (scale.z * terrain_->GetBlocksZ())));
    }

private:
    LoadedMap() {
        const auto config = ReadConfig(DataFolderPath() / "tavril3d.cfg");
        const std::filesystem::path before = std::filesystem::current_path();
        std::filesystem::current_path(DataFolderPath());
        const bool loaded = engine::LoadMap(scene_, config.at("MAP_FILE"), error_);
        std::filesystem::current_path(before);
        if (!loaded)
            return;
        for (const auto& sector : scene_.GetSectors())
            if (const auto mesh = sector->FindMesh("terrain")) {
                terrain_ = mesh->GetTerrain();
                sector_ = sector.get();
            }
        if (!terrain_)
            error_ = "no terrain mesh";
    }

    engine::Scene scene_;
    std::string error_;
    const engine::TerrainState* terrain_ = nullptr;
    const engine::Sector* sector_ = nullptr;
};

TEST(MapFile, LoadsIntoTheEngineWithItsTerrainAndCamera) {
    const LoadedMap& map = LoadedMap::Get();
    ASSERT_TRUE(map.Loaded()) << map.Error();
    ASSERT_FALSE(map.Scene().GetCameraPositions().empty());
    const auto sector = map.Scene().FindSector(map.Scene().GetCameraPositions()[0].sector);
    ASSERT_TRUE(sector);
    EXPECT_TRUE(sector->FindMesh("terrain"));
}

struct Place {
    const char* name;
    double x, z;
    double radius; // land all around, as far as its houses stand
};

// Settlement centres: the centroids of the town houses (cities and towns), and the villages'
// single houses.
constexpr Place kPlaces[] = {
    {"Purwokerto", 187.9, 461.7, 15},
    {"Tasikmalaya", 178.7, 561.3, 15},
    {"Bandung", 254.3, 595.5, 15},
    {"Jakarta", 345.7, 674.6, 15},
    {"Genteng", 47.8, 45.0, 14},
    {"Bondowoso", 125.3, 75.5, 14},
    {"Lumajang", 95.5, 128.9, 14},
    {"Jombang", 181.6, 201.6, 14},
    {"Bojonegoro", 217.9, 227.7, 14},
    {"Ponorogo", 115.9, 271.3, 14},
    {"Pati", 271.0, 309.5, 14},
    {"Purworejo", 161.2, 377.7, 14},
    {"Kuningan", 241.8, 545.7, 14},
    {"Robatal", 254.2187, 94.6094, 5},
    {"Singosari", 135.7438, 165.0649, 5},
    {"Kepanjen", 75.3907, 180.3907, 5},
    {"Kalidawir", 91.9431, 223.2441, 5},
    {"Ngandong", 199.7758, 316.1719, 5},
    {"Ambarawa", 211.5888, 367.4979, 5},
    {"Kedongwuni", 252.5432, 443.5839, 5},
    {"Losarang", 312.7344, 551.9532, 5},
    {"Cipeundeuy", 311.9457, 619.8747, 5},
    {"Jampang-kulon", 211.3672, 690.7813, 5},
    {"Cibadak", 258.0515, 683.558, 5},
    {"Pandegelang", 331.0528, 721.5611, 5},
};

TEST(HeightMap, HasLandUnderEverySettlementAndItsHouses) {
    const LoadedMap& heights = LoadedMap::Get();
    ASSERT_TRUE(heights.Loaded()) << heights.Error();
    for (const Place& p : kPlaces) {
        EXPECT_GT(heights.Raw(p.x, p.z), 128) << p.name;
        for (int i = 0; i < 16; ++i) {
            const double a = i * 3.14159265358979 / 8;
            EXPECT_GT(heights.Raw(p.x + p.radius * std::cos(a), p.z + p.radius * std::sin(a)), 128)
                << p.name << " at angle " << i;
        }
    }
}

TEST(HeightMap, IsAnIslandInTheSea) {
    const LoadedMap& heights = LoadedMap::Get();
    ASSERT_TRUE(heights.Loaded()) << heights.Error();
    for (double t = 0; t <= 1; t += 0.05) {
        EXPECT_LE(heights.Raw(t * 400, 0), 128) << t;
        EXPECT_LE(heights.Raw(t * 400, 800), 128) << t;
        EXPECT_LE(heights.Raw(0, t * 800), 128) << t;
        EXPECT_LE(heights.Raw(400, t * 800), 128) << t;
    }
}

// The 2D map shows the world point z = (1 - mx) × 800, x = (0.5 - mz) × 800 at the map fraction
// (mx, mz); its sea is the 2D program's background colour. Where the height map is clearly sea
// the picture must show sea, where it is clearly land it must not, so coastlines agree.
void ExpectCoastlinesAgree(const engine::Image& picture, int side, int top,
                           const LoadedMap& heights, const std::string& name) {
    int checked = 0;
    for (int py = 0; py < picture.height; py += 5)
        for (int px = 0; px < picture.width; px += 5) {
            const double mx = (px + 0.5) / side, mz = (py - top + 0.5) / side;
            const std::uint8_t* p = picture.Pixel(px, py);
            const bool sea = p[0] == 75 && p[1] == 96 && p[2] == 142;
            if (mz < 0 || mz > 0.5) {
                EXPECT_TRUE(sea) << name << " at " << px << "," << py;
                continue;
            }
            const double raw = heights.Raw((0.5 - mz) * 800, (1 - mx) * 800);
            if (raw < 127.5) {
                EXPECT_TRUE(sea) << name << " at " << px << "," << py << " raw " << raw;
            } else if (raw > 129.5) {
                EXPECT_FALSE(sea) << name << " at " << px << "," << py << " raw " << raw;
            }
            ++checked;
        }
    EXPECT_GT(checked, 1000) << name;
}

// Each town's square as the 3D program stands it where the simulation stand-in puts the town: at
// the mean ground height of four samples TERR_CALC_STEP around its centre, tilted by their
// slopes. The ground is levelled under the square, so the square stands level and no ground
// rises through its disc; around it the ground climbs or falls back to the land gently.
TEST(TownSquares, StandLevelOnLevelledGroundThatBlendsIntoTheLand) {
    const LoadedMap& map = LoadedMap::Get();
    ASSERT_TRUE(map.Loaded()) << map.Error();
    constexpr double kHeightScale = 0.15;
    constexpr double kSquareRadius = 6;
    constexpr double kTolerance = 0.005;
    // Rise per world unit outwards from the disc, over half a unit: what gentle land shows with
    // its whole-step heights, but no ledge where the levelled ground meets the land.
    constexpr double kSteepestRim = 0.26;
    const double step =
        std::stod(ReadConfig(DataFolderPath() / "tavril3d.cfg").at("TERR_CALC_STEP"));
    const auto ground = [&](double x, double z) { return map.Raw(x, z) * kHeightScale; };
    for (const simpeer::Town& town : simpeer::Towns()) {
        const double x = simpeer::WireCoordinate(town.x) * 800.0 / 65536;
        const double z = simpeer::WireCoordinate(town.z) * 800.0 / 65536;
        const double h1 = ground(x - step, z - step), h2 = ground(x - step, z + step);
        const double h3 = ground(x + step, z - step), h4 = ground(x + step, z + step);
        const double height = (h1 + h2 + h3 + h4) / 4;
        EXPECT_NEAR(h1, h4, kTolerance) << town.name << " stands tilted";
        EXPECT_NEAR(h2, h3, kTolerance) << town.name << " stands tilted";

        double highest = -1e9, steepest = 0;
        for (int i = 0; i < 64; ++i) {
            const double a = i * std::numbers::pi / 32;
            const double dx = std::cos(a), dz = std::sin(a);
            for (double r = 0; r <= kSquareRadius; r += 0.25)
                highest = std::max(highest, ground(x + r * dx, z + r * dz) - height);
            for (double r = kSquareRadius; r < 3 * kSquareRadius; r += 0.5)
                steepest =
                    std::max(steepest, std::abs(ground(x + (r + 0.5) * dx, z + (r + 0.5) * dz) -
                                                ground(x + r * dx, z + r * dz)) /
                                           0.5);
        }
        EXPECT_LE(highest, kTolerance) << town.name << ": ground above the square";
        EXPECT_LE(steepest, kSteepestRim) << town.name << ": steep rim";
    }
}

// The places the 3D program's cameras look from: the static view (the map's first camera) and
// the two flybys' paths, as the program drives them.
std::vector<engine::Vec3> CameraPlaces(const LoadedMap& map) {
    std::vector<engine::Vec3> places = {map.Scene().GetCameraPositions().at(0).position};
    for (int degrees = 0; degrees < 360; degrees += 15)
        places.push_back(CircularFlybyPosition(degrees));
    for (double t = kScriptedFlybyStart; t < kScriptedFlybyEnd; t += 50)
        places.push_back(ScriptedFlybyPose(t).position);
    return places;
}

// Whatever way a camera turns, below the horizon it sees land or sea nearer than the picture's
// far depth: never past the world's edge into the sky.
TEST(Sea, FillsEveryViewBelowTheHorizonWithinTheFarDepth) {
    const LoadedMap& map = LoadedMap::Get();
    ASSERT_TRUE(map.Loaded()) << map.Error();
    const double kBelowHorizon[] = {0, 0.5, 1, 2, 4, 8, 15, 30, 60, 89};
    for (const engine::Vec3& place : CameraPlaces(map)) {
        int missed = 0;
        std::string first;
        for (int heading = 0; heading < 360; heading += 10)
            for (const double down : kBelowHorizon) {
                const double h = heading * std::numbers::pi / 180;
                const double d = down * std::numbers::pi / 180;
                const engine::Vec3 along(std::cos(d) * std::cos(h), -std::sin(d),
                                         std::cos(d) * std::sin(h));
                if (map.Sector().HitBeam(place, place + along * engine::kFarDepth))
                    continue;
                if (missed++ == 0)
                    first = "heading " + std::to_string(heading) + ", " + std::to_string(down) +
                            " degrees down";
            }
        EXPECT_EQ(missed, 0) << "from (" << place.x << ", " << place.y << ", " << place.z
                             << "), first " << first;
    }
}

// The sea and the terrain meet on the rim without sharing vertices, so the sea goes on under the
// terrain, a way in from each of its four sides, where a pixel of the seam that neither edge
// covers shows it. There it lies below the lowest ground, so that it never shows through: by a
// margin, as the renderer sees both, in float.
TEST(Sea, ReachesUnderTheTerrainsRimBelowTheLowestGround) {
    const LoadedMap& map = LoadedMap::Get();
    ASSERT_TRUE(map.Loaded()) << map.Error();
    const auto sea = map.Sector().FindMesh("sea");
    ASSERT_TRUE(sea);
    constexpr double kHeightScale = 0.15, kExtentX = 400, kExtentZ = 800;
    // The terrain at any level of detail lies between its height map's samples.
    double lowest = 1e9;
    for (int i = 0; i <= 256; ++i)
        for (int j = 0; j <= 512; ++j)
            lowest = std::min(lowest, map.Raw(i * kExtentX / 256, j * kExtentZ / 512));
    lowest *= kHeightScale;
    // Half a height step: far above the rounding of a float at these heights, so a sea level
    // with the ground, which rounding alone puts below it, still fails.
    const float below = static_cast<float>(lowest) - static_cast<float>(kHeightScale / 2);

    // How far in from each side (west, east, north, south) the sea reaches.
    std::array<double, 4> reach{};
    for (const engine::Vec3& p : sea->GetGeometry()->GetPositions()) {
        const std::array<double, 4> in = {p.x, kExtentX - p.x, p.z, kExtentZ - p.z};
        if (*std::min_element(in.begin(), in.end()) <= 0.001)
            continue;
        EXPECT_LE(p.y, below) << "sea at (" << p.x << ", " << p.z << ")";
        const auto side = std::min_element(in.begin(), in.end()) - in.begin();
        reach[side] = std::max(reach[side], in[side]);
    }
    for (const double r : reach)
        EXPECT_GE(r, 10);
}

// The terrain clamps each block's texture at the block's edges, so two neighbours meet there
// with their outermost texels side by side: at every level, those of the edge they share show the
// same colours, or the edge shows as a line, with roads stepping sideways across it.
TEST(BlockTextures, AgreeAlongTheEdgesThatNeighboursShare) {
    constexpr int kBlocksX = 4, kBlocksZ = 8;
    const auto config = ReadConfig(DataFolderPath() / "tavril3d.cfg");
    for (int level = 1; level <= 3; ++level) {
        const std::string pattern = config.at("TEXTURE_TERRAIN_LOD" + std::to_string(level));
        std::vector<engine::Image> blocks;
        for (int k = 0; k < kBlocksX * kBlocksZ; ++k) {
            std::string name = pattern;
            name.replace(name.find("%d"), 2, std::to_string(k + 1));
            auto picture = engine::LoadImage((DataFolderPath() / name).string());
            ASSERT_TRUE(picture) << name;
            // Square, and all of one size, so that the texels of an edge meet one to one.
            ASSERT_EQ(picture->height, picture->width) << name;
            if (!blocks.empty()) {
                ASSERT_EQ(picture->width, blocks.front().width) << name;
            }
            blocks.push_back(std::move(*picture));
        }
        // The largest difference of a colour channel between two texels meeting across an edge.
        int worst = 0;
        const auto meet = [&worst](const engine::Image& a, int ax, int ay, const engine::Image& b,
                                   int bx, int by) {
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(a.Pixel(ax, ay)[c] - b.Pixel(bx, by)[c]));
        };
        for (int k = 0; k < kBlocksX * kBlocksZ; ++k) {
            const engine::Image& block = blocks[k];
            const int last = block.width - 1;
            if (k % kBlocksX + 1 < kBlocksX)
                for (int i = 0; i <= last; ++i)
                    meet(block, last, i, blocks[k + 1], 0, i);
            if (k / kBlocksX + 1 < kBlocksZ)
                for (int i = 0; i <= last; ++i)
                    meet(block, i, last, blocks[k + kBlocksX], i, 0);
        }
        EXPECT_LE(worst, 2) << "level " << level;
    }
}

TEST(MapPictures, ShowTheCoastlinesOfTheHeightMap) {
    const LoadedMap& heights = LoadedMap::Get();
    ASSERT_TRUE(heights.Loaded()) << heights.Error();
    const auto config2d = ReadConfig(DataFolderPath() / "tavril2d.cfg");
    const auto config3d = ReadConfig(DataFolderPath() / "tavril3d.cfg");
    for (const int w : {640, 800, 1024}) {
        for (int zoom = 1; zoom <= 3; ++zoom) {
            const std::string key =
                "SPRITE_MAP_" + std::to_string(w) + "_" + std::to_string(zoom) + "x";
            const auto picture = engine::LoadImage((DataFolderPath() / config2d.at(key)).string());
            ASSERT_TRUE(picture) << key;
            ExpectCoastlinesAgree(*picture, w * zoom, 0, heights, key);
        }
        // The 3D map mode's picture: the 1x map where the 2D program first shows it.
        const std::string key = "SPRITE_MAP_" + std::to_string(w);
        const auto screen = engine::LoadImage((DataFolderPath() / config3d.at(key)).string());
        ASSERT_TRUE(screen) << key;
        ExpectCoastlinesAgree(*screen, w, w / 8, heights, key);
    }
}

} // namespace
