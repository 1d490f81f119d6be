// Writes seed recordings for the recording-file fuzz target: a short well-formed recording, one
// with a record larger than the first read-ahead buffer, and one that ends inside a record.
#include "protocol/frame_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void PutU32(Bytes& bytes, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void AddRecord(Bytes& file, std::uint32_t time, const Bytes& frame) {
    PutU32(file, time);
    PutU32(file, static_cast<std::uint32_t>(frame.size()));
    file.insert(file.end(), frame.begin(), frame.end());
}

bool WriteSeed(const std::string& folder, const std::string& name, const Bytes& bytes) {
    std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    Bytes plain;
    AddRecord(plain, 0, FrameWriter(1).Finish());
    AddRecord(plain, 0,
              FrameWriter(2).U16(1).Text("Car_1").Text("CAR").Text("TEX").U16(900).Finish());
    AddRecord(plain, 40, FrameWriter(4).U16(1).U16(32768).U16(100).U8(64).Finish());
    AddRecord(plain, 1000, FrameWriter(3).U16(1).Finish());

    Bytes large;
    AddRecord(large, 0, FrameWriter(9).Bytes(Bytes(5000, 7)).Finish());
    AddRecord(large, 20, FrameWriter(3).U16(2).Finish());

    Bytes cut = plain;
    cut.resize(cut.size() - 3);

    const bool written = WriteSeed(argv[1], "plain", plain) && WriteSeed(argv[1], "large", large) &&
                         WriteSeed(argv[1], "cut", cut);
    return written ? 0 : 1;
}
