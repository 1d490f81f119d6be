/*
 * Installs the stop handlers first, then parses the arguments after the program name and either
 * reports a parse error, prints the help text or hands the options to Run, returning each path's
 * exit code.
 */
#include "tools/simpeer/options.h"
#include "tools/simpeer/runner.h"
#include "tools/simpeer/stop.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    simpeer::InstallStopHandlers();
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = simpeer::ParseOptions(arguments);
    // The parse result holds either an error message or the options.
    if (const auto* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "simpeer: " << *error << "\nTry \"simpeer --help\".\n";
        return simpeer::EXIT_BAD_INPUT;
    }
    const auto& options = std::get<simpeer::Options>(parsed);
    if (options.help) {
        std::cout << simpeer::HelpText();
        return simpeer::EXIT_DONE;
    }
    return simpeer::Run(options, simpeer::Console{std::cout, std::cerr});
}
