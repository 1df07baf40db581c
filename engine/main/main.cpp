// Program entry: the command line becomes CommandLineMap, then the entry hook runs the program
// and its result is the exit code.
#include "core/Application.h"
#include "core/Callback.h"
#include "core/PropertyMap.h"

int main(int argc, char** argv) {
    CommandLineMap = new VCPropertyMap;
    ReadCommandLine(argc, argv, *CommandLineMap);
    return VCCallback::Invoke(HookMain);
}
