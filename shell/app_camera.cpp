#include "engine/event.h"
#include "overlay/popup_menu.h"
#include "shell/app_base.h"

#include <algorithm>
#include <cmath>

void AppBase::MoveCamera() {
    switch (cameraMode_) {
    case 0:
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
    const double radians = flyby1Angle_ * 3.1415927f / 180.0;
    followCamera_->SetCameraPosition(
        engine::Vec3(static_cast<float>(200 + 650 * std::cos(radians)), 270.0f,
                     static_cast<float>(400 + 650 * std::sin(radians))));
    followCamera_->LookAt(engine::Vec3(200, 0, 400), engine::Vec3(0, 1, 0));
    flyby1Angle_ += speed / fps_;
    if (flyby1Angle_ >= 360)
        flyby1Angle_ -= 360;
}

void AppBase::Flyby2() {
    if (!followCamera_)
        return;
    const double speed = flyby2Speed_.Get();
    double& t = flyby2T_;
    engine::Vec3 position, direction;
    if (t < 700) {
        position = engine::Vec3(static_cast<float>(0.25 * t + 100), 65.0f, static_cast<float>(t));
        direction = engine::Vec3(0.3f, -0.5f, 1.0f);
    } else if (t < 857) {
        const auto z = static_cast<float>(t);
        const float x = 0.25f * z + 100.0f;
        const double b = 1.27934 - (t - 700) * 0.02;
        position = engine::Vec3(x, 65.0f, z);
        direction =
            engine::Vec3(static_cast<float>(std::cos(b)), -0.48f, static_cast<float>(std::sin(b)));
    } else if (t < 1657) {
        const double z = 857 - (t - 857);
        position = engine::Vec3(static_cast<float>(0.25 * z + 100), 65.0f, static_cast<float>(z));
        direction = engine::Vec3(-0.3f, -0.5f, -1.0f);
    } else if (t < 1814) {
        const auto z = static_cast<float>(857 - (t - 857));
        const float x = 0.25f * z + 100.0f;
        const double b = 4.42093 - (t - 1657) * 0.02;
        position = engine::Vec3(x, 65.0f, z);
        direction =
            engine::Vec3(static_cast<float>(std::cos(b)), -0.48f, static_cast<float>(std::sin(b)));
    } else {
        t = -100;
        position = engine::Vec3(75.0f, 65.0f, -100.0f);
        direction = engine::Vec3(0.3f, -0.5f, 1.0f);
    }
    followCamera_->SetCameraPosition(position);
    followCamera_->LookAlong(direction, engine::Vec3(0, 1, 0));
    t += speed / fps_;
}
