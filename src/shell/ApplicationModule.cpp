#include "shell/ApplicationModule.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <dlfcn.h>

namespace {
// Only beside the executable's own file, never from a path that the environment names: the module
// runs with the user's rights and a variable could point it at anything.
std::vector<std::filesystem::path> candidates() {
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path folder = executable.parent_path();
    return {folder / QUORVANE_APPLICATION_MODULE_DIR / QUORVANE_APPLICATION_MODULE,
            folder / QUORVANE_APPLICATION_MODULE};
}
}  // namespace

int ApplicationModule::run(int argc, char* argv[]) {
    const std::vector<std::filesystem::path> paths = candidates();
    std::string failure = "no module beside the executable";
    for (const std::filesystem::path& path : paths) {
        std::error_code error;
        if (!std::filesystem::exists(path, error)) {
            continue;
        }
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            failure = dlerror();
            break;
        }
        using EntryPoint = int (*)(int, char**);
        auto entry = reinterpret_cast<EntryPoint>(dlsym(module, kEntryPoint));
        if (!entry) {
            failure = dlerror();
            break;
        }
        // Never unloaded: the application's static objects and Qt's plugins outlive its main().
        return entry(argc, argv);
    }
    std::fprintf(stderr, "quorvane: cannot load the application module %s: %s\n",
                 QUORVANE_APPLICATION_MODULE, failure.c_str());
    return 1;
}
