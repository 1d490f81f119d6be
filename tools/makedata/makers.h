#pragma once

#include <filesystem>

class DataFolder;
class HeightMap;
class Lettering;
class Settings;

// The parts of the data set. Each writes its files into the folder and adds the configuration
// keys that name them (or the plain values it owns) to the settings.

// Numbers and texts of both configuration files: frame rate, limits, thresholds, camera, windows.
void MakePlainSettings(Settings& settings);
// The TrueType fonts, copied from the given folder.
void MakeFonts(const DataFolder& folder, Settings& settings, const std::filesystem::path& fontDir);
// The height map, terrain textures and the map file of the 3D program.
void MakeTerrain(const DataFolder& folder, Settings& settings, const HeightMap& heights);
// The top-down map pictures of both programs, drawn from the same height map.
void MakeMapPictures(const DataFolder& folder, Settings& settings, const HeightMap& heights);
// Logo, dots, batch arrow, analyser background, and the 2D town and car sprites.
void MakeSprites(const DataFolder& folder, Settings& settings, const Lettering& lettering);
// The 19 action pictograms, small and large.
void MakeActionIcons(const DataFolder& folder, Settings& settings, const Lettering& lettering);
// Truck and bandit car: mesh factories and textures.
void MakeVehicles(const DataFolder& folder, Settings& settings);
// The town base plaza.
void MakeTownBase(const DataFolder& folder, Settings& settings);
// The six house types: foundation, walls and roof, with textures per level of detail.
void MakeHouses(const DataFolder& folder, Settings& settings);
