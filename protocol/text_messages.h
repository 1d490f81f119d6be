#pragma once

#include "protocol/markup_cursor.h"
#include "protocol/message.h"

#include <cstdint>
#include <optional>
#include <string>

// Messages that carry a text with markup, read token by token when the text is applied.

class SetInfoMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SETINFO;

    SetInfoMessage() : Message(kType) {}

    // The next markup token of the text, or nothing at its end.
    std::optional<std::string> NextMarkupToken() { return markup_.Next(text); }

    std::uint16_t id = 0;
    std::string text;

private:
    MarkupCursor markup_;
};

// Batch information at an object (batch type 1, id set, x and y 0) or at a map point (batch
// type 2, x and y set, id 0).
class SetBatchInfoMessage : public Message {
public:
    static constexpr MessageType kType = MessageType::SET_BATCH_INFO;

    SetBatchInfoMessage() : Message(kType) {}

    std::optional<std::string> NextMarkupToken() { return markup_.Next(text); }

    std::uint8_t batchType = 0;
    std::uint16_t id = 0;
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    std::string text;

private:
    MarkupCursor markup_;
};
