#pragma once

// A missing key or file ends the program with its line and exit code 1, in the middle of a test
// run, whose report would then name neither the test nor the cause. While armed, an exit says
// that the program ended inside a test, on the standard error, and fails the run.

#include <cstdio>
#include <cstdlib>

class ExitGuard {
public:
    static void Arm() {
        static const bool registered = [] {
            std::atexit([] {
                if (armed_) {
                    std::fputs("The program ended inside a test.\n", stderr);
                    std::_Exit(1);
                }
            });
            return true;
        }();
        (void)registered;
        armed_ = true;
    }
    static void Disarm() { armed_ = false; }

private:
    static inline bool armed_ = false;
};
