/*
 * Replays frames as they were sent to track which viewer windows they leave open. Sent reads each
 * record of a frame according to the frame's type byte and updates either the state of one object
 * or the count of free batch windows. Heard drops every batch window when a request is selected or
 * deselected, and Open adds everything up. Reading stops at the first record that breaks its
 * layout, or at once for a frame type that is not tracked.
 */
#include "tools/simpeer/window_tally.h"

#include "tools/simpeer/message_type.h"

#include <optional>

namespace simpeer {

namespace {

// Reads fields in wire order; a field past the end leaves the reader failed for good.
class FieldReader {
public:
    // Reads only the range from at to end within bytes.
    FieldReader(const Bytes& bytes, std::size_t at, std::size_t end)
        : bytes_(bytes), at_(at), end_(end) {}

    bool AtEnd() const { return at_ >= end_; }
    bool Failed() const { return failed_; }

    // On a short read this returns 0 and marks the failure; callers check Failed before using the
    // value.
    std::uint8_t U8() {
        if (!Have(1)) {
            return 0;
        }
        return bytes_[at_++];
    }
    std::uint16_t U16() {
        if (!Have(2)) {
            return 0;
        }
        // Low byte first: bytes 0x34 0x12 read as 0x1234.
        const auto value = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
        at_ += 2;
        return value;
    }
    // Scans for the terminating zero before end. Text that runs to end without one fails the
    // reader, and a reader that has failed returns empty text without moving.
    std::string Text() {
        std::size_t zero = at_;
        while (zero < end_ && bytes_[zero] != 0) {
            ++zero;
        }
        if (failed_ || zero >= end_) {
            failed_ = true;
            return {};
        }
        std::string text(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                         bytes_.begin() + static_cast<std::ptrdiff_t>(zero));
        at_ = zero + 1;
        return text;
    }

private:
    // Once failed, the reader stays failed. end_ - at_ cannot wrap, because no read moves at_ past
    // end_.
    bool Have(std::size_t count) {
        failed_ = failed_ || end_ - at_ < count;
        return !failed_;
    }

    const Bytes& bytes_;
    std::size_t at_;
    std::size_t end_;
    bool failed_ = false;
};

// Skips the bars of one SETCHART record.
void SkipBars(FieldReader& reader) {
    // Bar kind 1 holds a text and two bytes. Kind 2 holds a text and a counted list of squares,
    // each a text and a byte. Other kinds are read as having no further fields. Both loops stop as
    // soon as a read fails.
    for (int bars = reader.U8(); bars > 0 && !reader.Failed(); --bars) {
        const std::uint8_t kind = reader.U8();
        if (kind == 1) {
            reader.Text();
            reader.U8();
            reader.U8();
        } else if (kind == 2) {
            reader.Text();
            for (int squares = reader.U8(); squares > 0 && !reader.Failed(); --squares) {
                reader.Text();
                reader.U8();
            }
        }
    }
}

} // namespace

void WindowTally::Sent(const Frame& frame) {
    const Bytes& bytes = frame.bytes;
    // A frame shorter than the 5-byte header has no records to read.
    if (bytes.size() < 5) {
        return;
    }
    const std::uint8_t type = bytes[0];
    // A RESET clears the windows of every object but keeps the free batch count, which only Heard
    // clears.
    if (type == RESET) {
        objects_.clear();
        return;
    }
    // Records start after the 5-byte header and run to the end of the frame; the header's length
    // field is not consulted.
    FieldReader reader(bytes, 5, bytes.size());
    // Every record in a frame has the single type given in byte 0; records are read one after
    // another until the end or a layout break.
    while (!reader.AtEnd() && !reader.Failed()) {
        switch (type) {
        case KILL: {
            const std::uint16_t id = reader.U16();
            if (!reader.Failed()) {
                objects_.erase(id);
            }
            break;
        }
        case SETINFO: {
            const std::uint16_t id = reader.U16();
            const std::string text = reader.Text();
            if (!reader.Failed()) {
                // Empty text closes the agents window. The object's entry is created either way,
                // which does not change any count.
                objects_[id].agents = !text.empty();
            }
            break;
        }
        case SETCHART: {
            const std::uint16_t id = reader.U16();
            const std::string name = reader.Text();
            SkipBars(reader);
            if (!reader.Failed()) {
                objects_[id].charts.insert(name);
            }
            break;
        }
        case REMOVECHART: {
            const std::uint16_t id = reader.U16();
            const std::string name = reader.Text();
            if (!reader.Failed()) {
                objects_[id].charts.erase(name);
            }
            break;
        }
        case SET_BATCH_INFO: {
            const std::uint8_t batchType = reader.U8();
            std::optional<std::uint16_t> id;
            // TYPE 1 names an object, and TYPE 2 gives two coordinates of a map point. Any other
            // type has no fields before the text.
            if (batchType == 1) {
                id = reader.U16();
            } else if (batchType == 2) {
                reader.U16();
                reader.U16();
            }
            const std::string text = reader.Text();
            if (reader.Failed()) {
                break;
            }
            if (id) {
                objects_[*id].batch = !text.empty();
            } else if (batchType == 2 && !text.empty()) {
                // Free batch windows have no identity to close them by, so only a count is kept,
                // and an empty TYPE 2 text does not lower it.
                ++freeBatches_;
            }
            break;
        }
        default:
            // Records of an untracked type cannot be parsed, so the whole frame is left here.
            return;
        }
    }
}

void WindowTally::Heard(const Selection& selection) {
    // Only selecting or deselecting a request clears batch windows; other selections leave the
    // tally as it is.
    if (selection.type != REQUEST_SELECT && selection.type != REQUEST_DESELECT) {
        return;
    }
    freeBatches_ = 0;
    for (auto& [id, windows] : objects_) {
        windows.batch = false;
    }
}

std::size_t WindowTally::Open() const {
    std::size_t open = freeBatches_;
    for (const auto& [id, windows] : objects_) {
        // Example: an object with its agents window open, no batch window and charts {a, b} adds
        // 3. With 2 free batches and no other objects, Open returns 5.
        open += (windows.agents ? 1 : 0) + (windows.batch ? 1 : 0) + windows.charts.size();
    }
    return open;
}

} // namespace simpeer
