#pragma once

// The tray application lives in a module of its own, next to the executable in the build or in
// libexec/quorvane once installed, so that the command-line client (`quorvane front`, `history`...)
// starts without loading the widget, GUI, X11 and GIO libraries it never uses.
#define QUORVANE_APPLICATION_EXPORT __attribute__((visibility("default")))

namespace ApplicationModule {
// The symbol the module exports: int quorvaneApplicationMain(int argc, char* argv[]).
inline constexpr const char* kEntryPoint = "quorvaneApplicationMain";

// Loads the module and runs the application; when the module cannot be found or loaded, says so
// on stderr and returns 1.
int run(int argc, char* argv[]);
}  // namespace ApplicationModule
