#include "base/globals.h"
#include "base/main_thread.h"
#include "base/program_start.h"
#include "view2d/app2d.h"

int main(int argc, char* argv[]) {
    return RunMainThread([&] {
        // With the help printed the program ends here.
        if (!StartProgram(argc, argv, "tavril2d.cfg"))
            return;
        // The flat map needs no map file: the application runs at once. Its start-up ends the
        // program itself when the engine cannot be had.
        new App2D(g_environment);
        g_app->Run();
    });
}
