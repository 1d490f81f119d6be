// A small 3D application on the shell for program tests of the scene: it loads the map that its
// configuration names, stands three cars (a cabin with a wheel) on the terrain, and lets the
// cameras and picking run: F1 static view, F2 circular flyby, F3 scripted flyby, "p" prints the
// camera position, a left click picks the model under the mouse and follows its car. It runs
// from a folder holding "scenetest.cfg" and the map's files.

#include "base/app_config.h"
#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/program_start.h"
#include "shell/app_base.h"
#include "shell/camera_viewpoint.h"

#include <cstdio>
#include <memory>

namespace {

// A car with one model: a cabin and a wheel.
class Car : public ModelObject {
public:
    // The viewpoint's first vector puts the following camera 4 up and 10 behind the car, which
    // scene_app_test checks as a distance of about 10.8.
    Car(std::string_view name, ModelNode* model)
        : ModelObject(name, -1), model_(model),
          viewpoint_(engine::Vec3(0, 4, -10), engine::Vec3(0, 1, 5)) {
        // Owning the model is how OnMouseDown gets from a picked root node back to its Car.
        model_->SetOwner(this);
    }
    // Clears the follow camera's target when it is this car, so the camera is not left pointing at
    // a deleted car; the model is removed after that.
    ~Car() override {
        FollowCamera* camera = g_app->GetFollowCamera();
        if (camera != nullptr && camera->GetTarget() == this)
            camera->SetTarget(nullptr, nullptr);
        model_->Remove();
    }

    // Given to the follow camera together with the car in OnMouseDown.
    const CameraViewpoint* GetViewpoint() const { return &viewpoint_; }
    ModelNode* GetCurrentModel() const override { return model_; }
    // There is one level of detail only, so there is nothing to switch.
    void UpdateLOD(const engine::Vec3&) override {}
    void Hide() override { model_->Hide(true); }
    bool IsVisible() const override { return !model_->IsHidden(); }
    int GetKind() const override { return kVehicle; }
    glm::vec3 MarkerOrigin() const override { return model_->GetPosition(); }
    // These cars have no markers, windows or leader lines, so these overrides give nothing and do
    // nothing.
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3&, float) const override {
        return std::nullopt;
    }
    // The car is taken out of the application's object list instead of being deleted here.
    void Release() override { g_app->GetObjects().Remove(this); }
    std::optional<glm::vec2> WindowAnchorOnScreen() const override { return std::nullopt; }
    std::optional<glm::vec2> BatchAnchorOnScreen() const override { return std::nullopt; }
    void DrawLeaderLine(int) override {}

private:
    ModelNode* model_;
    CameraViewpoint viewpoint_;
};

// An application whose hooks drive the cameras and picking from key and mouse input. frames_
// counts UpdateFrame calls and is printed at deletion, and the tests read that line to see that
// the run ended in order.
class SceneTestApp : public AppBase {
public:
    explicit SceneTestApp(engine::Environment* registry) : AppBase(registry) {}
    ~SceneTestApp() override { std::printf("Application deleted after %d frames.\n", frames_); }

