#pragma once

// A FIFO that a program started by the test writes into, read by the test as it comes.

#include "tests/programs/program_runner.h"
#include "tests/support/fifo_ends.h"

#include <cstddef>
#include <string>

// What the FIFO's reading end, open non-blocking (OpenEnd), gives while the program runs, until
// it has given size bytes, the program has ended or the effect limit is up.
inline std::string ReadWhileRunning(StartedProgram& program, int fifo, std::size_t size) {
    std::string taken;
    program.WaitUntil([&] {
        taken += ReadAvailable(fifo);
        return taken.size() >= size;
    });
    return taken;
}
