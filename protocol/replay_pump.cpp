/*
 * Moves due replay records from the recorder into the sink, at most a fixed number per call in
 * fast playback.
 */
#include "protocol/replay_pump.h"

#include "protocol/message_recorder.h"
#include "protocol/message_sink.h"

#include <limits>

int PumpReplay(MessageRecorder& recorder, MessageSink& sink) {
    if (!recorder.IsReplaying())
        return 0;
    const int limit = recorder.IsFastPlayback() ? MessageRecorder::kFastPlaybackRecordsPerFrame
                                                : std::numeric_limits<int>::max();
    int count = 0;
    const std::uint8_t* bytes = nullptr;
    std::size_t length = 0;
    // The cap is checked first, so no record is taken from the recorder once the limit is reached.
    while (count < limit && recorder.NextDueRecord(bytes, length)) {
        sink.Enqueue(bytes, length);
        ++count;
    }
    return count;
}
