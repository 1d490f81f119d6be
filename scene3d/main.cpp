#include "base/app_config.h"
#include "base/fatal_exit.h"
#include "base/globals.h"
#include "base/main_thread.h"
#include "base/program_start.h"
#include "scene3d/editor_app.h"

int main(int argc, char* argv[]) {
    return RunMainThread([&] {
        // With the help printed the program ends here.
        if (!StartProgram(argc, argv, "tavril3d.cfg"))
            return;
        // The constructor has set g_app already; a failing start ends the program inside it.
        g_app = new EditorApp(g_environment);
        // A map that cannot be loaded has printed its line: the application is not run.
        if (!g_app->LoadMap(g_config->Get("MAP_FILE")))
            ExitFatally();
        g_app->Run();
    });
}
