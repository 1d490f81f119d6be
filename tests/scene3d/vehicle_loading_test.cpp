#include "base/mesh_factory_entry.h"
#include "scene3d/car1_models.h"
#include "scene3d/car2_models.h"
#include "tests/scene3d/model_fixture.h"

#include <vector>

namespace {

class VehicleLoadingTest : public ModelFixture {
protected:
    const engine::Geometry* GeometryOf(const ModelNode* node) {
        return node->GetMeshWrapper()->GetGeometry().get();
    }
};

TEST_F(VehicleLoadingTest, PartsLoadAtTheFirstModelAndCratesAtTheFirstCargo) {
    EXPECT_EQ(app_->FindMaterial("TEXTURE_CAR1_DARKGRAY", false), nullptr);
    EXPECT_EQ(app_->FindMeshFactory("FACTORY_CAR1_VOLANT_LOD1", false), nullptr);
    const std::string texture = CarTexture(1, 1, 1);
    // The fixture's tear-down removes the models.
    auto* first = new Car1ModelLOD1(*resources_, "a_LOD1", texture);
    EXPECT_NE(app_->FindMaterial("TEXTURE_CAR1_DARKGRAY", false), nullptr);
    EXPECT_NE(app_->FindMeshFactory("FACTORY_CAR1_VOLANT_LOD1", false), nullptr);
    // Level 2's own parts wait for its first model; the crates for the first cargo.
    EXPECT_EQ(app_->FindMeshFactory("FACTORY_CAR1_KORBA_LOD2", false), nullptr);
    EXPECT_EQ(app_->FindMaterial("TEXTURE_CAR1_BEDNA_LOD1", false), nullptr);
    EXPECT_EQ(app_->FindMeshFactory("FACTORY_CAR1_BEDNA", false), nullptr);
    first->SetCargo(0);
    EXPECT_NE(app_->FindMaterial("TEXTURE_CAR1_BEDNA_LOD1", false), nullptr);
    EXPECT_NE(app_->FindMeshFactory("FACTORY_CAR1_BEDNA", false), nullptr);
    EXPECT_EQ(app_->FindMaterial("TEXTURE_CAR1_BEDNA_LOD2", false), nullptr);

    // Every factory load under a new name reads its file into a geometry of its own: a model
    // that shares its factories and geometries with the first one read no file.
    auto* second = new Car1ModelLOD1(*resources_, "b_LOD1", texture);
    EXPECT_EQ(second->GetFactoryEntry(), first->GetFactoryEntry());
    const std::vector<ModelNode*> a = Children(first), b = Children(second);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(b[i]->GetFactoryEntry(), a[i]->GetFactoryEntry()) << b[i]->GetName();
        EXPECT_EQ(GeometryOf(b[i]), GeometryOf(a[i])) << b[i]->GetName();
    }
    // Parts that name one key share one factory: the third axle's tyres are the second's.
    EXPECT_EQ(a[5]->GetFactoryEntry(), a[9]->GetFactoryEntry());

    // A new texture reads the root's file again under a name of its own; the parts stay shared.
    auto* other = new Car1ModelLOD1(*resources_, "c_LOD1", CarTexture(1, 2, 1));
    EXPECT_EQ(FactoryOf(other), "FACTORY_CAR1_KABINA_LOD1(TEXTURE_CAR_KABINA_TEXTURE02_LOD1)");
    EXPECT_NE(other->GetFactoryEntry(), first->GetFactoryEntry());
    EXPECT_NE(GeometryOf(other), GeometryOf(first));
    EXPECT_EQ(Children(other)[0]->GetFactoryEntry(), a[0]->GetFactoryEntry());
    // The first model's root keeps its own material.
    EXPECT_EQ(MaterialOf(first), texture);
    EXPECT_EQ(MaterialOf(other), "TEXTURE_CAR_KABINA_TEXTURE02_LOD1");
}

TEST_F(VehicleLoadingTest, TheCrateFactoryTakesEachLevelsTextureAtEveryCargo) {
    TestVehicle* car = MakeVehicle(1, "car");
    car->Model(0)->SetCargo(15);
    car->Model(1)->SetCargo(15);
    car->Model(0)->SetCargo(29);
    ModelNode* near1 = app_->FindMesh("car_LOD1>bedna1", true);
    ModelNode* near2 = app_->FindMesh("car_LOD1>bedna2", true);
    ModelNode* far1 = app_->FindMesh("car_LOD2>bedna1", true);
    EXPECT_EQ(near1->GetFactoryEntry(), far1->GetFactoryEntry());
    EXPECT_EQ(MaterialOf(near1), "TEXTURE_CAR1_BEDNA_LOD1");
    EXPECT_EQ(MaterialOf(near2), "TEXTURE_CAR1_BEDNA_LOD1");
    EXPECT_EQ(MaterialOf(far1), "TEXTURE_CAR1_BEDNA_LOD2");
}

TEST_F(VehicleLoadingTest, RootFactoriesAreSharedPerTextureAndApartPerKey) {
    TestVehicle* one = MakeVehicle(1, "one", 4);
    TestVehicle* two = MakeVehicle(1, "two", 4);
    TestVehicle* bandit = MakeVehicle(2, "bandit", 4);
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(two->Model(level)->GetFactoryEntry(), one->Model(level)->GetFactoryEntry());
        for (int other = 0; other < level; ++other)
            EXPECT_NE(one->Model(level)->GetFactoryEntry(), one->Model(other)->GetFactoryEntry());
    }
    // Both boxes under one texture name: each key its own factory.
    MaterialEntry* shared = app_->FindMaterial("TEXTURE_CAR_KABINA_TEXTURE04_LOD4", true);
    auto* box1 = new Car1BBoxModel("box1", shared->GetName());
    auto* box2 = new Car2BBoxModel("box2", shared->GetName());
    EXPECT_EQ(FactoryOf(box1), "FACTORY_CAR1_BBOX(TEXTURE_CAR_KABINA_TEXTURE04_LOD4)");
    EXPECT_EQ(FactoryOf(box2), "FACTORY_CAR2_BBOX(TEXTURE_CAR_KABINA_TEXTURE04_LOD4)");
    EXPECT_EQ(box1->GetFactoryEntry(), one->Model(3)->GetFactoryEntry());
    EXPECT_NE(box2->GetFactoryEntry(), box1->GetFactoryEntry());
    EXPECT_EQ(FactoryOf(bandit->Model(3)), "FACTORY_CAR2_BBOX(TEXTURE_CAR2_SKELET_TEXTURE04_LOD4)");
}

TEST_F(VehicleLoadingTest, EachApplicationLoadsItsOwnResources) {
    MakeVehicle(1, "car")->Model(0)->SetCargo(255);
    MakeVehicle(2, "bandit");
    Reopen();
    EXPECT_EQ(app_->FindMeshFactory("FACTORY_CAR1_VOLANT_LOD1", false), nullptr);
    TestVehicle* car = MakeVehicle(1, "car");
    car->Model(0)->SetCargo(255);
    TestVehicle* bandit = MakeVehicle(2, "bandit");
    // Every part and crate comes out of the new application's caches.
    for (TestVehicle* vehicle : {car, bandit})
        for (int level = 0; level < 4; ++level)
            for (ModelNode* part : Children(vehicle->Model(level))) {
                EXPECT_EQ(part->GetFactoryEntry(), app_->FindMeshFactory(FactoryOf(part), false))
                    << part->GetName();
                EXPECT_EQ(part->GetMeshWrapper()->GetMaterial(),
                          app_->FindMaterial(MaterialOf(part), true)->GetMaterial())
                    << part->GetName();
            }
}

} // namespace
