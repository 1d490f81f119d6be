// Writes seed recordings for the recording-file fuzz target: a short well-formed recording, one
// with a record larger than the first read-ahead buffer, and one that ends inside a record.
#include "fuzz/support/seed_files.h"
#include "protocol/frame_writer.h"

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

} // namespace

int main(int argc, char** argv) {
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

    return WriteSeeds(argc, argv, {{"plain", plain}, {"large", large}, {"cut", cut}});
}
