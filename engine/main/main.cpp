// Program entry: the command line becomes CommandLineMap, then the entry hook runs the program;
// its result becomes the process's exit status.
#include "core/Application.h"
#include "core/Callback.h"
#include "core/ExitStatus.h"
#include "core/PropertyMap.h"

int main(int argc, char** argv) {
    CommandLineMap = new VCPropertyMap;
    ReadCommandLine(argc, argv, *CommandLineMap);
    SetProcessEndsAfterRun(true);
    return EndProcess(ExitStatusFor(VCCallback::Invoke(HookMain)));
}
