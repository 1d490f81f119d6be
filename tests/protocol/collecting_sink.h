#pragma once

#include "protocol/message_sink.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Keeps a copy of every frame enqueued, from whichever thread.
class CollectingSink : public MessageSink {
public:
    void Enqueue(const std::uint8_t* bytes, std::size_t length) override {
        std::lock_guard lock(mutex_);
        frames_.emplace_back(bytes, bytes + length);
    }
    std::vector<Bytes> Frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return frames_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Bytes> frames_;
};

// A whole frame: the type byte, the payload length and the payload.
inline Bytes MakeFrame(std::uint8_t type, const Bytes& payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    Bytes frame(5 + payload.size());
    frame[0] = type;
    for (int i = 0; i < 4; ++i)
        frame[1 + i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::copy(payload.begin(), payload.end(), frame.begin() + 5);
    return frame;
}

// A payload of n bytes that differ from their neighbours, so a misplaced byte shows.
inline Bytes Pattern(std::size_t n, std::uint8_t seed = 1) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
    return bytes;
}

inline Bytes ToBytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}
