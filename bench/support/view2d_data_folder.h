#pragma once

// The generated data set of the 2D program in a temporary folder of its own, made the working
// folder while it lives: the programs read their configuration and resources from there.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

class View2DDataFolder {
public:
    // The configuration holds these lines before the generated ones, so they win.
    explicit View2DDataFolder(const std::string& config) {
        dir_ = std::filesystem::temp_directory_path() /
               ("tavril-view2d-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const auto& entry : std::filesystem::directory_iterator(TAVRIL_DATA_DIR))
            if (entry.path().filename() != "tavril2d.cfg")
                std::filesystem::create_symlink(entry.path(), dir_ / entry.path().filename());
        std::ifstream generated(std::filesystem::path(TAVRIL_DATA_DIR) / "tavril2d.cfg");
        std::ofstream(dir_ / "tavril2d.cfg")
            << config << "\n"
            << std::string(std::istreambuf_iterator<char>(generated), {});
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    View2DDataFolder(const View2DDataFolder&) = delete;
    View2DDataFolder& operator=(const View2DDataFolder&) = delete;
    ~View2DDataFolder() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
    std::filesystem::path previous_;
};
