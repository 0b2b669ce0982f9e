#include "scripting/CommandLineClient.h"

#include "common/BundleInfo.h"
#include "common/RawValues.h"
#include "export/ExportFormat.h"
#include "export/ExportWriter.h"
#include "scripting/FrontFollower.h"
#include "scripting/OutputEscaping.h"
#include "scripting/ScriptingBus.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusError>
#include <QEventLoop>
#include <QFile>

#include <cstdlib>

#include <unistd.h>

namespace {
const QString kProgram = QStringLiteral("quorvane");
// Long enough for a large history, short enough that a hung instance does not hang a script.
constexpr int kCallTimeoutMs = 15000;

struct Command {
    QString name;
    QString syntax;
    QString summary;
    // More for the command's own help: what its argument looks like, examples.
    QString details = {};
};

// Where an exclusion key comes from, said once for both commands that take one.
const QString kExclusionKeyDetails = QStringLiteral(
    "KEY names the application as Quorvane tracks it:\n"
    "  - its desktop file ID, for an application that has a desktop entry\n"
    "    (org.gnome.Nautilus, firefox-esr);\n"
    "  - otherwise name: followed by the name the panel shows (name:xfce4-panel).\n"
    "Settings > Excluded shows the key under each excluded application, ready to copy.\n");

const QList<Command>& commands() {
    static const QList<Command> list{
        {QStringLiteral("history"),
         QStringLiteral("history [--format json|text|csv|xml] [--output FILE]"),
         QStringLiteral("Print the visible history, oldest first, as the export writes it.")},
        {QStringLiteral("front"), QStringLiteral("front [--follow] [--escape=none|pango|polybar]"),
         QStringLiteral("Print the name of the application in front.")},
        {QStringLiteral("show"), QStringLiteral("show"),
         QStringLiteral("Open the panel of the running instance.")},
        {QStringLiteral("exclude"), QStringLiteral("exclude KEY"),
         QStringLiteral("Remove an application from monitoring by its exclusion key."),
         kExclusionKeyDetails +
             QStringLiteral("\nExamples:\n"
                            "  quorvane exclude firefox-esr        hide Firefox from the history\n"
                            "  quorvane exclude name:xfce4-panel   hide a program without a "
                            "desktop entry\n"
                            "  quorvane include firefox-esr        bring Firefox back\n")},
        {QStringLiteral("include"), QStringLiteral("include KEY"),
         QStringLiteral("Bring an excluded application back by its exclusion key."),
         kExclusionKeyDetails + QStringLiteral("\nExample:\n"
                                               "  quorvane include name:xfce4-panel\n")},
    };
    return list;
}

const Command* findCommand(const QString& name) {
    for (const Command& command : commands()) {
        if (command.name == name) {
            return &command;
        }
    }
    return nullptr;
}

const QCommandLineOption kHelpOption({QStringLiteral("h"), QStringLiteral("help")},
                                     QStringLiteral("Show this help."));

QString topLevelHelp() {
    QString text = QStringLiteral("Usage: quorvane [COMMAND] [OPTIONS]\n") %
                   QStringLiteral(
                       "Shows the application in front in the tray and, on a click, every "
                       "application you switched to today.\nWithout a command it starts in the "
                       "tray, or opens the panel of the instance that already runs.\n\n"
                       "Commands:\n");
    for (const Command& command : commands()) {
        text += QStringLiteral("  %1  %2\n").arg(command.name.leftJustified(8), command.summary);
    }
    text += QStringLiteral(
        "\nOptions:\n"
        "  -h, --help     Show this help; quorvane COMMAND --help shows a command's.\n"
        "  -v, --version  Show the version.\n\n"
        "Exit status: 0 done, 1 failed, 2 wrong usage, 3 Quorvane is not running.\n");
    return text;
}

QString commandHelp(const Command& command, const QCommandLineParser& parser) {
    // Qt's own text minus its usage line, which cannot name a subcommand.
    QString text = QStringLiteral("Usage: quorvane %1\n%2\n").arg(command.syntax, command.summary);
    if (!command.details.isEmpty()) {
        text += u'\n' + command.details;
    }
    return text + parser.helpText().section(u'\n', 1);
}

// "json" → "JSON": the export's own names, matched without regard to case.
std::optional<QString> exportFormatNamed(const QString& text) {
    for (const QString& raw : allRawValues<ExportFormat>()) {
        if (raw.compare(text, Qt::CaseInsensitive) == 0) {
            return raw;
        }
    }
    return std::nullopt;
}
}  // namespace

void CommandLineClient::exitIfCommand(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    if (!isCommand(arguments)) {
        return;
    }
    QCoreApplication application(argc, argv);
    QFile out;
    QFile err;
    out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    err.open(STDERR_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered);
    CommandLineClient client(QDBusConnection::sessionBus(), out, err);
    const int exitCode = client.run(arguments);
    // Everything is written (unbuffered) and every call answered. Ending here, without static
    // destructors, keeps QtDBus's thread from handling a late bus message while Qt's type
    // registry is being torn down, which otherwise prints warnings into a script's output.
    std::_Exit(exitCode);
}

