// Writes seed streams for the dispatch fuzz target: a living world with agents and a reset that
// holds frames back, and every incoming type once.
#include "fuzz/support/seed_files.h"
#include "protocol/frame_writer.h"
#include "protocol/message.h"

#include <vector>

namespace {

using Stream = std::vector<std::uint8_t>;

// Starts a frame whose type byte is the message type's numeric value; Finish then gives the whole
// frame, header and payload, as bytes.
FrameWriter Frame(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// Concatenates the frames in their given order with nothing between them, since the fuzz target
// finds where each next frame starts only from the length in the previous one's header.
Stream Join(const std::vector<Stream>& frames) {
    Stream stream;
    for (const Stream& frame : frames)
        stream.insert(stream.end(), frame.begin(), frame.end());
    return stream;
}

} // namespace

int main(int argc, char** argv) {
    using T = MessageType;
    // Begins with the 16-bit value 1, which the SETPOS_2D and KILL frames of the world seed also
    // begin with; the empty text gives the decoder a zero-length field.
    const Stream create = Frame(T::CREATE)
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
                              .Finish();
    // Used twice in the world seed, before RESET and again right after it and ahead of the second
    // CREATE, so that frames follow the reset as well as precede it.
    const Stream position = Frame(T::SETPOS_2D).U16(1).U16(100).U16(200).U8(64).Finish();
    // Uses the agent name Trader, the same name that the world seed's ACTION and REMOVE_AGENT
    // frames carry.
    const Stream agent =
        Frame(T::AGENT_INFO).Text("Trader").U8(1).U16(2).U16(1).Text("k").Text("v").Finish();
    // There are four streams. world runs from creation through agent records, an action, a
    // removal, a reset and a second creation to KILL. tables and objects carry the remaining
    // types. unknown holds two hand-made frames with the raw type bytes 0 and 15, the second with
    // an all-zero length field and no payload.
    const std::vector<Seed> seeds = {
        {"world",
         Join({create, position, agent, Frame(T::ACTION).Text("Trader").U16(2).U8(1).Finish(),
               Frame(T::REMOVE_AGENT).Text("Trader").Finish(), Frame(T::RESET).Finish(), position,
               create, Frame(T::KILL).U16(1).Finish()})},
        {"tables", Join({Frame(T::CONNECTION).U8(1).U16(1).U16(2).Finish(),
                         Frame(T::VISIBILITY).U16(1).U16(2).U16(2).U16(3).Finish(),
                         Frame(T::SET_BATCH_INFO)
                             .U8(2)
                             .U16(10)
                             .U16(20)
                             .Text("<b>free")
                             .U8(3)
                             .Text("x")
                             .U8(1)
                             .U16(2)
                             .Text("at town")
                             .Finish()})},
        {"objects",
         Join({Frame(T::SETPOS_3D).U16(1).U16(1).U16(2).U16(3).U8(4).U8(5).U8(6).Finish(),
               Frame(T::SETINFO).U16(1).Text("Speed: <b>fast").Finish(),
               Frame(T::SPECIAL).U16(1).U32(3).U8(4).U8(2).U8(0).Finish(),
               Frame(T::SETINFO_FRAME).U16(1).U8(3).Finish(),
               Frame(T::SETRADIUS).U16(15).U16(900).U16(16).U16(1).Finish(),
               Frame(T::SETCHART)
                   .U16(1)
                   .Text("Load")
                   .U8(2)
                   .U8(1)
                   .Text("Fuel")
                   .U8(2)
                   .U8(180)
                   .U8(2)
                   .Text("Crew")
                   .U8(1)
                   .Text("A")
                   .U8(3)
                   .Finish(),
               Frame(T::REMOVECHART).U16(1).Text("Load").Finish(),
               Frame(T::SETPOS_3D_EXT).U16(1).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).Finish(),
               Frame(T::RELATION_INFO_UPDATE)
                   .U16(2)
                   .Text("Trader")
                   .U8(1)
                   .Text("g")
                   .U16(1)
                   .Text("i")
                   .U16(1)
                   .Text("t")
                   .U8(2)
                   .Finish(),
               Frame(T::SHOW_REQUEST_IDS).U16(2).U8(2).Text("r1").Text("r2").Finish()})},
        {"unknown", Join({Stream{0, 1, 0, 0, 0, 9}, Stream{15, 0, 0, 0, 0}})},
    };
    // Each stream becomes one file named by its key: world, tables, objects or unknown.
    return WriteSeeds(argc, argv, seeds);
}
