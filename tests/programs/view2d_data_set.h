#pragma once

// A program test of the 2D program in the generated data folder: every entry of the data set
// linked into the test's working folder, and the configuration copied with the test's lines
// before it (the first of duplicate keys wins), so that what the program writes stays in the
// test's folder.

#include "tests/programs/program_runner.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class View2DDataSetTest : public ProgramTest {
protected:
    void UseDataSet(const std::string& config) {
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR)) {
            if (entry.path().filename() != "tavril2d.cfg")
                std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
        }
        std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / "tavril2d.cfg");
        WriteFile("tavril2d.cfg",
                  config + "\n" + std::string(std::istreambuf_iterator<char>(generated), {}));
    }
    // Scripted input for a run without a window, one event a line (engine/input_script.h).
    RunOptions Input(const std::string& script) const {
        WriteFile("input.txt", script);
        RunOptions options;
        options.env = {{"TAVRIL_TEST_INPUT", (Dir() / "input.txt").string()}};
        options.timeLimit = std::chrono::seconds(20);
        return options;
    }
};
