/*
 * Handles the keys both programs share: recorder pause, recording, replay and fast playback,
 * bringing the hovered chart to the front, the frame rate, and the analyzer. Each of these keys
 * returns true, even when there is no recorder to act on; any other key returns false.
 */
#include "shell/shared_keys.h"

#include "base/app_config.h"
#include "base/globals.h"
#include "engine/event.h"
#include "protocol/message_recorder.h"
#include "protocol/reset_message.h"
#include "shell/app_base.h"
#include "shell/hover_windows.h"

#include <climits>
#include <cstdio>

namespace {

constexpr int kKeyF5 = engine::kKeyF1 + 4;
constexpr int kKeyF10 = engine::kKeyF1 + 9;
constexpr int kKeyF11 = engine::kKeyF1 + 10;
// The lowest frame rate that [ leaves.
constexpr int kLowestKeyedFps = 2;

void ChangeFps(AppBase& app, int step) {
    const int fps = app.GetFPS();
    // The lower bound keeps the rate at 2 or more; the upper check keeps fps + 1 from overflowing.
    // At 3, [ gives 2, and a second [ leaves 2.
    if (step < 0 && fps > kLowestKeyedFps)
        app.SetFPS(fps - 1);
    else if (step > 0 && fps < INT_MAX)
        app.SetFPS(fps + 1);
    // The rate is printed after every press, whether it changed or not.
    std::printf("FPS=%d\n", app.GetFPS());
}

} // namespace

bool HandleSharedKey(AppBase& app, const HoverWindows& hover, int key) {
    MessageRecorder* recorder = app.GetRecorder();
    switch (key) {
    case ' ':
        if (recorder != nullptr)
            recorder->TogglePause();
        return true;
    case '.':
        // Acts only while a chart was under the mouse at the last hover pass.
        if (hover.GetHoveredChart() != nullptr)
            app.GetChartWindows().MoveHoveredToFront();
        return true;
    case '[':
        ChangeFps(app, -1);
        return true;
    case ']':
        ChangeFps(app, 1);
        return true;
    case '0':
    case engine::kKeyF12:
        // 0 and F12 toggle replay: a running replay stops; otherwise the table is reset and a new
        // replay starts.
        if (recorder != nullptr && recorder->IsReplaying())
            recorder->StopReplay();
        else
            StartReplay(app);
        return true;
    case kKeyF11:
        // Without a recorder F11 is still reported as handled.
        if (recorder == nullptr)
            return true;
        if (recorder->IsRecording())
            recorder->StopRecording();
        else
            recorder->StartRecording(g_config->Get("RECORDER_FILE"));
        return true;
    case kKeyF10:
        if (recorder != nullptr)
            recorder->ToggleFastPlayback();
        return true;
    case kKeyF5:
        app.SetAnalyzerShown(!app.IsAnalyzerShown());
        return true;
    default:
        return false;
    }
}

void StartReplay(AppBase& app) {
    // The table takes a reset message and processes it at once, before the recorder's replay
    // begins; without a recorder only the reset happens.
    const auto reset = MakeResetMessage();
    ObjectTable& table = app.GetObjectTable();
    table.Enqueue(reset.data(), reset.size());
    table.ProcessMessages();
    if (MessageRecorder* recorder = app.GetRecorder())
        recorder->StartReplay(g_config->Get("RECORDER_FILE"));
}
