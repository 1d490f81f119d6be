#pragma once

// Holds SIGPIPE back in the calling thread, and so in every thread that it starts from now on: a
// write to a pipe, a FIFO or a socket whose reader has gone then fails with EPIPE instead of
// ending the program, with no call around it that holds the signal back (the signal it raises
// stays pending, never delivered). The programs call it at their start, before any thread
// exists, and never let the signal go again; what they write to standard output after its
// reader has gone is lost as if written to the null device.
void BlockPipeSignal();

// Whether SIGPIPE is held back in the calling thread, as it was at the thread's first call:
// looked up once per thread, so a thread that lets the signal go after that is not seen to.
bool PipeSignalBlocked();
