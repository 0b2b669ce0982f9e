#include "platform/linux/DesktopLauncher.h"

#include "platform/linux/DesktopEntries.h"
#include "services/Log.h"

#include <QFile>
#include <QPointer>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace {
struct PendingLaunch {
    QPointer<DesktopLauncher> launcher;
    DesktopLauncher::Completion completion;
    QString id;
};
}  // namespace

DesktopLauncher::DesktopLauncher(const DesktopEntries& entries, QObject* parent)
    : QObject(parent), m_entries(entries) {}

void DesktopLauncher::finish(Completion completion, std::optional<QString> error) {
    QMetaObject::invokeMethod(
        this,
        [completion = std::move(completion), error = std::move(error)] {
            if (completion) {
                completion(error);
            }
        },
        Qt::QueuedConnection);
}

void DesktopLauncher::launch(const QUrl& bundleURL, Completion completion) {
    const auto id = DesktopEntries::idFromUrl(bundleURL);
    if (!id) {
        finish(std::move(completion), tr("“%1” is not an installed application.")
                                          .arg(bundleURL.toDisplayString(QUrl::PreferLocalFile)));
        return;
    }
    launch(*id, std::move(completion));
}

void DesktopLauncher::launch(const QString& desktopId, Completion completion) {
    const auto entry = m_entries.entry(desktopId);
    if (!entry) {
        finish(std::move(completion),
               tr("No installed application has the ID “%1”.").arg(desktopId));
        return;
    }
    GDesktopAppInfo* info =
        g_desktop_app_info_new_from_filename(QFile::encodeName(entry->fileName).constData());
    if (info == nullptr) {
        finish(std::move(completion),
               tr("The desktop entry of “%1” can no longer be read.").arg(entry->id));
        return;
    }
    GAppLaunchContext* context = g_app_launch_context_new();
    auto* pending = new PendingLaunch{this, std::move(completion), entry->id};
    // Asynchronous, so a D-Bus activatable application does not block the interface; the
    // callback comes from GLib's main loop, which is Qt's own.
    g_app_info_launch_uris_async(
        G_APP_INFO(info), nullptr, context, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<PendingLaunch> pending(static_cast<PendingLaunch*>(data));
            GError* error = nullptr;
            std::optional<QString> failure;
            if (!g_app_info_launch_uris_finish(G_APP_INFO(source), result, &error)) {
                failure = QString::fromUtf8(error != nullptr ? error->message : "unknown error");
                g_clear_error(&error);
                logError(QStringLiteral("Launching %1 failed: %2").arg(pending->id, *failure));
            }
            if (pending->launcher && pending->completion) {
                pending->completion(failure);
            }
        },
        pending);
    g_object_unref(context);
    g_object_unref(info);
}
