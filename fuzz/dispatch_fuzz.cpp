// Feeds a stream of frames to the object table the way the network thread does, then applies
// them as a frame would: decoding, counting, logging, routing, agent records and the hold-back
// behind a reset all see hostile input. Each input is a sequence of frames (type byte, 32-bit
// payload length, payload); a length beyond the input's end takes what is left.
#include "base/app_config.h"
#include "base/globals.h"
#include "base/log_file.h"
#include "protocol/message_header.h"
#include "protocol/object_table.h"
#include "tests/support/world_stand_in.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

WorldStandIn* g_standIn = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                         ("tavril-dispatch-fuzz-" + std::to_string(getpid()));
    std::ofstream(config) << "MAX_OBJECT_COUNT=16\n";
    g_config = new AppConfig(config.string());
    std::filesystem::remove(config);
    // Every line is formatted and written, as with a log file open.
    std::string refused;
    g_logFile = LogFile::Open("/dev/null", refused).release();
    g_standIn = new WorldStandIn;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        ObjectTable table;
        for (std::size_t offset = 0; offset < size;) {
            std::size_t length = size - offset;
            if (length >= MessageHeader::kSize) {
                const std::size_t announced =
                    MessageHeader::kSize + MessageHeader::Read(data + offset).payloadLength;
                length = std::min(length, announced);
            }
            table.Enqueue(data + offset, length);
            offset += length;
        }
        table.ProcessMessages();
    }
    g_standIn->agents.Clear();
    g_standIn->objects.Clear();
    TakeTranscript();
    return 0;
}
