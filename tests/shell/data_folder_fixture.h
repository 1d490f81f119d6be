#pragma once

// The test application started in the generated data folder, with the 3D program's own
// configuration, as the program itself runs there. Nothing is written into that folder.

#include "engine/environment.h"
#include "shell/app_config.h"
#include "shell/globals.h"
#include "tests/shell/test_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

class DataFolderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(TAVRIL_DATA_DIR);
    }
    void TearDown() override {
        if (g_app != nullptr)
            g_app->GetObjects().Clear();
        AppBase::Delete(g_app);
        delete g_config;
        delete g_environment;
        g_app = nullptr;
        g_config = nullptr;
        g_environment = nullptr;
        std::filesystem::current_path(previous_);
    }
    // The application on the command line's video driver, with the map of MAP_FILE loaded.
    TestApp& OpenGeneratedMap(std::vector<const char*> args) {
        args.insert(args.begin(), "test");
        g_environment = new engine::Environment(static_cast<int>(args.size()), args.data());
        g_config = new AppConfig("tavril3d.cfg");
        auto* app = new TestApp(g_environment);
        EXPECT_TRUE(app->LoadMap(g_config->Get("MAP_FILE")));
        return *app;
    }

private:
    std::filesystem::path previous_;
};
