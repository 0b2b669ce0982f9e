#pragma once

#include <QString>

namespace ReleaseNotesText {
// The characters of an untrusted release note (HTML or plain text) that the update dialog
// shows: tags, comments, scripts and styles dropped, entities decoded, a line per block.
// Nothing the markup names is ever loaded (Qt's HTML import opens style sheets and
// backgrounds, even /dev/zero), and the work is one pass over at most the first 64 Ki
// characters, whatever the nesting: longer notes are cut and end in "…".
QString plainText(const QString& notes);
}  // namespace ReleaseNotesText
