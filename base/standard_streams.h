#pragma once

// Opens each of the standard descriptors 0, 1 and 2 that is closed on /dev/null, as daemons do.
// Called before the program opens anything else: a file or socket opened later would otherwise
// take such a number, and the console lines written to standard output would land in it (a log
// that fills with them, a socket whose write raises SIGPIPE). Where /dev/null cannot be opened the
// descriptor stays closed.
void OpenClosedStandardStreams();
