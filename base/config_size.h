#pragma once

// The largest size in pixels that a window, chart or icon key of the configuration may give.
// Window geometry adds and multiplies such sizes with counts of rows and agents; capping them
// keeps every sum far from the range of an int.
inline constexpr int kMaxConfigSize = 4096;

// A size in pixels from the configuration: the key's whole number (ReadWholeNumber), read when
// asked. A missing key, a value that is not a whole number, or one outside 0 to kMaxConfigSize
// prints its error line and ends the program.
int ReadConfigSize(const char* key);
