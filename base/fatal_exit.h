#pragma once

// Every fatal end of the programs leaves through ExitFatally, so that a script or a launcher can
// tell it from a normal end: exit code 1 for a fatal end, 0 only for ESC, a closed window, SIGINT
// or SIGTERM and the help option.

// Ends the program with exit code 1; the exit handler then releases what exists. Prints nothing:
// the caller has printed the error line first (PrintError). Called on the main thread only; a
// network thread hands its failure to the main thread instead.
[[noreturn]] void ExitFatally();
