#pragma once

// Opens each of the standard descriptors 0, 1 and 2 that is closed on /dev/null, as daemons do.
// Called before the program opens anything else: a file or socket opened later would otherwise
// take such a number, and the lines written to standard output or standard error would land in it
// (a log that fills with them, a socket that sends them to its peer). Where /dev/null cannot be
// opened the descriptor stays closed.
void OpenClosedStandardStreams();
