#pragma once

#include "protocol/program_steps.h"

#include <array>
#include <optional>

class ModelResources;

// The 3D program's own part of the message processing, one per application. It makes the
// displayed object of each CREATE: "CAR" and "BANDIT_CAR" with their four models, "CITY" with
// its town base, each with its level-of-detail thresholds, camera viewpoints, window and batch
// anchors and radius. It opens the batch windows that stand at a point of the map. And it keeps
// what that processing reads once in the application's life: each type's three thresholds (at
// its first CREATE), and the terrain depth of the object states and of the map-point batch
// windows (each at its first use).
//
// The 3D application holds one as a member declared after the ModelResources that it is given,
// made once AppBase stands (g_app) and before the first frame, and destroyed with the
// application. While it lives it is g_worldFactory, through which the 3D ObjectTable::
// ProcessMessages and ObjectMessageState::Apply reach it. Main thread only.
class WorldFactory : public ProgramSteps {
public:
    // Keeps the resources, which must outlive it, and becomes g_worldFactory; reads nothing yet.
    explicit WorldFactory(ModelResources& resources);
    // No longer g_worldFactory.
    ~WorldFactory() override;

    // The object of a CREATE of type "CAR", "BANDIT_CAR" or "CITY" (compared exactly), appended
    // to the application's object list; null for any other type. The models are named
    // "<name>_LOD1" to "<name>_LOD4" after the first 1,018 bytes of the name, which the object
    // keeps whole, with the textures "<texture>_LOD1" to "<texture>_LOD4" of any length (a town
    // has the first only). A car whose texture lacks the material of any level gives null after
    // the line "Warning: Cannot find material "<texture>_LOD<n>"!" for the first one missing,
    // having loaded nothing for it. The radius is RADIUS × terrain depth / 65535.
    DisplayedObject* MakeObject(const CreateMessage& message) override;
    // A batch window of no object standing on the terrain at (X, Y) × depth / 65536, white on
    // (112, 36, 96) with a white frame, listed with the application's batch windows, which delete
    // it. Loads the window fonts first, also for an empty text, which opens nothing.
    void OpenFreeBatchWindow(SetBatchInfoMessage& message) override;

    // The terrain depth (its z extent, world units) that the object states place objects and
    // size radii by: taken from the terrain at the first call and kept.
    double StateDepth();

private:
    // The thresholds of a type, read from its three keys at the first call for it.
    const std::array<double, 3>& Thresholds(int type);

    ModelResources& resources_;
    std::array<std::optional<std::array<double, 3>>, 3> thresholds_;
    std::optional<double> stateDepth_;
    std::optional<double> batchDepth_;
};

extern WorldFactory* g_worldFactory;
