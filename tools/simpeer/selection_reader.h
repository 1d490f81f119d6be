#pragma once

#include "tools/simpeer/wire.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simpeer {

// One frame the viewer sent, as read from the stream.
struct ViewerFrame {
    Bytes bytes;      // the whole frame, header included; empty for a frame skipped unread
    std::string line; // the frame in one readable line
};

// Cuts what the viewer sends back into frames and describes each in one readable line, such as
// AGENT_SELECT(NAME="Driver01", ID=3). The viewer is not trusted: a frame that breaks its type's
// layout or announces an absurd length is reported, never believed.
class SelectionReader {
public:
    // Takes the bytes that arrived; returns every frame they completed, in order.
    std::vector<ViewerFrame> Feed(const Bytes& bytes);
    // Bytes of a frame that has not arrived whole.
    std::size_t PendingBytes() const { return pending_.size(); }

    // Larger payloads are skipped, not held.
    static constexpr std::uint32_t kMaxPayload = 1 << 20;

private:
    Bytes pending_;
    std::uint64_t skipping_ = 0;
};

// The line of one whole frame (header included).
std::string DescribeSelection(const Bytes& frame);

} // namespace simpeer
