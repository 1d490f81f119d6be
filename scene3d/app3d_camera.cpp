/*
 * Switches the camera among static, flyby, detached and follow modes. Each mode sets the camera
 * mode number and, when there is a follow camera, clears its target so it stops tracking a
 * vehicle. StaticView also selects position 0, and StartFlyby2 starts the second flyby. Follow
 * cycles the viewpoints of a vehicle when it is chosen again.
 */
#include "scene3d/app3d.h"

#include "scene3d/lod_mesh.h"
#include "shell/follow_camera.h"

namespace {

// World up along +y is used to level the camera.
const engine::Vec3 kUp(0.0f, 1.0f, 0.0f);

} // namespace

void App3D::StaticView() {
    SetCameraMode(0);
    if (FollowCamera* camera = GetFollowCamera())
        camera->SetTarget(nullptr, nullptr);
    // Runs even when there is no follow camera.
    SelectCameraPosition(0);
}

void App3D::StartFlyby1() {
    SetCameraMode(1);
    if (FollowCamera* camera = GetFollowCamera())
        camera->SetTarget(nullptr, nullptr);
}

void App3D::StartFlyby2() {
    SetCameraMode(2);
    FollowCamera* camera = GetFollowCamera();
    // Without a follow camera the mode is still 2, but no flyby starts.
    if (camera == nullptr)
        return;
    camera->SetTarget(nullptr, nullptr);
    Flyby2();
}

void App3D::DetachAndLevel() {
    FollowCamera* camera = GetFollowCamera();
    if (camera == nullptr)
        return;
    camera->SetTarget(nullptr, nullptr);
    // Keeps the forward direction and takes the roll out.
    camera->LookAlong(camera->GetForward(), kUp);
}

void App3D::Follow(LODMesh& vehicle) {
    FollowCamera* camera = GetFollowCamera();
    if (camera == nullptr)
        return;
    const CameraViewpoint* viewpoint =
        camera->GetTarget() == &vehicle ? vehicle.NextViewpoint() : vehicle.FirstViewpoint();
    camera->SetTarget(&vehicle, viewpoint);
}
