/*
 * Splits the viewer's byte stream into frames and renders each one as a line. Feed moves bytes one
 * at a time into pending_ until the five-byte header is there. The frame then completes at five
 * plus the announced length. A frame announcing more than kMaxPayload is reported instead, and its
 * payload is dropped through skipping_, which can carry over many calls. Each completed frame goes
 * to DescribeSelection, which parses it with ReadSelection.
 */
#include "tools/simpeer/selection_reader.h"

#include "tools/simpeer/hex.h"
#include "tools/simpeer/message_type.h"
#include "tools/simpeer/selection.h"

#include <algorithm>

namespace simpeer {

namespace {

std::uint32_t PayloadLength(const Bytes& bytes) {
    return static_cast<std::uint32_t>(bytes[1]) | static_cast<std::uint32_t>(bytes[2]) << 8 |
           static_cast<std::uint32_t>(bytes[3]) << 16 | static_cast<std::uint32_t>(bytes[4]) << 24;
}

} // namespace

std::string DescribeSelection(const Bytes& frame) {
    const std::uint8_t type = frame[0];
    const std::string name(TypeName(type));
    switch (type) {
    case AGENT_SELECT:
    case AGENT_DESELECT:
    case HUMRED_SELECT:
    case HUMRED_DESELECT:
    case REQUEST_SELECT:
    case REQUEST_DESELECT:
        break;
    default:
        // Types outside the selection set are reported only by number and payload size, and
        // ReadSelection never sees them.
        return "unexpected frame of type #" + std::to_string(type) + ", " +
               std::to_string(frame.size() - 5) + " payload bytes";
    }
    const std::optional<Selection> selection = ReadSelection(frame);
    if (!selection) {
        return "malformed " + name + ": " + ToHex(frame);
    }
    switch (type) {
    case AGENT_SELECT:
    case AGENT_DESELECT:
        return name + "(NAME=\"" + selection->name + "\", ID=" + std::to_string(selection->id) +
               ")";
    case REQUEST_SELECT:
    case REQUEST_DESELECT:
        return name + "(NAME=\"" + selection->name + "\")";
    default:
        return name + "()";
    }
}

std::vector<ViewerFrame> SelectionReader::Feed(const Bytes& bytes) {
    std::vector<ViewerFrame> frames;
    std::size_t used = 0;
    while (used < bytes.size()) {
        if (skipping_ > 0) {
            // Skipped bytes are never buffered. A skip larger than what this call holds carries
            // the rest over to the next Feed.
            std::size_t skip =
                static_cast<std::size_t>(std::min<std::uint64_t>(skipping_, bytes.size() - used));
            skipping_ -= skip;
            used += skip;
            continue;
        }
        pending_.push_back(bytes[used++]);
        if (pending_.size() < 5) {
            continue;
        }
        std::uint32_t length = PayloadLength(pending_);
        // Checked as soon as the header is complete, so an oversized frame never grows pending_
        // beyond five bytes.
        if (length > kMaxPayload) {
            frames.push_back({{},
                              "frame of type #" + std::to_string(pending_[0]) + " announcing " +
                                  std::to_string(length) + " payload bytes; skipped"});
            skipping_ = length;
            pending_.clear();
            continue;
        }
        // A zero-length payload completes at the header itself. Example: a length of 3 completes
        // once pending_ holds 8 bytes.
        if (pending_.size() == 5 + static_cast<std::size_t>(length)) {
            std::string line = DescribeSelection(pending_);
            frames.push_back({std::move(pending_), std::move(line)});
            // Cleared after the move so that the next frame starts from an empty buffer.
            pending_.clear();
        }
    }
    return frames;
}

} // namespace simpeer
