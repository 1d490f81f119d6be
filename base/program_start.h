#pragma once

// The start that both programs share, before their application object exists: opens each closed
// standard descriptor on /dev/null, holds SIGPIPE back for good (BlockPipeSignal), gives every
// allocation above 128 KiB a mapping of its own, makes standard output line-buffered, creates the
// engine environment from the command line, registers the exit handler, prints a warning line for
// each argument it did not understand, answers the help option, reads the configuration file (a
// name relative to the working folder; a missing file ends the program with exit code 1) and opens
// the log named by LOGFILE (LogFile::Open). Returns false when the help was printed and the program
// is to end.
bool StartProgram(int argc, char* argv[], const char* configFile);
