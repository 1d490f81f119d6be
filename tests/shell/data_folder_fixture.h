#pragma once

// The test application started in the generated data folder, with the 3D program's own
// configuration, as the program itself runs there. Nothing is written into that folder.

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "tests/shell/test_app.h"
#include "tests/support/program_globals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

class DataFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(TAVRIL_DATA_DIR);
    }
    void TearDown() override {
        if (g_app != nullptr)
            g_app->ReleaseObjects();
        ExitCleanup();
        std::filesystem::current_path(previous_);
    }
    // The application on the command line's video driver, with the map of MAP_FILE loaded.
    TestApp& OpenGeneratedMap(std::vector<const char*> args) {
        MakeProgramGlobals(std::move(args), "tavril3d.cfg");
        auto* app = new TestApp(g_environment);
        EXPECT_TRUE(app->LoadMap(g_config->Get("MAP_FILE")));
        return *app;
    }

private:
    std::filesystem::path previous_;
};
