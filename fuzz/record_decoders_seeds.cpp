// Writes one seed input per incoming frame type for the record decoders' fuzz target: the type
// byte, then a payload of well-formed records of that type.
#include "fuzz/support/seed_files.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/message_header.h"

#include <utility>
#include <vector>

namespace {

// Starts a frame with the message type's numeric value as its type byte; Finish writes the rest of
// the header in front of the payload.
FrameWriter Frame(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// The target takes the frame without its payload length: the type byte, then the payload.
std::vector<std::uint8_t> Input(std::vector<std::uint8_t> frame) {
    // Erasing from index 1 up to MessageHeader::kSize drops only the payload length field and
    // leaves the type byte at index 0, followed directly by the payload. Every frame passed in
    // must therefore be at least a header long.
    frame.erase(frame.begin() + 1, frame.begin() + MessageHeader::kSize);
    return frame;
}

} // namespace

// Builds one frame per incoming type with the frame writer, then strips the length field from each
// frame before writing it, since the target takes the payload's length from the input's size minus
// the type byte.
int main(int argc, char** argv) {
    using T = MessageType;
    // The target decodes RESET and VISIBILITY payloads in one call and walks every other payload
    // from record to record. The seeds also put edge values into fields: 32768 in setpos_2d, 65535
    // in setradius, empty texts in create and agent_info, and markup tags in the setinfo and
    // set_batch_info texts, which the target splits into tokens.
    std::vector<Seed> seeds = {
        {"reset", Frame(T::RESET).U8(1).Finish()},
        {"create", Frame(T::CREATE)
                       .U16(1)
                       .Text("Car_1")
                       .Text("CAR")
                       .Text("TEX")
                       .U16(900)
                       .U16(2)
                       .Text("Town")
                       .Text("CITY")
                       .Text("")
                       .U16(5000)
                       .Finish()},
        {"kill", Frame(T::KILL).U16(7).U16(300).Finish()},
        {"setpos_2d", Frame(T::SETPOS_2D).U16(1).U16(32768).U16(100).U8(64).Finish()},
        {"setpos_3d", Frame(T::SETPOS_3D).U16(1).U16(2).U16(3).U16(4).U8(5).U8(6).U8(7).Finish()},
        {"setinfo",
         Frame(T::SETINFO).U16(1).Text("Speed: <b>fast<r> now<n><cFF0000>alarm").Finish()},
        {"connection", Frame(T::CONNECTION).U8(1).U16(1).U16(2).U8(2).U16(3).U16(4).Finish()},
        {"special",
         Frame(T::SPECIAL).U16(1).U32(2).U8(1).U8(40).U16(1).U32(3).U8(4).U16(2).Finish()},
        {"visibility", Frame(T::VISIBILITY).U16(1).U16(2).U16(2).U16(3).U8(1).Finish()},
        {"agent_info", Frame(T::AGENT_INFO)
                           .Text("Trader")
                           .U8(1)
                           .U16(2)
                           .U16(2)
                           .Text("k")
                           .Text("v")
                           .Text("")
                           .Text("w")
                           .Finish()},
        {"remove_agent", Frame(T::REMOVE_AGENT).Text("Trader").Text("Scout").Finish()},
        {"setinfo_frame", Frame(T::SETINFO_FRAME).U16(1).U8(3).Finish()},
        {"action", Frame(T::ACTION).Text("ab").U16(5).U8(2).Finish()},
        {"setradius", Frame(T::SETRADIUS).U16(1).U16(65535).Finish()},
        {"setchart", Frame(T::SETCHART)
                         .U16(1)
                         .Text("Goods")
                         .U8(3)
                         .U8(1)
                         .Text("Food")
                         .U8(3)
                         .U8(200)
                         .U8(2)
                         .Text("Crew")
                         .U8(2)
                         .Text("Ann")
                         .U8(1)
                         .Text("Bo")
                         .U8(2)
                         .U8(7)
                         .Finish()},
        {"removechart", Frame(T::REMOVECHART).U16(1).Text("Goods").Finish()},
        {"setpos_3d_ext",
         Frame(T::SETPOS_3D_EXT).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).Finish()},
        {"relation_info_update", Frame(T::RELATION_INFO_UPDATE)
                                     .U16(1)
                                     .Text("Trader")
                                     .U8(2)
                                     .Text("Friends")
                                     .U16(1)
                                     .Text("Ann")
                                     .U16(2)
                                     .Text("ok")
                                     .U8(90)
                                     .Text("Foes")
                                     .U16(0)
                                     .Finish()},
        {"set_batch_info", Frame(T::SET_BATCH_INFO)
                               .U8(1)
                               .U16(2)
                               .Text("<b>batch")
                               .U8(3)
                               .Text("skipped")
                               .U8(2)
                               .U16(4)
                               .U16(5)
                               .Text("point")
                               .Finish()},
        {"show_request_ids",
         Frame(T::SHOW_REQUEST_IDS).U16(1).U8(2).Text("R-1").Text("R-2").Finish()},
    };
    // Each frame is replaced in place by its target form; it is moved into and out of Input, so
    // its bytes are never copied, and the seed names stay as they are.
    for (auto& [name, frame] : seeds)
        frame = Input(std::move(frame));
    // Writes one file per seed under its name, twenty files in all.
    return WriteSeeds(argc, argv, seeds);
}
