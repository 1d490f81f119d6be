#pragma once

// The fallocate of the test program, which is linked with -Wl,--wrap=fallocate: after this call
// its next call fails with the error number given, as on a disk without the room, having first
// grown the file halfway to the length asked for where `grown` (as a reservation that runs out
// partway may leave it); the calls after it, and all of them after an error number of 0, reserve
// as the system's does.
void FailNextAllocate(int error, bool grown);
