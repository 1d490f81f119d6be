#pragma once

// What a viewer records (F11) beside what simpeer records of the same scenario (--record).

#include <string>
#include <vector>

// The frames of a recording file, times aside.
std::vector<std::string> RecordedFrames(const std::string& recording);
