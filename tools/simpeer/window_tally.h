#pragma once

#include "tools/simpeer/frame.h"
#include "tools/simpeer/selection.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace simpeer {

// The windows a viewer holds open for what it has been sent, from the frames alone: an object's
// agents window (a SETINFO with text), each of its charts by name, its batch window (a
// SET_BATCH_INFO of TYPE 1 with text), and the free batch windows at map points (TYPE 2 with
// text). A window counts from the record that opens it until one that removes it: an empty
// text, a REMOVECHART, the object's KILL, a RESET for the objects' windows. Every batch window,
// owned or free, goes when the viewer selects or deselects a request: it clears them all first.
// The windows that hang under an agents window while the user selects an agent are not counted.
class WindowTally {
public:
    // A frame as it went out, header included; a record that breaks its layout ends the frame,
    // as it does in the viewer.
    void Sent(const Frame& frame);
    void Heard(const Selection& selection);

    std::size_t Open() const;
    std::size_t FreeBatches() const { return freeBatches_; }

private:
    struct ObjectWindows {
        bool agents = false;
        bool batch = false;
        std::set<std::string> charts;
    };

    std::map<std::uint16_t, ObjectWindows> objects_;
    std::size_t freeBatches_ = 0;
};

} // namespace simpeer