bool CommandLineClient::isCommand(const QStringList& arguments) {
    if (arguments.size() < 2) {
        return false;
    }
    const QString& first = arguments.at(1);
    static const QStringList ownOptions{QStringLiteral("-h"), QStringLiteral("--help"),
                                        QStringLiteral("-v"), QStringLiteral("--version")};
    return !first.startsWith(u'-') || ownOptions.contains(first);
}

CommandLineClient::CommandLineClient(const QDBusConnection& bus, QIODevice& out, QIODevice& err)
    : m_bus(bus), m_out(out), m_err(err) {}

int CommandLineClient::run(const QStringList& arguments) {
    if (arguments.size() < 2) {
        write(m_err, topLevelHelp().toUtf8());
        return Usage;
    }
    const QString& first = arguments.at(1);
    if (first == QLatin1String("-h") || first == QLatin1String("--help")) {
        return write(m_out, topLevelHelp().toUtf8()) ? Done : Failed;
    }
    if (first == QLatin1String("-v") || first == QLatin1String("--version")) {
        const QString version = BundleInfo::applicationName() + u' ' + BundleInfo::versionLine();
        return write(m_out, version.toUtf8() + '\n') ? Done : Failed;
    }
    // Each command parses the rest as if it were the whole command line.
    const QStringList rest = QStringList{arguments.at(0)} + arguments.mid(2);
    if (first == QLatin1String("history")) {
        return runHistory(rest);
    }
    if (first == QLatin1String("front")) {
        return runFront(rest);
    }
    if (first == QLatin1String("show")) {
        return runShow(rest);
    }
    if (first == QLatin1String("exclude") || first == QLatin1String("include")) {
        return runExclusion(first, rest);
    }
    return usageError({}, QStringLiteral("unknown command \"%1\"").arg(first));
}

int CommandLineClient::runHistory(const QStringList& arguments) {
    const Command& command = *findCommand(QStringLiteral("history"));
    QCommandLineParser parser;
    const QCommandLineOption formatOption(
        {QStringLiteral("f"), QStringLiteral("format")},
        QStringLiteral("The format: json, text (the default), csv or xml."),
        QStringLiteral("format"), QStringLiteral("text"));
    const QCommandLineOption outputOption(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("Write to FILE instead of standard output (- is standard output). A file "
                       "is replaced whole, never half-written; a pipe or device is written into."),
        QStringLiteral("FILE"));
    parser.addOptions({formatOption, outputOption});
    if (const auto finished = parse(command.name, parser, arguments)) {
        return *finished;
    }
    const auto format = exportFormatNamed(parser.value(formatOption));
    if (!format) {
        return usageError(command.name,
                          QStringLiteral("unknown format \"%1\"; use json, text, csv or xml")
                              .arg(parser.value(formatOption)));
    }
    QString outputPath = parser.value(outputOption);
    if (outputPath == QLatin1String("-")) {
        outputPath.clear();
    } else if (parser.isSet(outputOption) && outputPath.isEmpty()) {
        return usageError(command.name, QStringLiteral("--output needs a file name"));
    }

    QDBusMessage reply;
    if (const auto failed = call(QStringLiteral("History"), {*format}, reply)) {
        return *failed;
    }
    const QByteArray bytes = reply.arguments().value(0).toString().toUtf8();
    if (outputPath.isEmpty()) {
        // The file keeps the export's bytes; a terminal needs the last line ended, or the
        // shell's prompt lands on it.
        QByteArray text = bytes;
        if (!text.isEmpty() && !text.endsWith('\n')) {
            text.append('\n');
        }
        return writeOutput(text);
    }
    if (const auto error = ExportWriter::write(outputPath, bytes)) {
        printError(QStringLiteral("cannot write %1: %2").arg(outputPath, *error));
        return Failed;
    }
    return Done;
}

int CommandLineClient::runFront(const QStringList& arguments) {
    const Command& command = *findCommand(QStringLiteral("front"));
    QCommandLineParser parser;
    const QCommandLineOption followOption(
        QStringLiteral("follow"),
        QStringLiteral("Keep running and print a line each time the front application changes "
                       "(an empty line while Quorvane is not running)."));
    const QCommandLineOption escapeOption(
        QStringLiteral("escape"),
        QStringLiteral("Make the name safe for the reader: none (the default), pango (markup "
                       "entities) or polybar (no formatting tag can start). Control characters "
                       "and line breaks are always replaced."),
        QStringLiteral("mode"), QStringLiteral("none"));
    parser.addOptions({followOption, escapeOption});
    if (const auto finished = parse(command.name, parser, arguments)) {
        return *finished;
    }
    const auto escape = fromRawValue<OutputEscape>(parser.value(escapeOption));
    if (!escape) {
        return usageError(command.name,
                          QStringLiteral("unknown escape \"%1\"; use none, pango or polybar")
                              .arg(parser.value(escapeOption)));
    }

    if (parser.isSet(followOption)) {
        if (!m_bus.isConnected()) {
            return reportNoBus();
        }
        FrontFollower follower(m_bus, *escape, m_out);
        if (!follower.start()) {
            printError(QStringLiteral("cannot follow the front application: %1")
                           .arg(m_bus.lastError().message()));
            return Failed;
        }
        QEventLoop loop;
        QObject::connect(&follower, &FrontFollower::outputFailed, &loop,
                         [&loop] { loop.exit(Failed); });
        return loop.exec();
    }

    QDBusMessage reply;
    if (const auto failed = call(QStringLiteral("Frontmost"), {}, reply)) {
        return *failed;
    }
    const QString line = escapedOutputLine(reply.arguments().value(0).toString(), *escape);
    return writeOutput(line.toUtf8() + '\n');
}

