#include "services/AutostartEntry.h"

#include "common/BundleInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <glib.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {
struct KeyFileUnref {
    void operator()(GKeyFile* keyFile) const { g_key_file_unref(keyFile); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileUnref>;

struct GFreeDeleter {
    void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

const gchar* const kGroup = G_KEY_FILE_DESKTOP_GROUP;

// A key read as a boolean; nothing when it is missing or not a boolean.
std::optional<bool> booleanKey(GKeyFile* keyFile, const gchar* key) {
    GError* error = nullptr;
    const gboolean value = g_key_file_get_boolean(keyFile, kGroup, key, &error);
    if (error != nullptr) {
        g_error_free(error);
        return std::nullopt;
    }
    return value != FALSE;
}

QString stringKey(GKeyFile* keyFile, const gchar* key) {
    const GText value(g_key_file_get_string(keyFile, kGroup, key, nullptr));
    return value ? QString::fromUtf8(value.get()) : QString();
}

// The program an Exec value starts: its first word, unquoted as the shell rules the standard
// borrows, with the doubled % of the field-code rules made single again.
std::optional<QString> execProgram(const QString& exec) {
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(exec.toUtf8().constData(), nullptr, &argv, nullptr)) {
        return std::nullopt;
    }
    QString program = QString::fromUtf8(argv[0]);
    g_strfreev(argv);
    return program.replace(QLatin1String("%%"), QLatin1String("%"));
}

QString failure(const char* sentence, const QString& path, const QString& reason) {
    return QCoreApplication::translate("AutostartEntry", sentence).arg(path, reason);
}
}  // namespace

AutostartEntry::AutostartEntry(QString program, QString filePath)
    : m_program(std::move(program)), m_filePath(std::move(filePath)) {}

QString AutostartEntry::currentProgram() {
    return QCoreApplication::applicationFilePath();
}

QString AutostartEntry::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + QLatin1String(BundleInfo::kIdentifier) +
           QStringLiteral(".desktop");
}

bool AutostartEntry::isEnabled() const {
    const KeyFile keyFile(g_key_file_new());
    if (!g_key_file_load_from_file(keyFile.get(), QFile::encodeName(m_filePath).constData(),
                                   G_KEY_FILE_NONE, nullptr)) {
        return false;
    }
    if (stringKey(keyFile.get(), G_KEY_FILE_DESKTOP_KEY_TYPE) !=
        QLatin1String(G_KEY_FILE_DESKTOP_TYPE_APPLICATION)) {
        return false;
    }
    if (execProgram(stringKey(keyFile.get(), G_KEY_FILE_DESKTOP_KEY_EXEC)) != m_program) {
        return false;
    }
    return !booleanKey(keyFile.get(), G_KEY_FILE_DESKTOP_KEY_HIDDEN).value_or(false) &&
           booleanKey(keyFile.get(), "X-GNOME-Autostart-enabled").value_or(true);
}

std::optional<QString> AutostartEntry::install() const {
    const KeyFile keyFile(g_key_file_new());
    const auto set = [&](const gchar* key, const QString& value) {
        g_key_file_set_string(keyFile.get(), kGroup, key, value.toUtf8().constData());
    };
    set(G_KEY_FILE_DESKTOP_KEY_TYPE, QLatin1String(G_KEY_FILE_DESKTOP_TYPE_APPLICATION));
    set(G_KEY_FILE_DESKTOP_KEY_NAME, BundleInfo::applicationName());
    set(G_KEY_FILE_DESKTOP_KEY_EXEC, execValue(m_program));
    set(G_KEY_FILE_DESKTOP_KEY_ICON, QLatin1String(BundleInfo::kIdentifier));
    g_key_file_set_boolean(keyFile.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY, TRUE);
    g_key_file_set_boolean(keyFile.get(), kGroup, "X-GNOME-Autostart-enabled", TRUE);
    gsize length = 0;
    const GText data(g_key_file_to_data(keyFile.get(), &length, nullptr));

    const QString folder = QFileInfo(m_filePath).absolutePath();
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        return failure(QT_TRANSLATE_NOOP("AutostartEntry", "Could not create the folder %1: %2"),
                       folder, QString::fromLocal8Bit(error.message()));
    }
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(data.get(), qint64(length)) != qint64(length) || !file.commit()) {
        return failure(QT_TRANSLATE_NOOP("AutostartEntry", "Could not write %1: %2"), m_filePath,
                       file.errorString());
    }
    return std::nullopt;
}

std::optional<QString> AutostartEntry::remove() const {
    QFile file(m_filePath);
    if (!file.exists() || file.remove()) {
        return std::nullopt;
    }
    return failure(QT_TRANSLATE_NOOP("AutostartEntry", "Could not remove %1: %2"), m_filePath,
                   file.errorString());
}

QString AutostartEntry::execValue(const QString& program) {
    QString quoted(QLatin1Char('"'));
    for (const QChar character : program) {
        if (character == u'"' || character == u'`' || character == u'$' || character == u'\\') {
            quoted += QLatin1Char('\\');
        } else if (character == u'%') {
            quoted += QLatin1Char('%');
        }
        quoted += character;
    }
    return quoted + QLatin1Char('"');
}
