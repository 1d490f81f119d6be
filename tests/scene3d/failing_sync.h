#pragma once

#include <vector>

// The fsync of the test program, which is linked with -Wl,--wrap=fsync: after this call its next
// calls fail with the error numbers given, one each and in order, as on a disk that cannot
// write; the calls after them flush as the system's does.
void FailNextSyncs(const std::vector<int>& errors);
