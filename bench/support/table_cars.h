#pragma once

// Cars in an object table for the benchmarks of the message side.

#include "protocol/frame_writer.h"
#include "protocol/message.h"
#include "protocol/object_table.h"

#include <cstdint>
#include <vector>

// Enqueues the CREATE frame of a car of the id, as the network thread hands it over.
inline void EnqueueCar(ObjectTable& table, int id) {
    const std::vector<std::uint8_t> create =
        FrameWriter(static_cast<std::uint8_t>(MessageType::CREATE))
            .U16(static_cast<std::uint16_t>(id))
            .Text("Car")
            .Text("CAR")
            .Text("tex")
            .U16(0)
            .Finish();
    table.Enqueue(create.data(), create.size());
}

// Makes the cars with the ids 0 to count - 1 in the table, as a world's CREATE frames and its
// first frame would: the positions sent to them afterwards go to their states.
inline void MakeCars(ObjectTable& table, int count) {
    for (int car = 0; car < count; ++car)
        EnqueueCar(table, car);
    table.ProcessMessages();
}
