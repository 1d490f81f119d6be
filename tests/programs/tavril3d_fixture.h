#pragma once

// tavril3d run in a working folder that shows the generated data set: every entry linked, the
// configuration copied with the test's lines before it (the first of duplicate keys wins), and
// an input script of the engine's test equipment when the test gives one.

#include "tests/programs/program_runner.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class Tavril3DTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR))
            if (entry.path().filename() != "tavril3d.cfg")
                std::filesystem::create_symlink(entry.path(), Dir() / entry.path().filename());
    }
    // The generated configuration with the lines before it.
    void Configure(const std::string& lines) {
        std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / "tavril3d.cfg");
        WriteFile("tavril3d.cfg",
                  lines + "\n" + std::string(std::istreambuf_iterator<char>(generated), {}));
    }
    // Runs the viewer without window, with the input script's lines ("FRAME key CODE", ...).
    RunResult RunViewer(const std::vector<std::string>& input, RunOptions options = {},
                        std::vector<std::string> args = {"-video=null"}) const {
        return Run("tavril3d", args, WithInput(input, options));
    }
    // The same, started in the background.
    std::unique_ptr<RunningProgram> StartViewer(const std::vector<std::string>& input,
                                                RunOptions options = {}) const {
        return Start("tavril3d", {"-video=null"}, WithInput(input, options));
    }

private:
    RunOptions WithInput(const std::vector<std::string>& input, RunOptions options) const {
        std::string script;
        for (const std::string& line : input)
            script += line + "\n";
        WriteFile("input.txt", script);
        options.env.emplace_back("TAVRIL_TEST_INPUT", (Dir() / "input.txt").string());
        return options;
    }
};

// The lines of a viewer that loads its resources.
inline const std::string kLoadingLines = "Loading fonts ... Done.\nLoading bitmaps ... Done.\n"
                                         "Loading textures ... Done.\nCreating houses ... Done.\n";
