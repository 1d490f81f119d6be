#include "tools/simpeer/selection_reader.h"

#include "tools/simpeer/hex.h"
#include "tools/simpeer/message_type.h"

#include <algorithm>
#include <cstring>

namespace simpeer {

namespace {

std::uint32_t PayloadLength(const Bytes& bytes) {
    return static_cast<std::uint32_t>(bytes[1]) | static_cast<std::uint32_t>(bytes[2]) << 8 |
           static_cast<std::uint32_t>(bytes[3]) << 16 | static_cast<std::uint32_t>(bytes[4]) << 24;
}

std::string Malformed(std::uint8_t type, const Bytes& frame) {
    std::string name(TypeName(type));
    return "malformed " + (name.empty() ? "frame" : name) + ": " + ToHex(frame);
}

} // namespace

std::string DescribeSelection(const Bytes& frame) {
    const std::uint8_t type = frame[0];
    const Bytes payload(frame.begin() + 5, frame.end());
    const std::string name(TypeName(type));
    const auto zero = std::find(payload.begin(), payload.end(), 0);
    const std::string text(payload.begin(), zero);
    const std::size_t afterText = static_cast<std::size_t>(zero - payload.begin()) + 1;
    switch (type) {
    case AGENT_SELECT:
    case AGENT_DESELECT:
        if (zero == payload.end() || payload.size() != afterText + 2) {
            return Malformed(type, frame);
        }
        return name + "(NAME=\"" + text +
               "\", ID=" + std::to_string(payload[afterText] | payload[afterText + 1] << 8) + ")";
    case HUMRED_SELECT:
    case HUMRED_DESELECT:
        if (!payload.empty()) {
            return Malformed(type, frame);
        }
        return name + "()";
    case REQUEST_SELECT:
    case REQUEST_DESELECT:
        if (zero == payload.end() || payload.size() != afterText) {
            return Malformed(type, frame);
        }
        return name + "(NAME=\"" + text + "\")";
    default:
        return "unexpected frame of type #" + std::to_string(type) + ", " +
               std::to_string(payload.size()) + " payload bytes";
    }
}

std::vector<std::string> SelectionReader::Feed(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::size_t used = 0;
    while (used < bytes.size()) {
        if (skipping_ > 0) {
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
        if (length > kMaxPayload) {
            lines.push_back("frame of type #" + std::to_string(pending_[0]) + " announcing " +
                            std::to_string(length) + " payload bytes; skipped");
            skipping_ = length;
            pending_.clear();
            continue;
        }
        if (pending_.size() == 5 + static_cast<std::size_t>(length)) {
            lines.push_back(DescribeSelection(pending_));
            pending_.clear();
        }
    }
    return lines;
}

} // namespace simpeer
