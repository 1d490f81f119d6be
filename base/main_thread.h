#pragma once

#include <functional>

// Runs the work of the main thread, its start-up and its run loop, under the one handler of the
// whole run: an allocation that fails anywhere in that work, or one that a network thread has
// handed over to it, ends the program with "Not enough memory!" and exit code 1, and the exit
// handler releases what exists. Returns main's result for a normal end, 0.
int RunMainThread(const std::function<void()>& work);
