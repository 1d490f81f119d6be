/*
 * Returns a fixed-size view of one static five-byte RESET frame, valid for the whole run.
 */
#include "protocol/reset_message.h"

#include "protocol/message.h"

#include <array>

namespace {

constexpr std::array<std::uint8_t, 5> kResetFrame = {static_cast<std::uint8_t>(MessageType::RESET),
                                                     0, 0, 0, 0};

} // namespace

std::span<const std::uint8_t, 5> MakeResetMessage() {
    return kResetFrame;
}
