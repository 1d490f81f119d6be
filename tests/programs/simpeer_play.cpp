/*
 * Runs simpeer against a viewer and waits for the viewer to log what simpeer expects. PlayTo
 * starts simpeer only after the viewer has printed "UDP ready.". StopOnceLogged then compares only
 * the sizes of run.log and expected.log, and leaves the content check to the caller.
 */
#include "tests/programs/simpeer_play.h"

#include "tests/programs/discovery_port.h"

#include <system_error>

namespace {

std::uintmax_t FileSize(const std::filesystem::path& path) {
    std::error_code missing;
    // A missing file counts as empty, so Logged is true while neither log exists yet.
    const std::uintmax_t size = std::filesystem::file_size(path, missing);
    return missing ? 0 : size;
}

} // namespace

RunResult PlayTo(StartedProgram& viewer, const std::filesystem::path& dir,
                 const std::vector<std::string>& simpeerArgs) {
    EXPECT_TRUE(viewer.WaitForOutput("UDP ready.\n")) << viewer.Out();
    std::vector<std::string> args{"--name", UniqueScenarioName(), "--timeout",
                                  "30",     "--expect",           (dir / "expected.log").string()};
    args.insert(args.end(), simpeerArgs.begin(), simpeerArgs.end());
    return RunProgram(ProgramPath("simpeer"), dir, args);
}

bool Logged(const std::filesystem::path& dir) {
    return FileSize(dir / "run.log") >= FileSize(dir / "expected.log");
}

RunResult StopOnceLogged(StartedProgram& viewer, const std::filesystem::path& dir) {
    viewer.WaitUntil([&] { return Logged(dir); });
    return viewer.Stop();
}
