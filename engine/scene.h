#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/image.h"
#include "engine/material.h"
#include "engine/sector.h"
#include "engine/transform.h"

namespace engine {

// A predefined camera position of the map.
struct CameraPosition {
    std::string name;
    std::string sector; // the sector's name
    Vec3 position{0.0f};
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 up{0.0f, 1.0f, 0.0f};
};

// Everything the 3D world holds: materials by name, sectors with their meshes, the map's camera
// positions and the sky colour. Both video drivers keep it alike.
class Scene {
public:
    static constexpr const char* kInterface = "iEngine";

    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Makes the material `name` show the picture (made when there is none of that name yet).
    std::shared_ptr<Material> AddMaterial(const std::string& name, Image picture);
    // The same with a picture file (relative to the working directory); null, and nothing
    // changed, when the file is no picture. No memory for the picture throws, as in LoadImage.
    std::shared_ptr<Material> LoadTexture(const std::string& name, const std::string& file);
    // The material of that name (exact, case-sensitive), or null.
    std::shared_ptr<Material> FindMaterial(std::string_view name) const;

    // The sector of that name, made (after the others) when there is none yet.
    std::shared_ptr<Sector> CreateSector(const std::string& name);
    std::shared_ptr<Sector> FindSector(std::string_view name) const;
    // Sectors in the order they were made.
    const std::vector<std::shared_ptr<Sector>>& GetSectors() const { return sectors_; }

    const std::vector<CameraPosition>& GetCameraPositions() const { return camera_positions_; }
    void AddCameraPosition(CameraPosition position);

    // Red, green and blue from 0 to 1; the background of the picture.
    const Vec3& GetSkyColour() const { return sky_; }
    void SetSkyColour(const Vec3& colour) { sky_ = colour; }

    // Forgets every material, sector (with its meshes) and camera position and blackens the sky.
    // Meshes and sectors the program still holds stay valid but are out of the scene.
    void Clear();
    // Builds the beam-test structures of every mesh in the scene now, so that the first beam
    // test does not pay for them.
    void Prepare() const;

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::vector<std::shared_ptr<Sector>> sectors_;
    std::vector<CameraPosition> camera_positions_;
    Vec3 sky_{0.0f};
};

} // namespace engine
