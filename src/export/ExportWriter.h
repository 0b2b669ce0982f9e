#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The one way an export reaches the place the user named, for the panel and the command line.
//
// A regular file, or a name that does not exist yet, is replaced whole: the bytes go to a
// temporary file beside it that takes its name only once every byte is on disk, so a full disk
// or a size limit leaves the old file as it was. Anything else that exists and is not a
// folder (a pipe, a terminal, /dev/null, /dev/full, /dev/stdout) is written into as a stream and
// never renamed over. A folder is an error.
namespace ExportWriter {

// What to do when the destination is a pipe that nobody reads yet.
enum class PipeWithoutReader {
    Wait,  // like a shell's redirection: block until a reader opens it
    Fail,  // a caller that must not block (the panel runs on the UI thread)
};

// Nothing when every byte was written, else the system's reason ("No space left on device").
std::optional<QString> write(const QString& path, const QByteArray& bytes,
                             PipeWithoutReader pipeWithoutReader = PipeWithoutReader::Wait);

}  // namespace ExportWriter
