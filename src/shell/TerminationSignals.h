#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a logout, `kill`, Ctrl+C in the starting terminal) end Quorvane
// the way Quit does, so the tray item is withdrawn and the runtime files are removed, instead of
// the process vanishing mid-step. A signal handler may do next to nothing, so it only writes the
// signal's number into a pipe; the event loop reads it and emits `received`. One instance at a
// time; the default actions come back when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place (a pipe could be made).
    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    int m_readEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
};
