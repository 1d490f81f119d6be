#include "base/program_start.h"

int main(int argc, char* argv[]) {
    // With the help printed the program ends here.
    if (!StartProgram(argc, argv, "tavril3d.cfg"))
        return 0;
    return 0;
}
