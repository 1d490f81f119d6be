#pragma once

// Something that applies its received messages once per frame, on the main thread, under the
// object table's lock: the table itself and the state of each object.
class MessageProcessor {
public:
    MessageProcessor() = default;
    MessageProcessor(const MessageProcessor&) = delete;
    MessageProcessor& operator=(const MessageProcessor&) = delete;
    virtual ~MessageProcessor() = default;

    virtual void Process() = 0;
};
