#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <unistd.h>

// Writes a small /proc tree (and a cgroup tree beside it) for tests and benchmarks: each process
// gets the files ProcReader reads, with the values the test chooses.
class ProcFixture {
public:
    struct Process {
        qint32 pid = 0;
        qint32 parent = 1;
        uid_t uid = ::getuid();
        QByteArray comm = "program";
        QString exe{};  // target of the exe link; empty: no link
        QList<QByteArray> arguments{};
        QList<QByteArray> environment{};  // "NAME=value"
        QString cgroup = QStringLiteral("/user.slice/user-1000.slice/session-2.scope");
        quint64 startTicks = 1000;
        QByteArray sessionId = "4294967295";  // the kernel's "no login session"
    };

    explicit ProcFixture(const QString& root, qint64 bootTime = 1700000000)
        : m_root(root),
          m_procRoot(root + QStringLiteral("/proc")),
          m_cgroupRoot(root + QStringLiteral("/cgroup")) {
        QDir().mkpath(m_procRoot);
        QDir().mkpath(m_cgroupRoot);
        write(m_procRoot + QStringLiteral("/stat"),
              "cpu  1 2 3 4 5 6 7 8 9 10\nintr 0\nctxt 12\nbtime " + QByteArray::number(bootTime) +
                  "\nprocesses 99\n");
    }

    QString procRoot() const { return m_procRoot; }
    QString cgroupRoot() const { return m_cgroupRoot; }

    void add(const Process& p) {
        const QString dir = m_procRoot + u'/' + QString::number(p.pid);
        QDir().mkpath(dir);
        const QByteArray uid = QByteArray::number(p.uid);
        write(dir + QStringLiteral("/status"),
              "Name:\t" + p.comm + "\nState:\tS (sleeping)\nPid:\t" + QByteArray::number(p.pid) +
                  "\nUid:\t" + uid + '\t' + uid + '\t' + uid + '\t' + uid + '\n');
        write(dir + QStringLiteral("/comm"), p.comm + '\n');
        // Fields 3..52 of stat; 22 is the start time.
        QByteArray stat =
            QByteArray::number(p.pid) + " (" + p.comm + ") S " + QByteArray::number(p.parent);
        for (int field = 5; field <= 52; ++field) {
            stat += ' ' + (field == 22 ? QByteArray::number(p.startTicks) : QByteArray("0"));
        }
        write(dir + QStringLiteral("/stat"), stat + '\n');
        write(dir + QStringLiteral("/cmdline"), joined(p.arguments));
        write(dir + QStringLiteral("/environ"), joined(p.environment));
        write(dir + QStringLiteral("/sessionid"), p.sessionId);
        write(dir + QStringLiteral("/cgroup"), "0::" + p.cgroup.toUtf8() + '\n');
        if (!p.exe.isEmpty()) {
            QFile::link(p.exe, dir + QStringLiteral("/exe"));
        }
        const QString cgroupDir = m_cgroupRoot + p.cgroup;
        QDir().mkpath(cgroupDir);
        QFile procs(cgroupDir + QStringLiteral("/cgroup.procs"));
        if (procs.open(QIODevice::Append)) {
            procs.write(QByteArray::number(p.pid) + '\n');
        }
    }

    static void write(const QString& path, const QByteArray& data) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file.write(data);
        }
    }

private:
    static QByteArray joined(const QList<QByteArray>& parts) {
        QByteArray data;
        for (const QByteArray& part : parts) {
            data += part + '\0';
        }
        return data;
    }

    QString m_root;
    QString m_procRoot;
    QString m_cgroupRoot;
};
