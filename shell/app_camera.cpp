/*
 * Moves the camera once per frame according to the camera mode. Mode 0 lets the following camera
 * update itself and otherwise steers it from the arrow and page keys with growing speed, keeping
 * it inside a configured box and above the terrain. Modes 1 and 2 place it on a circle or on a
 * scripted path, advancing by the configured speed divided by the target frame rate each frame.
 */
#include "engine/event.h"
#include "overlay/popup_menu.h"
#include "shell/app_base.h"
#include "shell/flyby_paths.h"

#include <algorithm>

void AppBase::MoveCamera() {
    switch (cameraMode_) {
    case 0:
        // Keys steer only when the following camera's Update gives false and no popup menu is
        // showing, so keys used in an open menu leave the camera still.
        if (!followCamera_->Update(true, true, false) &&
            (popupMenu_ == nullptr || !popupMenu_->IsVisible()))
            ControlCamera();
        break;
    case 1:
        Flyby1();
        break;
    case 2:
        Flyby2();
        break;
    default:
        break;
    }
}

void AppBase::ControlCamera() {
    if (!followCamera_)
        return;
    const double moveStep = cameraSpeedMove_.Get() * 0.64;
    const double turnStep = cameraSpeedRot_.Get() * 0.02;
    // With Shift held, up and down move vertically instead of forward and back, and left and right
    // slide sideways instead of turning.
    const bool shift = kbd_->GetKeyState(engine::kKeyShift);
    const auto s = static_cast<float>(moveStep * moveAcceleration_);
    const auto a = static_cast<float>(turnStep * turnAcceleration_);
    bool moved = false, turned = false;
    if (kbd_->GetKeyState(engine::kKeyUp)) {
        followCamera_->Move(shift ? engine::Vec3(0, s, 0) : engine::Vec3(0, 0, s));
        moved = true;
    }
    if (kbd_->GetKeyState(engine::kKeyDown)) {
        followCamera_->Move(shift ? engine::Vec3(0, -s, 0) : engine::Vec3(0, 0, -s));
        moved = true;
    }
    if (kbd_->GetKeyState(engine::kKeyLeft)) {
        if (shift) {
            followCamera_->Move(engine::Vec3(-s, 0, 0));
            moved = true;
        } else {
            followCamera_->GetTransform().RotateOther(engine::Vec3(0, -1, 0), a);
            turned = true;
        }
    }
    if (kbd_->GetKeyState(engine::kKeyRight)) {
        if (shift) {
            followCamera_->Move(engine::Vec3(s, 0, 0));
            moved = true;
        } else {
            followCamera_->GetTransform().RotateOther(engine::Vec3(0, 1, 0), a);
            turned = true;
        }
    }
    if (kbd_->GetKeyState(engine::kKeyPageUp)) {
        followCamera_->RotateThis(engine::Vec3(-1, 0, 0), a);
        turned = true;
    }
    if (kbd_->GetKeyState(engine::kKeyPageDown)) {
        followCamera_->RotateThis(engine::Vec3(1, 0, 0), a);
        turned = true;
    }
    // Each frame with movement multiplies the factor by 1.05 up to 10, reaching the cap after 48
    // such frames; turning grows by 1.01 up to 4; a frame without either resets its factor to 1.
    moveAcceleration_ = moved ? std::min(moveAcceleration_ * 1.05, 10.0) : 1.0;
    turnAcceleration_ = turned ? std::min(turnAcceleration_ * 1.01, 4.0) : 1.0;
    if (!moved && !turned)
        return;
    const engine::Vec3 old = followCamera_->GetCameraPosition();
    double p[3] = {old.x, old.y, old.z};
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = cameraBox_[2 * axis].Get(), hi = cameraBox_[2 * axis + 1].Get();
        if (p[axis] < lo)
            p[axis] = lo;
        else if (p[axis] > hi)
            p[axis] = hi;
    }
    // The box is applied first, then the height is raised to 0.5 above the clamped terrain, so
    // over high ground the camera can end above CAMERA_YMAX; e.g. y 10 over a height of 12 becomes
    // 12.5.
    const double ground = TerrainHeightClamped(p[0], p[2]) + 0.5;
    if (p[1] < ground)
        p[1] = ground;
    const engine::Vec3 clamped(static_cast<float>(p[0]), static_cast<float>(p[1]),
                               static_cast<float>(p[2]));
    if (clamped != old)
        followCamera_->SetCameraPosition(clamped);
}

void AppBase::Flyby1() {
    if (!followCamera_)
        return;
    const double speed = flyby1Speed_.Get();
    followCamera_->SetCameraPosition(CircularFlybyPosition(flyby1Angle_));
    followCamera_->LookAt(engine::Vec3(200, 0, 400), engine::Vec3(0, 1, 0));
    // With a speed of 30 at 60 fps the angle grows by 0.5 degrees a frame, a full circle in 720
    // frames; one turn is taken off once it reaches 360.
    flyby1Angle_ += speed / fps_;
    if (flyby1Angle_ >= 360)
        flyby1Angle_ -= 360;
}

void AppBase::Flyby2() {
    if (!followCamera_)
        return;
    const double speed = flyby2Speed_.Get();
    // The parameter wraps to the path's start before use, so the pose is never taken at or beyond
    // the end.
    if (flyby2T_ >= kScriptedFlybyEnd)
        flyby2T_ = kScriptedFlybyStart;
    const FlybyPose pose = ScriptedFlybyPose(flyby2T_);
    followCamera_->SetCameraPosition(pose.position);
    followCamera_->LookAlong(pose.direction, engine::Vec3(0, 1, 0));
    flyby2T_ += speed / fps_;
}
