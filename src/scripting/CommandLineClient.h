#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QCommandLineParser;

// The executable's command-line face: `quorvane history|front|show|exclude|include`, answered
// by the running instance over the session bus, for scripts and status bars. Needs no display.
// Exit status: 0 done, 1 failed, 2 wrong usage, 3 no running instance.
class CommandLineClient {
public:
    enum ExitCode { Done = 0, Failed = 1, Usage = 2, NotRunning = 3 };

    // What main() calls before it builds the application. Returns when the arguments start the
    // tray app (no command; Qt's own options such as -platform or a session manager's -session
    // pass through); for a command, runs it in a QCoreApplication of its own and ends the
    // process with its exit status.
    static void exitIfCommand(int& argc, char** argv);

    // Whether these arguments (program name first) are for the client rather than the app.
    static bool isCommand(const QStringList& arguments);

    CommandLineClient(const QDBusConnection& bus, QIODevice& out, QIODevice& err);

    // Runs one command line (program name first). `front --follow` runs the event loop of the
    // QCoreApplication that must exist, until its output fails.
    int run(const QStringList& arguments);

private:
    int runHistory(const QStringList& arguments);
    int runFront(const QStringList& arguments);
    int runShow(const QStringList& arguments);
    int runExclusion(const QString& command, const QStringList& arguments);

    // Parses a command's arguments with its options and --help. Nothing when the command goes
    // on; else it is finished (help shown, or wrong usage) with that exit status.
    std::optional<int> parse(const QString& commandName, QCommandLineParser& parser,
                             const QStringList& arguments, bool takesArguments = false);
    // Calls the instance; on failure reports it and gives the exit status, else nothing.
    std::optional<int> call(const QString& method, const QVariantList& arguments,
                            QDBusMessage& reply);
    // No connection to the session bus: says why, gives the exit status.
    int reportNoBus();
    int usageError(const QString& command, const QString& text);
    void printError(const QString& text);
    // The command's result on standard output; a failed write is reported and fails it.
    int writeOutput(const QByteArray& bytes);
    bool write(QIODevice& device, const QByteArray& bytes);

    QDBusConnection m_bus;
    QIODevice& m_out;
    QIODevice& m_err;
};
