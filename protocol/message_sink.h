#pragma once

#include <cstddef>
#include <cstdint>

// Where every received message goes: the TCP receiver, the replay pump and the replay start hand
// each whole frame (the bytes from the type byte on) with its total length (payload length + 5).
// The bytes are valid only during the call; an implementation that keeps them copies them.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Enqueue(const std::uint8_t* bytes, std::size_t length) = 0;
};
