/*
 * Writes all vehicle data in three labelled settings sections: the shared textures first, then the
 * truck's mesh factories, then the bandit car's.
 */
#include "tools/makedata/makers.h"
#include "tools/makedata/settings.h"
#include "tools/makedata/vehicle_parts.h"

void MakeVehicles(const DataFolder& folder, Settings& settings) {
    settings.Section("Vehicle textures");
    MakeVehicleTextures(folder, settings);
    settings.Section("Truck (CAR) mesh factories");
    MakeTruckModels(folder, settings);
    settings.Section("Bandit car (BANDIT_CAR) mesh factories");
    MakeBanditCarModels(folder, settings);
}
