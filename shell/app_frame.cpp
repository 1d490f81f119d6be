#include "overlay/popup_menu.h"
#include "shell/app_base.h"

#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/log_file.h"
#include "engine/event_queue.h"
#include "engine/menu.h"
#include "protocol/com_analyzer.h"
#include "protocol/message_recorder.h"
#include "protocol/network_endpoints.h"
#include "protocol/replay_pump.h"

bool AppBase::HandleEvent(engine::Event& event) {
    if (event.type == engine::kEventBroadcast && event.command == engine::kCommandProcess)
        Idle();
    if (engine::Application::HandleEvent(event))
        return true;
    switch (event.type) {
    case engine::kEventKeyboard: {
        if (!engine::IsKeyDown(event))
            return false;
        const int code = engine::GetCookedCode(event);
        if (code == engine::kKeyEsc) {
            if (const auto queue = registry_->Query<engine::EventQueue>())
                queue->Broadcast(engine::kCommandQuit);
            return true;
        }
        OnKey(code);
        return true;
    }
    case engine::kEventCommand:
        if (event.command == kPopupMenuCommand) {
            if (popupMenu_ != nullptr)
                popupMenu_->Hide();
            return true;
        }
        if (event.command < kPopupMenuCommand)
            return false;
        {
            // Hides the menu once this command has been handled.
            engine::Event hide = CreateEvent();
            hide.type = engine::kEventCommand;
            hide.command = kPopupMenuCommand;
            PostEvent(hide);
        }
        OnMenuCommand(static_cast<int>(event.command - kPopupMenuCommand));
        return true;
    case engine::kEventMouseDown:
        OnMouseDown(event.x, event.y, event.button);
        return true;
    case engine::kEventMouseUp:
        OnMouseUp(event.x, event.y, event.button);
        return true;
    case engine::kEventMouseMove:
        OnMouseMove(event.x, event.y);
        return true;
    default:
        return false;
    }
}

bool AppBase::IsQuitting() const {
    const auto queue = registry_->Query<engine::EventQueue>();
    return queue && queue->IsQuitting();
}

void AppBase::Idle() {
    // A network thread never ends the program itself: it asks, having printed its line, or it
    // hands over the allocation that failed; either ends the program here as a fatal end of the
    // main thread would.
    if (network_) {
        network_->RaiseThreadFailure();
        if (network_->QuitRequested())
            ExitFatally();
    }
    // What the log's and the recording's readers have not taken yet goes out as they take it.
    if (g_logFile)
        g_logFile->Drain();
    if (recorder_) {
        recorder_->Drain();
        PumpReplay(*recorder_, objectTable_);
    }
    objectTable_.ProcessMessages();
    // A program that has loaded no map has no camera to move.
    if (draw3D_ && followCamera_) {
        MoveCamera();
        UpdateTerrainLOD();
        const engine::Vec3 camera = followCamera_->GetCameraPosition();
        for (WindowedObject* object = objects_.Head(); object;
             object = WindowedObjectList::NextOf(object))
            object->UpdateLOD(camera);
    }
    actionMarkers_.TickAll();
    UpdateFrame();
    Draw();
}

void AppBase::Draw() {
    engine::Sleep(frameLimiter_.Next(vc_->GetElapsedTicks(), fps_));
    engine::Application::Draw();
    // A program that has loaded no map has no view to draw.
    if (draw3D_ && view_) {
        BeginDraw(engine::DrawMode::ThreeD);
        DrawView(*view_);
    }
    if (drawOverlay_) {
        BeginDraw(engine::DrawMode::TwoD);
        DrawOverlay();
        if (analyzerShown_)
            g_comAnalyzer.Draw();
    }
    // Every frame is drawn whole, so nothing needs marking for a redraw.
    if (popupMenu_ != nullptr && popupMenu_->IsVisible()) {
        BeginDraw(engine::DrawMode::TwoD);
        popupMenu_->GetMenu()->Draw(*g2d_);
    }
}
