#pragma once

#include "services/AutostartEntry.h"

#include <QObject>
#include <QString>

#include <stdexcept>

// Why launch at login could not be switched: the autostart mechanism's own description.
class LoginItemError : public std::runtime_error {
public:
    explicit LoginItemError(const QString& description)
        : std::runtime_error(description.toStdString()), m_description(description) {}
    const QString& description() const { return m_description; }

private:
    QString m_description;
};

// Whether Quorvane starts when the user logs in. The state lives in the system (the autostart
// entry), never in the preferences: isEnabled is read back from the entry at construction and
// after every change, and observers hear only of real changes. Each view showing the setting
// makes its own manager; they agree because they read the same entry. Main thread only.
class LoginItemManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isEnabled READ isEnabled NOTIFY isEnabledChanged)

public:
    explicit LoginItemManager(AutostartEntry entry = AutostartEntry(), QObject* parent = nullptr);

    bool isEnabled() const { return m_isEnabled; }

    // Register or unregister, then read the state back. On failure they throw LoginItemError
    // and leave isEnabled as it was; callers catch it at once and log it.
    void enable();
    void disable();

    // Reads the entry again, e.g. when a view showing the switch reappears.
    void refresh();

Q_SIGNALS:
    void isEnabledChanged(bool enabled);

private:
    AutostartEntry m_entry;
    bool m_isEnabled = false;
};
