#pragma once

// A missing key or file ends the program with exit code 0 and its line, which would end a test
// run as if it had passed. While armed, an exit turns into a failure instead.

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
