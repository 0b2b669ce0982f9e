// Linked into every test: before anything else runs, point the XDG folders at a fresh folder
// under the test's own build folder, so no test reads or writes the real home, and make sure no
// session bus is autolaunched unless the test's wrapper provides one.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>

namespace {
void isolateUserFolders() {
    QByteArray root = qgetenv("QUORVANE_TEST_TMP");
    if (root.isEmpty()) {
        root = QDir::tempPath().toUtf8() + "/quorvane-test-" + QByteArray::number(getpid());
    }
    QDir(QString::fromUtf8(root)).removeRecursively();
    for (const char* name : {"config", "data", "cache", "runtime", "home"}) {
        QDir().mkpath(QString::fromUtf8(root + '/' + name));
    }
    ::chmod(QByteArray(root + "/runtime").constData(), 0700);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    qputenv("HOME", root + "/home");
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    }
}
}  // namespace

Q_CONSTRUCTOR_FUNCTION(isolateUserFolders)
