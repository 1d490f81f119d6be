#pragma once

// Displayed objects with levels of detail on the generated data set: cars, towns and objects of
// plain boxes, made as the 3D program makes them, with their models kept for the checks.

#include "scene3d/lod_mesh.h"
#include "tests/scene3d/model_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

using Thresholds = std::array<double, 3>;

class LODFixture : public ModelFixture {
protected:
    // A car 1 or car 2 with its four levels; models[name] holds them, most detailed first.
    LODMesh* MakeCar(const std::string& name, int id = -1,
                     const Thresholds& thresholds = {10, 20, 30}, int car = 1);
    // A town with its one base model.
    LODMesh* MakeTown(const std::string& name, int id = -1);
    // An object of `levels` plain box models named "<name>_LOD<n>".
    LODMesh* MakeBoxes(const std::string& name, int levels,
                       const Thresholds& thresholds = {10, 20, 30});
    // A plain node with a small box mesh at the origin.
    ModelNode* Box(const std::string& name);

    // Whether the object's current model is the model of the level and is shown, with every
    // part, exactly when the object is visible, while every other model of the object, with
    // every part, is hidden.
    ::testing::AssertionResult ShowsOnly(const LODMesh* object, int level);
    // The names of the application's displayed objects, in list order.
    std::vector<std::string> ObjectNames() const;
    // Whether some entry of the application's model list names a node of that name.
    bool HasModelNode(const std::string& name) const;

    // The models each object was made with, by object name.
    std::map<std::string, std::vector<ModelNode*>> models;
};

// The node and every part below it hidden (true) or shown (false).
bool AllHidden(ModelNode* node, bool hidden);
