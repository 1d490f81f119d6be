/*
 * Loads a JSON map into a scene. ReadFile takes at most 16 MiB, the text is parsed without
 * exceptions, and then the sky, materials, sectors, terrain, meshes and cameras are read in that
 * order, because the later parts look up materials and sectors made by the earlier ones. The
 * helpers check each member's presence, type and range and throw MapError naming the offending
 * member; LoadMap catches it, clears the scene and hands the text back. The scene is also cleared
 * before reading, so every false return leaves it empty.
 */
#include "engine/map_loader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/image.h"
#include "engine/mesh.h"
#include "engine/mesh_factory.h"
#include "engine/scene.h"
#include "engine/terrain.h"

namespace engine {

namespace {

using nlohmann::json;

// A map is a few kilobytes; anything far beyond is not one.
constexpr std::streamoff kMaxMapBytes = 16 << 20;

// The reasons a map is refused, thrown inside the loader only.
struct MapError {
    std::string text;
};

// where names the enclosing entry: Member(terrain, "scale", "terrain") throws terrain has no
// "scale".
const json& Member(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end())
        throw MapError{where + " has no \"" + key + "\""};
    return *it;
}

std::string Text(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    if (!value.is_string())
        throw MapError{where + "." + key + " must be a text"};
    return value.get<std::string>();
}

// Integers count as numbers too; values must be finite and within float range so that the cast
// stays finite, so 1e39 is refused.
float Number(const json& value, const std::string& what) {
    if (!value.is_number())
        throw MapError{what + " must be a number"};
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max())
        throw MapError{what + " is out of range"};
    return static_cast<float>(d);
}

// Exactly three numbers are needed, each checked by Number.
Vec3 Vector(const json& object, const char* key, const std::string& where) {
    const json& value = Member(object, key, where);
    const std::string what = where + "." + key;
    if (!value.is_array() || value.size() != 3)
        throw MapError{what + " must be three numbers"};
    return Vec3(Number(value[0], what), Number(value[1], what), Number(value[2], what));
}

// Only JSON integers pass (2.0 does not); the range is checked in long long before narrowing to
// int.
int Count(const json& value, const std::string& what) {
    if (!value.is_number_integer())
        throw MapError{what + " must be whole numbers"};
    const auto n = value.get<long long>();
    if (n < 0 || n > kMaxTerrainBlocks)
        throw MapError{what + " must lie between 0 and " + std::to_string(kMaxTerrainBlocks)};
    return static_cast<int>(n);
}

// A missing list reads as a static empty array, so its loop runs zero times and the returned
// reference stays valid.
const json& List(const json& map, const char* key) {
    static const json empty = json::array();
    auto it = map.find(key);
    if (it == map.end())
        return empty;
    if (!it->is_array())
        throw MapError{std::string("\"") + key + "\" must be a list"};
    return *it;
}

// Throws when the scene has no sector of that name; all sectors are created before any reader that
// calls this.
std::shared_ptr<Sector> ExistingSector(const Scene& scene, const std::string& name,
                                       const std::string& where) {
    auto sector = scene.FindSector(name);
    if (!sector)
        throw MapError{where + " names the unknown sector \"" + name + "\""};
    return sector;
}

// The sky is optional; each channel 0..255 becomes 0..1, so 51 gives 0.2.
void ReadSky(Scene& scene, const json& map) {
    auto it = map.find("sky");
    if (it == map.end())
        return;
    if (!it->is_array() || it->size() != 3)
        throw MapError{"sky must be three numbers"};
    Vec3 sky;
    for (int i = 0; i < 3; ++i) {
        const float c = Number((*it)[i], "sky");
        if (c < 0.0f || c > 255.0f)
            throw MapError{"sky values must lie between 0 and 255"};
        sky[i] = c / 255.0f;
    }
    scene.SetSkyColour(sky);
}

// A texture the scene cannot read ends the load; an allocation failure is no MapError and passes
// through LoadMap uncaught.
void ReadMaterials(Scene& scene, const json& map) {
    for (const json& entry : List(map, "materials")) {
        if (!entry.is_object())
            throw MapError{"a material must be an object"};
        const std::string name = Text(entry, "name", "material");
        const std::string file = Text(entry, "texture", "material \"" + name + "\"");
        if (!scene.LoadTexture(name, file))
            throw MapError{"cannot read the texture \"" + file + "\""};
    }
}

// Sectors are read before terrain, meshes and cameras, which must name one of them.
void ReadSectors(Scene& scene, const json& map) {
    for (const json& entry : List(map, "sectors")) {
        if (!entry.is_object())
            throw MapError{"a sector must be an object"};
        scene.CreateSector(Text(entry, "name", "sector"));
    }
}

