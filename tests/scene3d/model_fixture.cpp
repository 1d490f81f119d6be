/*
 * Implements the model-test fixture. TestVehicle keeps one model per level, makes itself their
 * owner, shows only level 0 at the start, and switches levels by handing the placement to the new
 * model. ModelFixture opens the generated map with a fresh ModelResources in SetUp and on Reopen.
 * Close releases the objects, removes the models left standing and drops the resources. CarModels
 * builds the four models of a car with textures from CarTexture, and the free helpers read a
 * node's mesh grey, material, factory name, children and rotation for assertions.
 */
#include "tests/scene3d/model_fixture.h"

#include "base/mesh_factory_entry.h"
#include "tests/scene3d/exit_guard.h"
#include "tests/shell/scene_fixture.h"

#include "scene3d/car1_models.h"
#include "scene3d/car2_models.h"

#include <cstdio>

TestVehicle::TestVehicle(std::string_view name, std::vector<ModelNode*> models)
    : ModelObject(name, -1), models_(std::move(models)) {
    for (ModelNode* model : models_)
        model->SetOwner(this);
    // Starting at index 1 leaves only models_[0] shown, matching level_ of 0.
    for (std::size_t i = 1; i < models_.size(); ++i)
        models_[i]->Hide(true);
}

TestVehicle::~TestVehicle() {
    for (ModelNode* model : models_)
        model->Remove();
}

void TestVehicle::SwitchTo(int level) {
    ModelNode* next = models_[static_cast<std::size_t>(level)];
    // Placement is copied, and the old model hidden, before level_ changes, because
    // GetCurrentModel reads level_; in the other order the new model would copy and hide itself.
    next->CopyPlacement(GetCurrentModel());
    GetCurrentModel()->Hide(true);
    level_ = level;
    next->Show(true);
}

VehicleModel* TestVehicle::Model(int level) const {
    return dynamic_cast<VehicleModel*>(models_[static_cast<std::size_t>(level)]);
}

void ModelFixture::SetUp() {
    DataFolderFixture::SetUp();
    // Armed before the map opens; TearDown disarms only after Close and the base tear-down.
    ExitGuard::Arm();
    Open();
}

void ModelFixture::TearDown() {
    Close();
    DataFolderFixture::TearDown();
    ExitGuard::Disarm();
}

void ModelFixture::Close() {
    // With no application, only the resource holder is dropped.
    if (g_app != nullptr) {
        g_app->ReleaseObjects();
        RemoveStandingModels(*g_app);
    }
    resources_.reset();
}

void ModelFixture::Reopen() {
    Close();
    ExitCleanup();
    Open();
}

void ModelFixture::Open() {
    resources_ = std::make_unique<ModelResources>();
    app_ = &OpenGeneratedMap(options_);
}

std::string ModelFixture::CarTexture(int car, int n, int level) {
    char key[64], name[64];
    // For car 1, texture 3, level 2, the key is TEXTURE_CAR1_KABINA_TEXTURE03_LOD2 and the name
    // TEXTURE_CAR_KABINA_TEXTURE03_LOD2; for car 2 both read TEXTURE_CAR2_SKELET_TEXTURE03_LOD2.
    // Any car other than 1 takes the car 2 spelling.
    std::snprintf(key, sizeof key, "TEXTURE_CAR%d_%s_TEXTURE%02d_LOD%d", car,
                  car == 1 ? "KABINA" : "SKELET", n, level);
    // Car 1's materials drop the digit after CAR from their keys' names.
    std::snprintf(name, sizeof name, "TEXTURE_CAR%s_%s_TEXTURE%02d_LOD%d", car == 1 ? "" : "2",
                  car == 1 ? "KABINA" : "SKELET", n, level);
    app_->LoadTexture(name, g_config->Get(key));
    return name;
}

std::vector<ModelNode*> ModelFixture::CarModels(int car, const std::string& name, int texture) {
    std::vector<ModelNode*> models;
    const auto lod = [&](int level) { return name + "_LOD" + std::to_string(level); };
    const auto tex = [&](int level) { return CarTexture(car, texture, level); };
    // Levels 1 to 3 share the fixture's resource holder, and the fourth, a box model, takes none.
    if (car == 1) {
        models = {new Car1ModelLOD1(*resources_, lod(1), tex(1)),
                  new Car1ModelLOD2(*resources_, lod(2), tex(2)),
                  new Car1ModelLOD3(*resources_, lod(3), tex(3)),
                  new Car1BBoxModel(lod(4), tex(4))};
    } else {
        models = {new Car2ModelLOD1(*resources_, lod(1), tex(1)),
                  new Car2ModelLOD2(*resources_, lod(2), tex(2)),
                  new Car2ModelLOD3(*resources_, lod(3), tex(3)),
                  new Car2BBoxModel(lod(4), tex(4))};
    }
    return models;
}

TestVehicle* ModelFixture::MakeVehicle(int car, const std::string& name, int texture) {
    auto* vehicle = new TestVehicle(name, CarModels(car, name, texture));
    // Listing the vehicle lets Close's ReleaseObjects find and release it.
    app_->GetObjects().Add(vehicle);
    return vehicle;
}

float Grey(const ModelNode* node) {
    const auto& mesh = node->GetMeshWrapper();
    if (!mesh)
        return -1.0f;
    const engine::Vec3& c = mesh->GetColour();
    // Returns the common component when all three match, and −2 when they differ.
    return c.x == c.y && c.y == c.z ? c.x : -2.0f;
}

std::string MaterialOf(const ModelNode* node) {
    const auto& mesh = node->GetMeshWrapper();
    return mesh && mesh->GetMaterial() ? mesh->GetMaterial()->GetName() : std::string();
}

std::string FactoryOf(const ModelNode* node) {
    return node->GetFactoryEntry() ? node->GetFactoryEntry()->GetName() : std::string();
}

std::vector<ModelNode*> Children(ModelNode* node) {
    std::vector<ModelNode*> children;
    // NextChild is asked of the parent, so the walk relies on the parent's cursor started by
    // FirstChild.
    for (ModelNode* child = node->FirstChild(); child; child = node->NextChild())
        children.push_back(child);
    return children;
}

void ExpectRotation(const ModelNode* node, const engine::Mat3& rotation, const std::string& what) {
    const engine::Mat3 actual = node->GetTransform().GetRotation();
    // Each of the nine elements is checked within 1e-6 and reported with its column and row.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_NEAR(actual[c][r], rotation[c][r], 1e-6f)
                << what << " (" << node->GetName() << ") column " << c << " row " << r;
}
