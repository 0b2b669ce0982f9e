#pragma once

class QWidget;

// Where the application's own windows open.
namespace WindowPlacement {
// Sizes the window to its content, then centres it on the screen the user is working on: the
// one under the cursor, else the primary screen.
void centreOnScreen(QWidget* window);
}  // namespace WindowPlacement
