/*
 * Starts the benchmark application on the generated map: the constructor writes a temporary
 * configuration with the given settings ahead of tavril3d.cfg, builds the globals and a BenchApp
 * on it, and loads the map; the destructor undoes these steps in reverse order.
 */
#include "bench/support/generated_map_app.h"

#include "base/exit_cleanup.h"
#include "base/globals.h"
#include "tests/support/program_globals.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

GeneratedMapApp::GeneratedMapApp(std::vector<const char*> options, const std::string& settings) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(TAVRIL_DATA_DIR);
    // The process id keeps benchmarks running at once from sharing a configuration file.
    config_ = std::filesystem::temp_directory_path() /
              ("tavril-bench-" + std::to_string(::getpid()) + ".cfg");
    std::ifstream original("tavril3d.cfg");
    std::stringstream text;
    text << settings << original.rdbuf();
    std::ofstream(config_) << text.str();
    MakeProgramGlobals(std::move(options), config_.string());
    app_ = new BenchApp(g_environment);
    app_->LoadMap(g_config->Get("MAP_FILE"));
}

GeneratedMapApp::~GeneratedMapApp() {
    // The displayed objects are released before ExitCleanup, and only while g_app is set.
    if (g_app != nullptr)
        g_app->ReleaseObjects();
    ExitCleanup();
    std::filesystem::remove(config_);
    std::filesystem::current_path(previous_);
}