    void CreateMenus() override {}
    // Both mesh factories are loaded from the paths the configuration gives under their own names.
    // Each car is a cabin root with the wheel attached as a child at a fixed offset, is put on the
    // terrain, and is added to the objects.
    bool LoadResources() override {
        MeshFactoryEntry* cabin =
            LoadMeshFactory("FACTORY_CAR1_KABINA_LOD1", g_config->Get("FACTORY_CAR1_KABINA_LOD1"));
        MeshFactoryEntry* wheel = LoadMeshFactory("FACTORY_CAR1_KOLO1_PNEU_LOD1",
                                                  g_config->Get("FACTORY_CAR1_KOLO1_PNEU_LOD1"));
        // Row i gives PlaceOnTerrain's first three arguments for car i.
        const double places[3][3] = {{200, 400, 0.5}, {180, 460, 2.0}, {250, 590, 4.0}};
        for (int i = 0; i < 3; ++i) {
            const std::string name = "car" + std::to_string(i);
            auto* root = new ModelNode(name + "_LOD1", cabin);
            auto* part = new ModelNode(root->ChildName("wheel"), wheel);
            root->AttachChild(part);
            part->SetPosition(engine::Vec3(1.2f, 0.4f, 1.5f));
            root->PlaceOnTerrain(places[i][0], places[i][1], places[i][2], true);
            GetObjects().Add(new Car(name, root));
            // The position is read after the car is put on the terrain, so the printed height is
            // the one it got there; the click test reads this line.
            const engine::Vec3 p = root->GetPosition();
            std::printf("Placed %s at %.1f %.1f %.1f\n", root->GetName().c_str(), p.x, p.y, p.z);
        }
        std::printf("Resources loaded.\n");
        return true;
    }
    void UpdateFrame() override { ++frames_; }
    void DrawOverlay() override {}
    // Each camera key first clears any follow target, so a car picked earlier does not keep the
    // camera on it. kKeyF1 + 1 and + 2 are F2 and F3, the 1012 and 1013 of the test scripts.
    void OnKey(int key) override {
        FollowCamera* camera = GetFollowCamera();
        switch (key) {
        case engine::kKeyF1:
            SetCameraMode(0);
            camera->SetTarget(nullptr, nullptr);
            // The static view always starts from camera position 0, which the flyby test expects
            // at (-150, 300, 400).
            SelectCameraPosition(0);
            std::printf("Camera static\n");
            break;
        case engine::kKeyF1 + 1:
            SetCameraMode(1);
            camera->SetTarget(nullptr, nullptr);
            std::printf("Camera flyby 1\n");
            break;
        case engine::kKeyF1 + 2:
            SetCameraMode(2);
            camera->SetTarget(nullptr, nullptr);
            Flyby2();
            std::printf("Camera flyby 2\n");
            break;
        case 'p': {
            // "p" reads the follow camera's position in any mode, so the tests can sample each
            // camera.
            const engine::Vec3 p = camera->GetCameraPosition();
            std::printf("Camera at %.2f %.2f %.2f\n", p.x, p.y, p.z);
            break;
        }
        case 's': {
            // Where car 0's cabin shows on the screen.
            float screen[2];
            // The point half a unit above car 0's origin is projected, and nothing is printed when
            // it does not land on the screen; the click test aims at the printed pixel.
            const ModelNode* car = FindMesh("car0_LOD1", true);
            if (ProjectToScreen(car->GetPosition() + engine::Vec3(0, 0.5f, 0), screen))
                std::printf("car0 on screen at %d %d\n", static_cast<int>(screen[0]),
                            static_cast<int>(screen[1]));
            break;
        }
        default:
            break;
        }
    }
    // Only button 1 picks. The camera goes back to mode 0 first. Both the part and the root under
    // the mouse are printed, and a click that hits nothing clears the follow target.
    void OnMouseDown(int x, int y, int button) override {
        if (button != 1)
            return;
        SetCameraMode(0);
        const ModelNode* part = PickMesh(x, y, false);
        ModelNode* root = PickMesh(x, y, true);
        std::printf("Picked %s of %s\n", part != nullptr ? part->GetName().c_str() : "nothing",
                    root != nullptr ? root->GetName().c_str() : "nothing");
        auto* car = root != nullptr ? static_cast<Car*>(root->GetOwner()) : nullptr;
        // The viewpoint comes from the same car, so the camera follows the car at that car's own
        // offset.
        GetFollowCamera()->SetTarget(car, car != nullptr ? car->GetViewpoint() : nullptr);
        if (car != nullptr)
            std::printf("Following %s\n", car->GetName().c_str());
    }
    void OnMouseUp(int, int, int) override {}
    void OnMouseMove(int, int) override {}
    void OnMenuCommand(int) override {}

private:
    // Incremented in UpdateFrame, so it counts only the frames that actually ran: 0 when resources
    // fail.
    int frames_ = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    // A false start ends with code 0 and builds no application.
    if (!StartProgram(argc, argv, "scenetest.cfg"))
        return 0;
    // g_app must be set before cars are made or destroyed, because Car's destructor and Release
    // reach the application through it.
    g_app = new SceneTestApp(g_environment);
    // A map that MAP_FILE does not lead to ends the program through ExitFatally before Run.
    if (!g_app->LoadMap(g_config->Get("MAP_FILE")))
        ExitFatally();
    g_app->Run();
    return 0;
}
