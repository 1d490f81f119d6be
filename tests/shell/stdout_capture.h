#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <unistd.h>

// Runs the action with the standard output redirected to a temporary file and returns what it
// printed.
inline std::string CaptureStdout(const std::function<void()>& action) {
    std::fflush(stdout);
    std::FILE* sink = std::tmpfile();
    if (!sink)
        return "<cannot capture>";
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(sink), STDOUT_FILENO);
    action();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string printed;
    std::rewind(sink);
    for (int c; (c = std::getc(sink)) != EOF;)
        printed.push_back(static_cast<char>(c));
    std::fclose(sink);
    return printed;
}
