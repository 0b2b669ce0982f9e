#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DesktopEntries;

// Starts installed applications through GIO. Only the entry GIO found for a desktop file ID is
// launched (a bundle URL is reduced to its ID first, never opened); the entry's own Exec runs,
// never a shell of ours. The completion always runs later, on the main thread, with no error or
// a readable description of what failed; it is dropped if the launcher is destroyed first.
class DesktopLauncher : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(std::optional<QString> error)>;

    explicit DesktopLauncher(const DesktopEntries& entries, QObject* parent = nullptr);

    void launch(const QString& desktopId, Completion completion);
    void launch(const QUrl& bundleURL, Completion completion);

private:
    void finish(Completion completion, std::optional<QString> error);

    const DesktopEntries& m_entries;
};
