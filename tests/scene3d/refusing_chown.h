#pragma once

// The fchown of the test program, which is linked with -Wl,--wrap=fchown: after this call its
// next call fails with the error number given (EINVAL as where a user namespace maps no such
// group); the calls after it, and all of them after an error number of 0, are the system's.
void RefuseNextChown(int error);
