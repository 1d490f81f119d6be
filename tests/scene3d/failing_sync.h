#pragma once

#include <vector>

// The fsync of the test program, which is linked with -Wl,--wrap=fsync: after this call its next
// calls fail with the error numbers given, one each and in order, as on a disk that cannot
// write, where an error number of 0 lets its call flush; the calls after them flush as the
// system's does.
void FailNextSyncs(const std::vector<int>& errors);

// What a call of fsync was given.
enum class Flushed { kFile, kFolder, kOther };
// What the calls of fsync were given, in order, since the last call.
std::vector<Flushed> TakeFlushes();
