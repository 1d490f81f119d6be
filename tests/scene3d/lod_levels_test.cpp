/*
 * Checks which level LODMesh::UpdateLOD picks for a camera position and how the models are shown
 * and hidden as the level changes. A distance equal to a threshold selects the farther level. A
 * level without a model leaves the current model shown. Hiding and showing carry over across level
 * switches. A new level takes the placement and vehicle state of the old one, and an object takes
 * its kind and its ownership of models from its first model. Every object stands at the origin, so
 * At(d) puts the camera exactly d units away.
 */
#include "scene3d/slotted_model.h"
#include "scene3d/vehicle_model.h"
#include "tests/scene3d/lod_fixture.h"

#include <cmath>

namespace {

using engine::Vec3;

// The camera on the x axis at that distance from the origin, where every model of these tests
// stands.
Vec3 At(float distance) {
    return Vec3(distance, 0.0f, 0.0f);
}

// Returns the largest float below `distance`, that is, the farthest point still nearer than the
// threshold.
float Below(float distance) {
    return std::nextafter(distance, 0.0f);
}

class LODLevelsTest : public LODFixture {};

TEST_F(LODLevelsTest, EachThresholdGivesTheFartherLevelAtItAndTheNearerJustBelow) {
    struct Step {
        float distance;
        int level;
    };
    // Out to the far side and back, and jumps over several levels at once.
    const Step steps[] = {
        {0, 0},         {Below(10), 0}, {10, 1},   {Below(20), 1}, {20, 2},
        {Below(30), 2}, {30, 3},        {1000, 3}, {30, 3},        {Below(30), 2},
        {20, 2},        {Below(20), 1}, {10, 1},   {Below(10), 0}, {0, 0},
        {35, 3},        {5, 0},         {25, 2},   {15, 1},        {1e9f, 3},
    };
    // Uses the default thresholds 10, 20 and 30 with four box levels. A distance under 10 gives
    // level 0, 10 up to just under 20 gives level 1, 20 up to just under 30 gives level 2, and 30
    // or more, even 1e9, gives level 3.
    LODMesh* object = MakeBoxes("boxes", 4);
    // Before any update, the object shows level 0.
    ASSERT_TRUE(ShowsOnly(object, 0));
    for (const Step& step : steps) {
        object->UpdateLOD(At(step.distance));
        EXPECT_TRUE(ShowsOnly(object, step.level)) << "at " << step.distance;
    }
}

TEST_F(LODLevelsTest, ALevelWithoutModelKeepsTheOneShown) {
    struct Case {
        const char* what;
        int levels;
        Thresholds thresholds;
        std::vector<std::pair<float, int>> steps;
    };
    const Case cases[] = {
        // A town: one model, whatever the distance.
        {"one model", 1, {10, 20, 30}, {{1000, 0}, {15, 0}, {0, 0}}},
        // Houses: beyond the third threshold level 3 has no model, so level 0 stays until the
        // camera comes within it, and then the level is 2.
        {"three models", 3, {10, 20, 30}, {{1000, 0}, {30, 0}, {Below(30), 2}, {35, 2}, {0, 0}}},
        // Thresholds out of order are not sorted: below threshold 2 every distance gives 0.
        {"out of order", 4, {20, 10, 30}, {{25, 2}, {15, 2}, {Below(10), 0}, {5, 0}, {40, 3}}},
    };
    for (const Case& c : cases) {
        // Each case uses its own name, so its models do not overwrite another case's. Because
        // MakeBoxes pads to four entries, "three models" has no level 3 and "one model" has no
        // levels 1 to 3.
        LODMesh* object = MakeBoxes(c.what, c.levels, c.thresholds);
        for (const auto& [distance, level] : c.steps) {
            object->UpdateLOD(At(distance));
            EXPECT_TRUE(ShowsOnly(object, level)) << c.what << " at " << distance;
        }
    }
}

TEST_F(LODLevelsTest, AHiddenObjectSwitchesHiddenAndShowShowsTheNewModel) {
    LODMesh* object = MakeBoxes("boxes", 4);
    object->Hide();
    EXPECT_FALSE(object->IsVisible());
    // Hide leaves the level at 0, and ShowsOnly then expects every model, level 0's included, to
    // be hidden.
    EXPECT_TRUE(ShowsOnly(object, 0));
    // 25 lies between thresholds 20 and 30, so the object switches to level 2 while hidden, and
    // the new model must stay hidden.
    object->UpdateLOD(At(25));
    EXPECT_TRUE(ShowsOnly(object, 2)) << "every model hidden";
    object->Hide();
    EXPECT_TRUE(ShowsOnly(object, 2)) << "hiding a hidden object changes nothing";
    object->Show();
    EXPECT_TRUE(object->IsVisible());
    EXPECT_TRUE(ShowsOnly(object, 2)) << "the new current model shown";
    object->Show();
    EXPECT_TRUE(ShowsOnly(object, 2)) << "showing a visible object changes nothing";
    object->UpdateLOD(At(0));
    EXPECT_TRUE(ShowsOnly(object, 0));
}

TEST_F(LODLevelsTest, ANewLevelTakesThePlacementAndTheVehicleState) {
    // With thresholds 40, 100 and 250, a camera 50 units from the car gives level 1 and one 300
    // units away gives level 3.
    LODMesh* car = MakeCar("car", 4, {40, 100, 250});
    auto* first = static_cast<VehicleModel*>(car->GetCurrentModel());
    first->PlaceOnTerrain(300, 400, 1.25, true);
    first->SetSteering(0.3);
    first->SetWheelSpin(2.0);
    first->SetCargo(100);
    const Vec3 position = first->GetPosition();
    const engine::Transform placement = first->GetTransform();

    // Level 1 keeps steering, spin and cargo (crates); level 2 only the cargo.
    car->UpdateLOD(position + Vec3(0, 0, 50));
    ASSERT_TRUE(ShowsOnly(car, 1));
    auto* second = static_cast<VehicleModel*>(car->GetCurrentModel());
    EXPECT_EQ(second->GetPosition(), position);
    ExpectRotation(second, placement.GetRotation(), "level 2");
    EXPECT_EQ(second->GetHeading(), first->GetHeading());
    EXPECT_EQ(second->GetSteering(), 0.3);
    EXPECT_EQ(second->GetWheelSpin(), 2.0);
    EXPECT_EQ(second->GetCargo(), 100);
    EXPECT_EQ(second->GetCrateCount(), 7);

    // 300 lies beyond the last threshold, 250, so the switch skips level 2 and goes straight to
    // level 3.
    car->UpdateLOD(position + Vec3(0, 0, 300));
    ASSERT_TRUE(ShowsOnly(car, 3));
    auto* box = static_cast<VehicleModel*>(car->GetCurrentModel());
    EXPECT_EQ(box->GetPosition(), position);
    EXPECT_EQ(box->GetCargo(), 100);

    // Returning to the car's own position gives level 0 again. The cargo and crates set on the
    // first model survive the trip through level 3 and back.
    car->UpdateLOD(position);
    ASSERT_TRUE(ShowsOnly(car, 0));
    EXPECT_EQ(first->GetCargo(), 100);
    EXPECT_EQ(first->GetCrateCount(), 7);
    EXPECT_EQ(first->GetSteering(), 0.0) << "the box kept no steering to give back";
}

TEST_F(LODLevelsTest, AnObjectTakesItsModelsAndItsKindFromTheFirst) {
    LODMesh* car = MakeCar("car", 7);
    LODMesh* town = MakeTown("town", 8);
    LODMesh* boxes = MakeBoxes("boxes", 2);
    EXPECT_EQ(car->GetKind(), VehicleModel::kKind);
    EXPECT_EQ(town->GetKind(), SlottedModel::kKind);
    EXPECT_EQ(boxes->GetKind(), ModelNode::kPlain);
    EXPECT_EQ(car->GetId(), 7);
    // The object list is in creation order.
    EXPECT_EQ(ObjectNames(), (std::vector<std::string>{"car", "town", "boxes"}));
    for (LODMesh* object : {car, town, boxes}) {
        EXPECT_TRUE(object->IsVisible());
        EXPECT_TRUE(ShowsOnly(object, 0));
        for (ModelNode* model : models[object->GetName()]) {
            if (model == nullptr)
                continue;
            // Every non-null model is owned by the object it was made for.
            EXPECT_EQ(model->GetOwner(), object) << model->GetName();
        }
        // These are the values before any update: camera distance -1, radius 0, both flags clear,
        // and the anchor at the current model's position.
        EXPECT_EQ(object->GetCameraDistance(), -1.0);
        EXPECT_EQ(object->GetRadius(), 0.0);
        EXPECT_FALSE(object->GetRelayFlag());
        EXPECT_FALSE(object->GetDot1Flag());
        EXPECT_EQ(object->GetAnchorPosition(), object->GetCurrentModel()->GetPosition());
    }
}

TEST_F(LODLevelsTest, AGapAmongTheModelsIsClosed) {
    ModelNode* near = Box("gap_LOD1");
    ModelNode* far = Box("gap_LOD3");
    models["gap"] = {near, far};
    // Levels 0 and 2 are given no model. `models` holds {near, far} because the object is expected
    // to pack its models so that near becomes level 0 and far becomes level 1.
    auto* object = new LODMesh("gap", -1, nullptr, 10, near, 20, nullptr, 30, far);
    EXPECT_TRUE(ShowsOnly(object, 0));
    // At 15, the far model, now level 1, is shown. At 100 the object stays there, because nothing
    // lies beyond it.
    object->UpdateLOD(At(15));
    EXPECT_TRUE(ShowsOnly(object, 1));
    object->UpdateLOD(At(100));
    EXPECT_TRUE(ShowsOnly(object, 1)) << "no third model";
}

} // namespace
