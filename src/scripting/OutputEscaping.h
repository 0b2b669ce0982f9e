#pragma once

#include "common/RawValues.h"

#include <QList>
#include <QString>

#include <utility>

// How a line of text from another process is made safe for the program that reads our output.
// Every mode keeps the line a single line of visible text; the markup modes also stop the name
// from being read as markup by the status bar that shows it.
enum class OutputEscape {
    None,     // plain text
    Pango,    // Pango markup (waybar, i3blocks with markup=pango): entities for & < > " '
    Polybar,  // polybar's format tags: a "%{" never reaches polybar whole
};

template <>
struct EnumRawValues<OutputEscape> {
    static const QList<std::pair<OutputEscape, QString>>& cases();
};

// One line of output for `text`: control characters, line and paragraph separators and bidi
// embedding or override marks become spaces in every mode (a name can neither break the line nor
// reorder the text around it), then the mode's escaping is applied. Has no line end.
QString escapedOutputLine(const QString& text, OutputEscape escape);
