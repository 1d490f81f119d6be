#pragma once

#include "shell/camera_viewpoint.h"
#include "shell/model_object.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>

// The displayed object of the 3D view: a car, a town or a piece of scenery with up to four models
// of falling detail, most detailed first, of which the current one stands in the scene. It
// chooses its level from the camera distance every frame, shows and hides itself, and keeps what
// the overlay draws for it: its camera viewpoints, its range circle and the two anchor points
// where its windows and action icons attach. The application's object list owns it; it ends only
// through Release. Main thread only.
class LODMesh : public ModelObject {
public:
    static constexpr int kViewpointSlots = 10;

    // Takes the models (null for an absent level; the present ones are moved to the front, in
    // order) and the distance thresholds (world units) between levels 1 and 2, 2 and 3, 3 and 4,
    // stored as given. Level 0 is current and shown, every other model hidden with its parts; each
    // model's owner is this object; the kind is that of the first present model (scenery when
    // there is none). Radius 0, anchors at the model's origin, camera distance -1. Appends itself
    // to the application's object list, which owns it from now on.
    LODMesh(std::string_view name, int id, ModelNode* model1, double threshold1, ModelNode* model2,
            double threshold2, ModelNode* model3, double threshold3, ModelNode* model4);

    // Removes the models from the scene, closes the windows, detaches the following camera from
    // this object, deletes the viewpoints and the hosted agents' records, tells the world
    // (WorldServices::ForgetObject) and deletes the object out of the application's object list.
    // The caller drops its pointer.
    void Release() override;

    // Switches to the level that the distance from the camera position to the current model
    // chooses: 3, below threshold 3 then 2, below threshold 2 then 1, below threshold 1 then 0
    // (strict, nested comparisons; thresholds out of order are not sorted). A level without a
    // model keeps the current one. The new model takes the placement (and a vehicle's state) of
    // the old one, which is hidden; the new one is shown unless the object is hidden.
    void UpdateLOD(const engine::Vec3& camera) override;
    // Shows the current model with its parts and the agents and batch windows; nothing when the
    // object is visible.
    void Show();
    // Hides the current model with its parts and the agents and batch windows; nothing when the
    // object is hidden.
    void Hide() override;
    bool IsVisible() const override { return !hidden_; }
    // kScenery, kVehicle or kTown.
    int GetKind() const override { return kind_; }
    ModelNode* GetCurrentModel() const override { return current_; }
    // The current level, 0 to 3.
    int GetLevel() const { return level_; }

    // Stores the viewpoint in the slot (0 to 9), deleting the one there; outside the slots it
    // takes nothing and the viewpoint stays with the caller.
    void SetViewpoint(int slot, std::unique_ptr<CameraViewpoint>&& viewpoint);
    // The viewpoint of the slot, or null (also outside the slots).
    const CameraViewpoint* GetViewpoint(int slot) const;
    // The first filled slot from 0 up becomes the cursor, and its viewpoint is returned; null,
    // and the cursor -1, when every slot is empty.
    const CameraViewpoint* FirstViewpoint();
    // The next filled slot after the cursor, wrapping from 9 to 0 (from slot 0 with the cursor
    // at -1); a single filled slot comes again and again; null, and the cursor -1, when every
    // slot is empty.
    const CameraViewpoint* NextViewpoint();

    // A circle of 32 chords on the ground around the current model, of the radius; nothing when
    // the radius is 0 or less or the object is hidden.
    void DrawRadius(int colour);
    // The distance from the following camera to the current model becomes the camera distance;
    // nothing without a following camera.
    void UpdateCameraDistance();
    // The last camera distance (world units); -1 until first worked out.
    double GetCameraDistance() const { return cameraDistance_; }

    // The world points where the agents window, the chart windows and the action icons attach
    // (window anchor) and where the batch window points (batch anchor): the current model's
    // position plus the anchor offset turned with the model.
    engine::Vec3 GetAnchorPosition() const;
    engine::Vec3 GetBatchAnchorPosition() const;
    // The anchor offsets in the models' own coordinates.
    void SetWindowAnchor(const engine::Vec3& offset) { windowAnchor_ = offset; }
    void SetBatchAnchor(const engine::Vec3& offset) { batchAnchor_ = offset; }

    // The anchors on the screen (pixels, y downward), or nothing behind the camera.
    std::optional<glm::vec2> WindowAnchorOnScreen() const override;
    std::optional<glm::vec2> BatchAnchorOnScreen() const override;
    // A line from the window anchor down to the current model's position.
    void DrawLeaderLine(int colour) override;

    // Action icons start at the window anchor and rise straight up from it.
    glm::vec3 MarkerOrigin() const override { return GetAnchorPosition(); }
    std::optional<glm::vec2> MarkerScreenPoint(const glm::vec3& origin, float rise) const override;

private:
    // Deleted through its list by Release only.
    ~LODMesh() override;
    engine::Vec3 Anchored(const engine::Vec3& offset) const;

    int kind_;
    std::array<ModelNode*, 4> models_{};
    std::array<double, 3> thresholds_;
    int level_ = 0;
    ModelNode* current_ = nullptr;
    int modelCount_ = 0;
    bool hidden_ = false;
    std::array<std::unique_ptr<CameraViewpoint>, kViewpointSlots> viewpoints_;
    int viewpointCursor_ = -1;
    engine::Vec3 windowAnchor_{0.0f};
    engine::Vec3 batchAnchor_{0.0f};
    double cameraDistance_ = -1.0;
};
