#pragma once

// Trucks as the 3D program shows its cars ("CAR"): each a displayed object (LODMesh) with the four
// models of car 1 (levels 1 to 3 with 18, 17 and 14 parts hung from the cabin, and the bounding
// box as level 4) and the CAR1 thresholds, one model standing in the scene at a time.

#include "engine/transform.h"

#include <vector>

class AppBase;
class LODMesh;
class ModelResources;

// Makes that many trucks named "truck<n>" standing on the loaded map's land, at places and
// headings drawn from the seed; they join the application's object list in order, which owns
// them. The resources must outlive the trucks.
std::vector<LODMesh*> MakeTrucks(AppBase& app, ModelResources& resources, int count, unsigned seed);

// The frame's level-of-detail step: every object of the application chooses its level from the
// camera position, in list order.
void LevelOfDetailStep(AppBase& app, const engine::Vec3& camera);
