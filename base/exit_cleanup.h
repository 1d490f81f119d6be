#pragma once

// The exit handler: releases the process-wide objects that exist, the application first, then
// the configuration reader, the log file and the engine environment. Registered with atexit by
// the program start, so it runs when main returns and on every call of exit.
void ExitCleanup();
