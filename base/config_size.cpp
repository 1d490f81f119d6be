/*
 * Reads a pixel-size setting and ends the program unless it lies in 0 to kMaxConfigSize.
 */
#include "base/config_size.h"

#include "base/config_whole_number.h"
#include "base/fatal_exit.h"
#include "base/print_error.h"


int ReadConfigSize(const char* key) {
    const long value = ReadWholeNumber(key);
    if (value < 0 || value > kMaxConfigSize) {
        PrintError("Config parameter \"%s\" out of range!", key);
        ExitFatally();
    }
    // After that check the narrowing to int loses nothing.
    return static_cast<int>(value);
}
