#pragma once

// The test application on the generated data set with the generated map loaded, a model-resource
// holder of its own, and a displayed object that switches its models as the 3D program does.

#include "scene3d/model_resources.h"
#include "scene3d/vehicle_model.h"
#include "shell/model_object.h"
#include "tests/shell/data_folder_fixture.h"

#include <string>
#include <string_view>
#include <vector>

// A vehicle (or town) for the model tests: up to four models of falling detail, one shown. It
// switches levels as the 3D program's displayed object does and removes its models when it is
// deleted, as that object's release does.
class TestVehicle : public ModelObject {
public:
    TestVehicle(std::string_view name, std::vector<ModelNode*> models);
    ~TestVehicle() override;

    ModelNode* GetCurrentModel() const override { return models_[level_]; }
    void UpdateLOD(const engine::Vec3&) override {}
    void Hide() override { GetCurrentModel()->Hide(true); }
    bool IsVisible() const override { return !GetCurrentModel()->IsHidden(); }
    int GetKind() const override { return models_[0]->GetKind(); }
    glm::vec3 MarkerOrigin() const override { return glm::vec3(0.0f); }
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3&, float) const override {
        return std::nullopt;
    }
    void Release() override { g_app->GetObjects().Remove(this); }
    std::optional<glm::vec2> WindowAnchorOnScreen() const override { return std::nullopt; }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override { return std::nullopt; }
    void DrawLeaderLine(int) override {}

    // The new level's model takes the shown one's placement (and state), the shown one is hidden
    // with its parts, the new one shown.
    void SwitchTo(int level);
    // The model of the level as a vehicle model (null for another kind).
    VehicleModel* Model(int level) const;
    int GetLevel() const { return level_; }

private:
    std::vector<ModelNode*> models_;
    int level_ = 0;
};

class ModelFixture : public DataFolderFixture {
protected:
    void SetUp() override;
    // Releases the test's objects and removes every model left standing.
    void TearDown() override;

    // Opens the generated map in a new application with a new resource holder.
    void Open();
    // Ends the application as the fixture's tear-down does and opens a new one.
    void Reopen();
    // The cabin (car 1) or frame (car 2) texture n at the level, loaded as the 3D program loads
    // it; returns the material's name.
    std::string CarTexture(int car, int n, int level);
    // The four models of a car 1 or car 2 named "<name>_LOD1" ... with the texture n, most
    // detailed first.
    std::vector<ModelNode*> CarModels(int car, const std::string& name, int texture = 1);
    // Those models held by a new test vehicle in the application's object list.
    TestVehicle* MakeVehicle(int car, const std::string& name, int texture = 1);

    TestApp* app_ = nullptr;
    std::unique_ptr<ModelResources> resources_;
    // The command line of the application that Open makes.
    std::vector<const char*> options_ = {"-video=null"};

private:
    // Releases the objects, removes the models left standing and drops the resource holder.
    void Close();
};

// The grey of a mesh, or -1 when the node has no mesh.
float Grey(const ModelNode* node);
// The material's name of a node's mesh, or empty.
std::string MaterialOf(const ModelNode* node);
// The cache name of the node's mesh factory, or empty.
std::string FactoryOf(const ModelNode* node);
// The children of a node in attachment order.
std::vector<ModelNode*> Children(ModelNode* node);
// Expects the node's rotation to be the matrix, to single precision.
void ExpectRotation(const ModelNode* node, const engine::Mat3& rotation, const std::string& what);
