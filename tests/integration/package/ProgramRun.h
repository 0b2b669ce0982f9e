#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program the packaging tests run to the end (an installer, a validator, the installed
// executable), with what it printed.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    bool succeeded() const { return exitCode == 0; }
    // For a failure message: the command's output, both channels.
    QByteArray report() const { return "exit " + QByteArray::number(exitCode) + "\n" + out + err; }

    static ProgramRun of(
        const QString& program, const QStringList& arguments,
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
        int timeoutMs = 120000) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ProgramRun run;
        if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit) {
            process.kill();
            process.waitForFinished();
            run.err =
                program.toUtf8() + ": did not finish (" + process.errorString().toUtf8() + ")\n";
            return run;
        }
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput();
        run.err = process.readAllStandardError();
        return run;
    }
};
