// Program entry: the command line becomes CommandLineMap, then the entry hook runs the program;
// its result becomes the process's exit status.
#include <cstdio>

#include "core/Application.h"
#include "core/PropertyMap.h"

int main(int argc, char** argv) {
    CommandLineMap = new VCPropertyMap;
    if (const auto dropped = ReadCommandLine(argc, argv, *CommandLineMap))
        std::fprintf(stderr, "The option \"-%s\" has no value and is ignored.\n", dropped->c_str());
    return RunEntryAsProgram();
}