// The terrain is optional and single; every member, the sector and the material are checked before
// the height map is read, so a bad entry fails without loading a picture.
void ReadTerrain(Scene& scene, const json& map) {
    auto it = map.find("terrain");
    if (it == map.end())
        return;
    const json& terrain = *it;
    if (!terrain.is_object())
        throw MapError{"terrain must be an object"};
    const std::string name = Text(terrain, "name", "terrain");
    auto sector = ExistingSector(scene, Text(terrain, "sector", "terrain"), "terrain");
    const std::string file = Text(terrain, "heightmap", "terrain");
    const Vec3 top_left = Vector(terrain, "topleft", "terrain");
    const Vec3 scale = Vector(terrain, "scale", "terrain");
    const json& blocks = Member(terrain, "blocks", "terrain");
    if (!blocks.is_array() || blocks.size() != 2)
        throw MapError{"terrain.blocks must be two whole numbers"};
    const int blocks_x = Count(blocks[0], "terrain.blocks");
    const int blocks_z = Count(blocks[1], "terrain.blocks");
    std::shared_ptr<Material> material;
    // Without a material, the terrain mesh gets a null one.
    if (terrain.contains("material")) {
        const std::string material_name = Text(terrain, "material", "terrain");
        material = scene.FindMaterial(material_name);
        if (!material)
            throw MapError{"terrain names the unknown material \"" + material_name + "\""};
    }
    auto picture = LoadImage(file);
    if (!picture)
        throw MapError{"cannot read the height map \"" + file + "\""};
    auto mesh =
        MakeTerrainMesh(name, *picture, top_left, scale, blocks_x, blocks_z, std::move(material));
    // A null mesh is reported as a height map over kMaxHeightMapSide pixels a side.
    if (!mesh)
        throw MapError{"the height map \"" + file + "\" is larger than " +
                       std::to_string(kMaxHeightMapSide) + " pixels a side"};
    sector->AddMesh(std::move(mesh));
}

void ReadMeshes(Scene& scene, const json& map) {
    for (const json& entry : List(map, "meshes")) {
        if (!entry.is_object())
            throw MapError{"a mesh must be an object"};
        const std::string name = Text(entry, "name", "mesh");
        const std::string where = "mesh \"" + name + "\"";
        auto sector = ExistingSector(scene, Text(entry, "sector", where), where);
        const std::string file = Text(entry, "model", where);
        // Each mesh reads its own factory; a named material replaces the factory's before the mesh
        // is built, and the factory is destroyed at the end of the iteration.
        auto factory = LoadMeshFactory(file);
        if (!factory)
            throw MapError{"cannot read the model \"" + file + "\""};
        if (entry.contains("material")) {
            const std::string material_name = Text(entry, "material", where);
            auto material = scene.FindMaterial(material_name);
            if (!material)
                throw MapError{where + " names the unknown material \"" + material_name + "\""};
            factory->SetMaterial(std::move(material));
        }
        sector->AddMesh(std::make_shared<Mesh>(name, *factory));
    }
}

void ReadCameras(Scene& scene, const json& map) {
    for (const json& entry : List(map, "cameras")) {
        if (!entry.is_object())
            throw MapError{"a camera must be an object"};
        CameraPosition camera;
        // The name is optional; without one, where quotes the name that CameraPosition starts
        // with.
        if (entry.contains("name"))
            camera.name = Text(entry, "name", "camera");
        const std::string where = "camera \"" + camera.name + "\"";
        camera.sector = Text(entry, "sector", where);
        // This is only a check: the camera keeps the sector's name, not the sector.
        ExistingSector(scene, camera.sector, where);
        camera.position = Vector(entry, "position", where);
        camera.forward = Vector(entry, "forward", where);
        camera.up = Vector(entry, "up", where);
        scene.AddCameraPosition(std::move(camera));
    }
}

std::optional<std::string> ReadFile(const std::string& path) {
    // The file is opened at its end so that tellg gives the size; -1 means it failed.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return std::nullopt;
    const std::streamoff size = file.tellg();
    // 16 << 20 is 16,777,216 bytes; anything bigger is refused like an unreadable file.
    if (size < 0 || size > kMaxMapBytes)
        return std::nullopt;
    file.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!file.read(text.data(), size))
        return std::nullopt;
    return text;
}

} // namespace

bool LoadMap(Scene& scene, const std::string& path, std::string& error) {
    scene.Clear();
    const auto text = ReadFile(path);
    if (!text) {
        error = "cannot read the map file \"" + path + "\"";
        return false;
    }
    // With no callback and no exceptions, malformed text yields a discarded value, which is
    // checked next.
    const json map = json::parse(*text, nullptr, false);
    if (map.is_discarded() || !map.is_object()) {
        error = "the map file \"" + path + "\" is no JSON object";
        return false;
    }
    try {
        ReadSky(scene, map);
        ReadMaterials(scene, map);
        ReadSectors(scene, map);
        ReadTerrain(scene, map);
        ReadMeshes(scene, map);
        ReadCameras(scene, map);
    } catch (const MapError& e) {
        // A failing part leaves the earlier parts in the scene, so the scene is cleared again.
        scene.Clear();
        error = "map \"" + path + "\": " + e.text;
        return false;
    }
    return true;
}

} // namespace engine
