#include "tests/programs/simpeer_recording.h"

#include <cstdint>
#include <cstring>

std::vector<std::string> RecordedFrames(const std::string& recording) {
    std::vector<std::string> frames;
    std::size_t at = 0;
    while (at + 8 <= recording.size()) {
        std::uint32_t length = 0;
        std::memcpy(&length, recording.data() + at + 4, 4);
        frames.push_back(recording.substr(at + 8, length));
        at += 8 + length;
    }
    return frames;
}
