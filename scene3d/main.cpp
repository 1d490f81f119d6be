#include "shell/program_start.h"

int main(int argc, char* argv[]) {
    StartProgram(argc, argv, "tavril3d.cfg");
    return 0;
}
