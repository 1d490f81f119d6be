#pragma once

#include <string>

// Prints "Reason: " and the text as a line of its own: the line added after a file's error or
// warning line of old, which stays as it is, to say why (the system's text, or a link refused).
void PrintReasonLine(const std::string& reason);
