#pragma once

#include <string>

// The system's text for an error number, as the C library spells it (ENOSPC: "No space left on
// device").
std::string SystemText(int error);