int CommandLineClient::runShow(const QStringList& arguments) {
    const Command& command = *findCommand(QStringLiteral("show"));
    QCommandLineParser parser;
    if (const auto finished = parse(command.name, parser, arguments)) {
        return *finished;
    }
    QDBusMessage reply;
    return call(QStringLiteral("ShowPanel"), {}, reply).value_or(Done);
}

int CommandLineClient::runExclusion(const QString& name, const QStringList& arguments) {
    const Command& command = *findCommand(name);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("KEY"),
                                 QStringLiteral("The application's exclusion key (see above)."));
    if (const auto finished = parse(command.name, parser, arguments, true)) {
        return *finished;
    }
    const QStringList keys = parser.positionalArguments();
    if (keys.size() != 1 || keys.constFirst().isEmpty()) {
        return usageError(command.name, QStringLiteral("needs exactly one exclusion key"));
    }
    const QString method =
        name == QLatin1String("exclude") ? QStringLiteral("Exclude") : QStringLiteral("Include");
    QDBusMessage reply;
    return call(method, {keys.constFirst()}, reply).value_or(Done);
}

std::optional<int> CommandLineClient::parse(const QString& commandName, QCommandLineParser& parser,
                                            const QStringList& arguments, bool takesArguments) {
    parser.addOption(kHelpOption);
    if (!parser.parse(arguments)) {
        return usageError(commandName, parser.errorText());
    }
    if (parser.isSet(kHelpOption)) {
        return write(m_out, commandHelp(*findCommand(commandName), parser).toUtf8()) ? Done
                                                                                     : Failed;
    }
    if (!takesArguments && !parser.positionalArguments().isEmpty()) {
        return usageError(commandName, QStringLiteral("unexpected argument \"%1\"")
                                           .arg(parser.positionalArguments().constFirst()));
    }
    return std::nullopt;
}

std::optional<int> CommandLineClient::call(const QString& method, const QVariantList& arguments,
                                           QDBusMessage& reply) {
    if (!m_bus.isConnected()) {
        return reportNoBus();
    }
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(ScriptingBus::kService), QString::fromLatin1(ScriptingBus::kObjectPath),
        QString::fromLatin1(ScriptingBus::kInterface), method);
    message.setArguments(arguments);
    // A command talks to the instance that runs; it never starts one.
    message.setAutoStartService(false);
    reply = m_bus.call(message, QDBus::Block, kCallTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage) {
        return std::nullopt;
    }
    const QString errorName = reply.errorName();
    if (errorName == QDBusError::errorString(QDBusError::ServiceUnknown) ||
        errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        printError(QStringLiteral("Quorvane is not running"));
        return NotRunning;
    }
    printError(reply.errorMessage().isEmpty() ? errorName : reply.errorMessage());
    return Failed;
}

int CommandLineClient::reportNoBus() {
    // A session that has a bus address but whose bus refused us is a different trouble from a
    // session without one, and the bus's own reason says which socket and why.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty() || address.startsWith(QLatin1String("disabled:"))) {
        printError(QStringLiteral("cannot reach Quorvane: no session bus"));
    } else {
        printError(QStringLiteral("cannot connect to the session bus: %1")
                       .arg(m_bus.lastError().message()));
    }
    return NotRunning;
}

int CommandLineClient::usageError(const QString& command, const QString& text) {
    const QString program = command.isEmpty() ? kProgram : kProgram + u' ' + command;
    const QString message =
        QStringLiteral("%1: %2\nTry '%3 --help'.\n").arg(program, text, program);
    write(m_err, message.toUtf8());
    return Usage;
}

void CommandLineClient::printError(const QString& text) {
    write(m_err, (kProgram + QStringLiteral(": ") + text + u'\n').toUtf8());
}

int CommandLineClient::writeOutput(const QByteArray& bytes) {
    if (write(m_out, bytes)) {
        return Done;
    }
    printError(QStringLiteral("cannot write to standard output: %1").arg(m_out.errorString()));
    return Failed;
}

bool CommandLineClient::write(QIODevice& device, const QByteArray& bytes) {
    return device.write(bytes) == bytes.size();
}
