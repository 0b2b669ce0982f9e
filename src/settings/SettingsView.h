#pragma once

#include "settings/SettingsTab.h"

#include <QTabWidget>

#include <functional>

class DonationView;
class ExcludedSettingsView;
class GenericSettingsView;
class Monitor;
class Preferences;
class SettingsPane;

// What the settings window gets beyond the model.
struct SettingsViewParts {
    // The Update tab's content, made by the update framework (taken over by the view).
    // Without one, the tab says that update checks are not available.
    QWidget* updateContent = nullptr;
    // What "Show Introduction" does; without it the button stays disabled.
    std::function<void()> showIntroduction;
};

// The settings window's content: the General, Excluded, Update and Donation tabs, as tall as the
// tab shown and 400 wide, or wider where the tabs' labels need it in the current language and
// font (never wider than the screen). It always starts on General (the tab is never stored), and
// raises and activates its window each time it appears.
class SettingsView : public QTabWidget {
    Q_OBJECT

public:
    static constexpr int kMinimumWidth = 400;

    using Parts = SettingsViewParts;

    // Monitor and preferences must outlive the view.
    SettingsView(Monitor& monitor, Preferences& preferences, Parts parts = {},
                 QWidget* parent = nullptr);

    SettingsPane* pane(SettingsTab tab) const;
    GenericSettingsView* generalPane() const { return m_general; }
    ExcludedSettingsView* excludedPane() const { return m_excluded; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void addPane(SettingsTab tab, SettingsPane* pane);
    // Only the shown tab counts towards the height, so the window follows it.
    void followCurrentTab();
    // The width at which every tab's label shows whole, without scroll arrows.
    int widthForWholeTabs() const;

    GenericSettingsView* m_general;
    ExcludedSettingsView* m_excluded;
};
