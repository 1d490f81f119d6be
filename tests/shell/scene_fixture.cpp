/*
 * Builds the files a scene test runs on: the map JSON with its height map and block textures, OBJ
 * boxes for models, and the configuration text. Open writes the map, starts the application and
 * loads the map. Box writes one OBJ per box and loads it as a mesh factory in that application.
 * TearDown first releases the displayed objects, then removes the model trees still standing, and
 * only then hands over to the base fixture.
 */
#include "tests/shell/scene_fixture.h"

#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <vector>

TestObject::~TestObject() {
    // If the follow camera still tracks this object, it is unhooked before the model goes, so it
    // is not left aimed at a deleted object.
    FollowCamera* camera = g_app->GetFollowCamera();
    if (camera != nullptr && camera->GetTarget() == this)
        camera->SetTarget(nullptr, nullptr);
    model_->Remove();
}

std::string SceneFixture::SceneConfig(const std::string& first) {
    // In the texture patterns, the %d stands where WriteMap puts the block number in its file
    // names.
    return first + "FPS=25\n"
                   "APPLICATION_TITLE=Scene\n"
                   "TERR_CALC_STEP=1\n"
                   "TEXTURE_TERRAIN_LOD1=tex/b%d_l1.png\n"
                   "TEXTURE_TERRAIN_LOD2=tex/b%d_l2.png\n"
                   "TEXTURE_TERRAIN_LOD3=tex/b%d_l3.png\n"
                   "TERRAIN_LOD_THRESHOLD1=100\n"
                   "TERRAIN_LOD_THRESHOLD2=200\n"
                   "CAMERA_SPEED_MOVE=1\n"
                   "CAMERA_SPEED_ROT=1\n"
                   "CAMERA_XMIN=-1000\nCAMERA_XMAX=1000\n"
                   "CAMERA_YMIN=-1000\nCAMERA_YMAX=1000\n"
                   "CAMERA_ZMIN=-1000\nCAMERA_ZMAX=1000\n"
                   "CAMERA_FLYBY1_SPEED=25\n"
                   "CAMERA_FLYBY2_SPEED=50\n";
}

namespace {

void WritePng(const std::string& file, int width, int height,
              const std::function<std::uint8_t(int, int)>& grey) {
    // The size is cast to size_t before multiplying, so the product is not taken in int.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The grey value goes to red, green and blue alike, and alpha is always opaque.
            p[0] = p[1] = p[2] = grey(x, y);
            p[3] = 255;
        }
    // The stride is width × 4 bytes, one RGBA row.
    stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4);
}

} // namespace

void SceneFixture::WriteMap(const FixtureMap& map, const std::string& file) {
    WritePng("height.png", map.columns, map.rows, map.raw);
    std::filesystem::create_directories("tex");
    const int blocks = map.blocksX * map.blocksZ;
    // Blocks are numbered from 1 to blocksX × blocksZ, each with three level files; 2 × 3 blocks
    // give b1 to b6, 18 files in all.
    for (int block = 1; block <= blocks; ++block)
        for (int level = 1; level <= 3; ++level)
            WritePng("tex/b" + std::to_string(block) + "_l" + std::to_string(level) + ".png", 2, 2,
                     [&](int, int) { return static_cast<std::uint8_t>(block * 7 + level); });
    WritePng("grass.png", 2, 2, [](int, int) { return 90; });
    std::string text = R"({ "materials": [ { "name": "grass", "texture": "grass.png" } ],
                            "sectors": [ { "name": "world" }, { "name": "land" } ])";
    // topLeft and scale are spliced in as raw JSON text, so they must already be valid arrays.
    if (map.terrain)
        text += R"(, "terrain": { "name": "terrain", "sector": "land", "heightmap": "height.png",
                   "topleft": )" +
                map.topLeft + R"(, "scale": )" + map.scale + R"(, "blocks": [)" +
                std::to_string(map.blocksX) + ", " + std::to_string(map.blocksZ) +
                R"(], "material": "grass" })";
    if (!map.cameras.empty())
        text += R"(, "cameras": )" + map.cameras;
    // Closes the object opened at the start of text.
    Write(file, text + "}\n");
}

void SceneFixture::WriteBox(const std::string& file, const engine::Vec3& lo,
                            const engine::Vec3& hi) {
    std::string text;
    // Bits 0, 1 and 2 of i pick hi or lo for x, y and z. Vertex 1 is the lo corner and vertex 8
    // the hi corner.
    for (int i = 0; i < 8; ++i)
        text += "v " + std::to_string(i & 1 ? hi.x : lo.x) + " " +
                std::to_string(i & 2 ? hi.y : lo.y) + " " + std::to_string(i & 4 ? hi.z : lo.z) +
                "\n";
    // OBJ indices start at 1. "f 1 2 4 3" joins vertices 0, 1, 3, 2, which all have bit 2 clear:
    // the z = lo face. The others give z = hi, y = lo, y = hi, x = lo and x = hi.
    text += "f 1 2 4 3\nf 5 6 8 7\nf 1 2 6 5\nf 3 4 8 7\nf 1 3 7 5\nf 2 4 8 6\n";
    Write(file, text);
}

void RemoveStandingModels(AppBase& app) {
    ModelNodeRefList& models = app.GetModelNodes();
    // Only parentless roots are removed; child nodes are stepped over. After each removal the walk
    // restarts at the head rather than stepping from ref, since the removal can change the list
    // ref was in. The loop ends when a whole pass finds no root.
    for (ModelNodeRef* ref = models.Head(); ref;) {
        if (ref->GetNode()->GetParent() == nullptr) {
            ref->GetNode()->Remove();
            ref = models.Head();
        } else {
            ref = ModelNodeRefList::NextOf(ref);
        }
    }
}

void SceneFixture::TearDown() {
    // No application may have been started, so nothing is released then.
    if (g_app != nullptr) {
        g_app->ReleaseObjects();
        RemoveStandingModels(*g_app);
    }
    AppFixture::TearDown();
}

bool SceneFixture::Open(const FixtureMap& map, const std::string& config) {
    // The map files must exist before the application starts, because LoadMap reads them.
    WriteMap(map);
    Start(config);
    app_ = &Make();
    return app_->LoadMap("map.json");
}

ModelNode* SceneFixture::Box(const std::string& name, const engine::Vec3& lo,
                             const engine::Vec3& hi) {
    // to_string gives six decimals with no separators between the six coordinates, e.g.
    // "-1.000000-1.0000001.000000…". Equal boxes therefore share one factory name and file.
    const std::string factory = "BOX " + std::to_string(lo.x) + std::to_string(lo.y) +
                                std::to_string(lo.z) + std::to_string(hi.x) + std::to_string(hi.y) +
                                std::to_string(hi.z);
    WriteBox(factory + ".obj", lo, hi);
    // The node is not deleted here. It leaves the scene through Remove, or through the removal of
    // standing trees at TearDown.
    return new ModelNode(name, app_->LoadMeshFactory(factory, factory + ".obj"));
}
