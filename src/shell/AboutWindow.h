#pragma once

#include <QWidget>

// The About window: 460 x 180, neither resizable nor minimisable, showing the application's
// icon, name, version, how it was built and its copyright. It deletes itself when closed.
class AboutWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kIdentifier = "about";
    static constexpr QSize kSize{460, 180};

    explicit AboutWindow(QWidget* parent = nullptr);
};
