#include "scripting/OutputEscaping.h"

#include <QChar>

namespace {
bool breaksTheLine(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            break;
    }
    // Embeddings, overrides and isolates (LRE..RLO, LRI..PDI) would reorder what follows them.
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString withControlsReplaced(const QString& text) {
    QString result;
    result.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (breaksTheLine(c)) {
            result.append(u' ');
        } else {
            result.append(QString::fromUcs4(&c, 1));
        }
    }
    return result;
}
}  // namespace

const QList<std::pair<OutputEscape, QString>>& EnumRawValues<OutputEscape>::cases() {
    static const QList<std::pair<OutputEscape, QString>> values{
        {OutputEscape::None, QStringLiteral("none")},
        {OutputEscape::Pango, QStringLiteral("pango")},
        {OutputEscape::Polybar, QStringLiteral("polybar")},
    };
    return values;
}

QString escapedOutputLine(const QString& text, OutputEscape escape) {
    QString line = withControlsReplaced(text);
    switch (escape) {
        case OutputEscape::None:
            break;
        case OutputEscape::Pango:
            // Qt's HTML escaping covers & < > "; Pango also reads the apostrophe in attributes.
            line = line.toHtmlEscaped().replace(u'\'', QStringLiteral("&#39;"));
            break;
        case OutputEscape::Polybar:
            // Polybar has no escape for a literal "%{"; a zero-width space between the two
            // characters keeps the text looking the same while no tag can start.
            line.replace(QStringLiteral("%{"), QStringLiteral("%\u200B{"));
            break;
    }
    return line;
}
