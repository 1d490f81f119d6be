#pragma once

#include <string>

class DataFolder;
class Mesh;
class Raster;
class Settings;

// Mesh factories and textures of the 3D program are named by their keys: the key
// FACTORY_CAR1_KOLO1L_DISK_LOD1 names models/car1/kolo1l_disk_lod1.obj and
// TEXTURE_HOUSE2_STENY_LOD1 names textures/house2/steny_lod1.png.

void SaveModel(const DataFolder& folder, Settings& settings, const std::string& key,
               const Mesh& mesh);
void SaveTexture(const DataFolder& folder, Settings& settings, const std::string& key,
                 const Raster& picture);
