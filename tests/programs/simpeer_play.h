#pragma once

// simpeer playing a scenario to a viewer that a program test started with its network on.

#include "tests/programs/program_runner.h"

#include <filesystem>
#include <string>
#include <vector>

// Once the viewer has said "UDP ready.", simpeer, run in the viewer's working folder dir, finds
// it through discovery under the test's scenario name (UniqueScenarioName), plays the scenario
// of its arguments and writes the log lines it expects to expected.log. Returns simpeer's result.
RunResult PlayTo(StartedProgram& viewer, const std::filesystem::path& dir,
                 const std::vector<std::string>& simpeerArgs);

// Whether the viewer's log file run.log in dir holds as much as simpeer's expected.log.
bool Logged(const std::filesystem::path& dir);

// Ends the viewer by SIGTERM, its orderly way out, as soon as its log file run.log in dir holds
// as much as expected.log, unless it ends by itself before; returns its result.
RunResult StopOnceLogged(StartedProgram& viewer, const std::filesystem::path& dir);
