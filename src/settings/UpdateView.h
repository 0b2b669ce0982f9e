#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class UpdaterModel;

// The Update tab: the updater's automatic checks, automatic downloads and check interval, and a
// button that checks at once. The controls hold a copy of the updater's settings, read each
// time the tab appears and written back on every change the user makes; an interval that is
// none of the four offered shows no choice and is left as it is. Without a feed address in the
// build every control is disabled and the tab says why. A check started here says in the tab
// that it runs, and why it failed if it does.
class UpdateView : public QWidget {
    Q_OBJECT

public:
    // (label, seconds) in menu order.
    struct IntervalChoice {
        const char* label;
        double seconds;
    };
    static constexpr IntervalChoice kIntervals[] = {
        {QT_TRANSLATE_NOOP("UpdateView", "Hourly"), 3600},
        {QT_TRANSLATE_NOOP("UpdateView", "Daily"), 86400},
        {QT_TRANSLATE_NOOP("UpdateView", "Weekly"), 604800},
        {QT_TRANSLATE_NOOP("UpdateView", "Monthly"), 2592000},
    };

    // The model must outlive the view.
    explicit UpdateView(UpdaterModel& model, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void readFromUpdater();
    void setAutomaticChecks(bool on);
    void setAutomaticDownloads(bool on);
    void setCheckInterval(int index);
    void updateEnabledStates();
    bool hasFeed() const;
    void startCheck();
    void showCheckOutcome(const QString& failure);

    UpdaterModel& m_model;
    // The view's copy of the updater's settings.
    bool m_automaticChecks = false;
    bool m_automaticDownloads = false;
    double m_checkInterval = 86400;

    QCheckBox* m_automaticChecksSwitch;
    QCheckBox* m_automaticDownloadsSwitch;
    QComboBox* m_intervalPicker;
    QLabel* m_intervalLabel;
    QPushButton* m_checkButton;
    QLabel* m_checksOffNote;
    QLabel* m_checkStatus;
    // A check this tab started and whose end it has not shown yet.
    bool m_checkPending = false;
};
