#pragma once

#include <QWidget>

class Workspace;

// The About window: 460 x 180, neither resizable nor minimisable, holding the AboutView. It
// deletes itself when closed.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kIdentifier = "about";
    static constexpr QSize kSize{460, 180};

    // The workspace opens the website and must outlive the window.
    explicit AboutWindow(Workspace& workspace, QWidget* parent = nullptr);
};
