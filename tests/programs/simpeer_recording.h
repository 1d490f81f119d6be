#pragma once

// What a viewer records (F11) beside what simpeer records of the same scenario (--record).

#include "tests/programs/program_runner.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The frames of a recording file, times aside.
std::vector<std::string> RecordedFrames(const std::string& recording);

// F11 into a FIFO whose reader pauses. Makes the FIFO at fifo in dir and holds its reading end,
// then start starts the viewer in dir, its network on, F11 at its first frame and its
// RECORDER_FILE at the FIFO. While the reader reads nothing, simpeer plays the world (its
// scenario's arguments) to the viewer (PlayTo): the frames must go on until the log is
// complete. Then the reader comes back and must get every record whole, the very frames that
// simpeer records of the same world, and the viewer must end by SIGTERM without an error line.
void ExpectRecordingIntoAPausedFifoLosesNothing(
    const std::filesystem::path& dir, const std::string& fifo,
    const std::function<std::unique_ptr<StartedProgram>()>& start,
    const std::vector<std::string>& world);
