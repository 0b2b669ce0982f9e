#include "scripting/CommandLineClient.h"
#include "shell/ApplicationModule.h"

int main(int argc, char* argv[]) {
    // `quorvane history`, `front`, `show`...: a client of the running instance, with no display.
    CommandLineClient::exitIfCommand(argc, argv);
    return ApplicationModule::run(argc, argv);
}
