#pragma once

#include <QWidget>

// The Settings window: an ordinary window, centred when it opens and never restored at the next
// start (nothing about it is saved). It deletes itself when closed, so each opening starts
// fresh. Found among the application's windows by its object name.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kObjectName = "org.quorvane.Quorvane.SettingsWindow";

    // Takes ownership of the content.
    explicit SettingsWindow(QWidget* content, QWidget* parent = nullptr);
};
