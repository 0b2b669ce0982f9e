#pragma once

#include <QString>

#include <optional>

// The XDG autostart entry that starts this program when the user logs in:
// $XDG_CONFIG_HOME/autostart/org.quorvane.Quorvane.desktop. The file is the whole state: its
// presence and keys are read back on every question, so two readers always agree.
class AutostartEntry {
public:
    // program: the absolute path the entry starts (default: this running executable).
    // filePath: where the entry lives (default: the user's autostart folder).
    explicit AutostartEntry(QString program = currentProgram(),
                            QString filePath = defaultFilePath());

    static QString currentProgram();
    static QString defaultFilePath();

    const QString& program() const { return m_program; }
    const QString& filePath() const { return m_filePath; }

    // In force: the file exists, is a desktop entry of ours (an application whose Exec starts
    // program()), and is neither Hidden=true nor X-GNOME-Autostart-enabled=false.
    bool isEnabled() const;

    // Writes the entry atomically (creating the folder). Nothing, or the reason it failed.
    std::optional<QString> install() const;
    // Deletes the entry; a missing entry is not a failure. Nothing, or the reason it failed.
    std::optional<QString> remove() const;

    // The Exec value that starts program with no arguments, quoted and escaped as the Desktop
    // Entry Specification asks: in double quotes, with ", `, $ and \ backslash-escaped and every
    // % doubled. (Key-file escaping of the backslashes is added when the file is written.)
    static QString execValue(const QString& program);

private:
    QString m_program;
    QString m_filePath;
};
