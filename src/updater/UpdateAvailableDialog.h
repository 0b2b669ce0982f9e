#pragma once

#include "updater/AppcastItem.h"
#include "updater/UserDriver.h"

#include <QDialog>

// "Version X is available": the release notes as plain text (never markup, links or images)
// and the three answers. Closing the window or pressing Escape counts as Remind Me Later.
class UpdateAvailableDialog : public QDialog {
    Q_OBJECT

public:
    UpdateAvailableDialog(const AppcastItem& item, const QString& applicationName,
                          const QString& currentVersion, QWidget* parent = nullptr);

Q_SIGNALS:
    void chosen(UserDriver::UpdateChoice choice);

private:
    void choose(UserDriver::UpdateChoice choice);

    bool m_answered = false;
};
