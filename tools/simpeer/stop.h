#pragma once

namespace simpeer {

// Ctrl-C and SIGTERM ask the running scenario to stop after the frame it is sending; SIGPIPE is
// ignored, so a viewer that goes away shows up as a failed send.
void InstallStopHandlers();
bool StopRequested();
void RequestStop();

} // namespace simpeer
