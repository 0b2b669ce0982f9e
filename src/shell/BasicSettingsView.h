#pragma once

#include <QWidget>

class Preferences;
class QCheckBox;
class QLabel;
class QSlider;
class QToolButton;

// The settings the shell itself reads: whether the tray shows the front application's name, how
// wide that name may be, and whether quitting asks first. Every control writes its setting at
// once and follows changes made elsewhere.
class BasicSettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumTitleWidth = 6;
    static constexpr int kMaximumTitleWidth = 32;

    // Preferences must outlive the view.
    explicit BasicSettingsView(Preferences& preferences, QWidget* parent = nullptr);

private:
    void load();
    void stepTitleWidth(int step);

    Preferences& m_preferences;
    QCheckBox* m_showTitle;
    QLabel* m_showTitleHint;
    QSlider* m_titleWidth;
    QToolButton* m_narrower;
    QToolButton* m_wider;
    QCheckBox* m_warnBeforeQuit;
};
