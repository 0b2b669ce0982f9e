#pragma once

class QWidget;

// The keys that close the application's ordinary windows, as the desktop around them does: the
// platform's Close keys (Ctrl+W always, plus whatever the desktop's key scheme adds) close every
// one; Escape closes only windows with nothing to lose, where it reads as "never mind".
namespace CloseShortcuts {
enum class Escape { KeepsOpen, Closes };

// The keys close the window as its close button would, while focus is anywhere inside it.
void install(QWidget* window, Escape escape);
}  // namespace CloseShortcuts
