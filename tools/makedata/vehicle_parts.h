#pragma once

class DataFolder;
class Settings;

// The pieces of the vehicles: textures of both cars, then the mesh factories of each.
void MakeVehicleTextures(const DataFolder& folder, Settings& settings);
void MakeTruckModels(const DataFolder& folder, Settings& settings);
void MakeBanditCarModels(const DataFolder& folder, Settings& settings);
