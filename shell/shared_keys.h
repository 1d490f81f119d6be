#pragma once

class AppBase;
class HoverWindows;

// The keys that both programs answer alike, whatever their display toggles: space pauses or
// resumes a replay; [ lowers the frame rate by one while it is above 2 and ] raises it by one up
// to INT_MAX, each printing "FPS=%d" with the rate it leaves; 0 and F12 stop a running replay or
// start one (StartReplay); F11 stops a running recording or starts one into RECORDER_FILE; F10
// switches fast playback; F5 shows or hides the communication analyser's panel; . brings the
// hovered chart to the front of the chart list, so that it is drawn first, under the others.
// Returns false, doing nothing, for any other key.
bool HandleSharedKey(AppBase& app, const HoverWindows& hover, int key);

// The replay start: the RESET frame enqueued whole (so that a running recording records it) and
// applied at once, then the replay of RECORDER_FILE, which the recorder refuses while recording.
// The world is reset either way.
void StartReplay(AppBase& app);
