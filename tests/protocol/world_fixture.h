#pragma once

#include "protocol/com_analyzer.h"
#include "protocol/frame_writer.h"
#include "protocol/object_table.h"
#include "tests/support/log_capture.h"
#include "tests/support/world_stand_in.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using Frame = std::vector<std::uint8_t>;

inline FrameWriter Writer(MessageType type) {
    return FrameWriter(static_cast<std::uint8_t>(type));
}

// Writes the configuration text to a temporary file and makes it the program's configuration.
void UseConfig(const std::string& text);
// Drops the program's configuration and removes its file.
void DropConfig();

// An object table of capacity 8 in a stand-in world at 25 frames per second, with action markers
// that live 2 seconds and rise by 0.1 per elapsed frame, a fresh log file, a fresh analyser (every
// type enabled and graphed, every count 0) and no processing transcript.
class WorldTest : public ::testing::Test {
protected:
    static constexpr int kCapacity = 8;

    void SetUp() override;
    void TearDown() override;

    // Each frame through ObjectTable::Enqueue, as the network thread hands them over.
    void Enqueue(const std::vector<Frame>& frames);
    void Enqueue(const Frame& frame) { Enqueue(std::vector<Frame>{frame}); }
    // One frame's worth of processing: what the probes wrote.
    std::string Process();
    // What the states of ids without an object hold, id after id, as the probes would write it;
    // nothing is taken.
    std::string Waiting() const;
    // Everything the log file holds so far.
    std::string Log() const { return log_->Text(); }

    std::optional<LogCapture> log_;
    WorldStandIn world_;
    std::unique_ptr<ObjectTable> table_;
};
