#pragma once

#include <QObject>

// Announces the writes of one setting. Preferences owns one per key that someone observes.
class SettingNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // The key was written, also when the value did not change.
    void changed();
};
