/*
 * Goes to standard output, as the error and warning lines do.
 */
#include "base/reason_line.h"

#include <cstdio>

void PrintReasonLine(const std::string& reason) {
    std::printf("Reason: %s\n", reason.c_str());
}
