#include "updater/ReleaseNotesText.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr qsizetype kMaximumNotesLength = 64 * 1024;
// Longer than any element or entity name the converter knows, so a longer one is unknown.
constexpr qsizetype kLongestKnownName = 10;

bool isHtmlSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isNameCharacter(QChar c) {
    return isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'-';
}

bool nameIsOneOf(QStringView name, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [name](const char* known) {
        return name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0;
    });
}

// Elements whose content is not text to read.
bool isHidden(QStringView name) {
    return nameIsOneOf(name, {"script", "style", "title", "template"});
}

bool isBlock(QStringView name) {
    return nameIsOneOf(
        name, {"p",       "div",    "h1",     "h2",      "h3",         "h4",      "h5",
               "h6",      "ul",     "ol",     "li",      "dl",         "dt",      "dd",
               "pre",     "table",  "tr",     "caption", "blockquote", "hr",      "section",
               "article", "header", "footer", "nav",     "aside",      "figure",  "figcaption",
               "address", "center", "body",   "html",    "main",       "details", "summary"});
}

bool isCell(QStringView name) {
    return nameIsOneOf(name, {"td", "th"});
}

// The entities release notes use; an unknown one stays as written.
QChar namedEntity(QStringView name) {
    static constexpr std::array<std::pair<const char*, char16_t>, 24> kEntities{{
        {"amp", u'&'},         {"lt", u'<'},         {"gt", u'>'},         {"quot", u'"'},
        {"apos", u'\''},       {"nbsp", u'\u00A0'},  {"ndash", u'\u2013'}, {"mdash", u'\u2014'},
        {"hellip", u'\u2026'}, {"lsquo", u'\u2018'}, {"rsquo", u'\u2019'}, {"ldquo", u'\u201C'},
        {"rdquo", u'\u201D'},  {"laquo", u'\u00AB'}, {"raquo", u'\u00BB'}, {"bull", u'\u2022'},
        {"middot", u'\u00B7'}, {"copy", u'\u00A9'},  {"reg", u'\u00AE'},   {"trade", u'\u2122'},
        {"times", u'\u00D7'},  {"deg", u'\u00B0'},   {"euro", u'\u20AC'},  {"rarr", u'\u2192'},
    }};
    for (const auto& [known, character] : kEntities) {
        if (name == QLatin1String(known)) {
            return QChar(character);
        }
    }
    return QChar();
}

// Collects the text as a reader sees it: runs of white space as one space, a single line break
// between blocks, none at the ends, no control characters.
class TextBuilder {
public:
    void character(QChar c) {
        if (isHtmlSpace(c)) {
            m_pendingSpace = true;
            return;
        }
        visible(c);
    }

    void preformatted(QChar c) {
        if (c == u'\n') {
            lineBreak();
        } else if (c != u'\r') {
            visible(c);
        }
    }

    void blockBoundary() { m_pendingBreak = true; }

    void lineBreak() {
        flushBreak();
        m_text += u'\n';
        m_pendingSpace = false;
    }

    void cellBoundary() {
        if (!m_text.isEmpty() && !m_text.endsWith(u'\n') && !m_pendingBreak) {
            m_pendingCell = true;
        }
    }

    QString text() const { return m_text.trimmed(); }

private:
    void visible(QChar c) {
        const ushort code = c.unicode();
        if ((code < 0x20 && c != u'\t') || (code >= 0x7F && code <= 0x9F) ||
            c == QChar::ObjectReplacementCharacter) {
            return;
        }
        if (c == QChar::Nbsp) {
            c = u' ';  // kept, not collapsed
        }
        flushBreak();
        if (m_pendingCell) {
            m_text += u'\t';
        } else if (m_pendingSpace && !m_text.isEmpty() && !m_text.endsWith(u'\n')) {
            m_text += u' ';
        }
        m_pendingCell = false;
        m_pendingSpace = false;
        m_text += c;
    }

    void flushBreak() {
        if (m_pendingBreak && !m_text.isEmpty() && !m_text.endsWith(u'\n')) {
            m_text += u'\n';
            m_pendingSpace = false;
            m_pendingCell = false;
        }
        m_pendingBreak = false;
    }

    QString m_text;
    bool m_pendingSpace = false;
    bool m_pendingBreak = false;
    bool m_pendingCell = false;
};

// One pass over the markup. Every search starts where the previous one ended, so the time is
// linear in the input; markup that never closes ends the text there.
class HtmlReader {
public:
    explicit HtmlReader(QStringView html) : m_html(html) {}

    QString text() {
        while (m_at < m_html.size()) {
            const QChar c = m_html[m_at];
            if (c == u'<' && startsMarkup()) {
                readMarkup();
            } else if (c == u'&') {
                readEntity();
            } else {
                put(c);
                ++m_at;
            }
        }
        return m_text.text();
    }

private:
    bool startsMarkup() const {
        if (m_at + 1 >= m_html.size()) {
            return false;
        }
        const QChar next = m_html[m_at + 1];
        if (next == u'/') {
            return m_at + 2 < m_html.size() && isAsciiLetter(m_html[m_at + 2]);
        }
        return isAsciiLetter(next) || next == u'!' || next == u'?';
    }

    void readMarkup() {
        const QChar next = m_html[m_at + 1];
        if (next == u'!' && m_html.mid(m_at + 2).startsWith(u"--")) {
            skipPast(u"-->", m_at + 4);
        } else if (next == u'!' || next == u'?') {
            skipPast(u">", m_at + 2);
        } else {
            readTag();
        }
    }

    void readTag() {
        const bool closing = m_html[m_at + 1] == u'/';
        qsizetype end = m_at + (closing ? 2 : 1);
        const qsizetype nameStart = end;
        while (end < m_html.size() && isNameCharacter(m_html[end])) {
            ++end;
        }
        const QStringView name = m_html.mid(nameStart, end - nameStart);
        const qsizetype tagEnd = endOfTag(end);
        if (tagEnd < 0) {
            m_at = m_html.size();
            return;
        }
        const bool selfClosing = m_html[tagEnd - 1] == u'/';
        m_at = tagEnd + 1;
        if (name.size() > kLongestKnownName) {
            return;
        }
        if (!closing && !selfClosing && isHidden(name)) {
            skipHiddenContent(name);
        } else if (name.compare(QLatin1String("br"), Qt::CaseInsensitive) == 0) {
            m_text.lineBreak();
        } else if (isBlock(name)) {
            m_text.blockBoundary();
            if (name.compare(QLatin1String("pre"), Qt::CaseInsensitive) == 0) {
                m_preformatted = closing ? std::max(0, m_preformatted - 1) : m_preformatted + 1;
            }
        } else if (isCell(name) && !closing) {
            m_text.cellBoundary();
        }
    }

    // The '>' that ends a tag whose name ends at `from`; a '>' inside a quoted attribute value
    // does not count. -1 when the tag never ends.
    qsizetype endOfTag(qsizetype from) const {
        QChar quote;
        bool afterEquals = false;
        for (qsizetype i = from; i < m_html.size(); ++i) {
            const QChar c = m_html[i];
            if (!quote.isNull()) {
                if (c == quote) {
                    quote = QChar();
                }
            } else if (c == u'>') {
                return i;
            } else if (afterEquals && (c == u'"' || c == u'\'')) {
                quote = c;
                afterEquals = false;
            } else if (c == u'=') {
                afterEquals = true;
            } else if (!isHtmlSpace(c)) {
                afterEquals = false;
            }
        }
        return -1;
    }

    // Up to and past "</name ...>", found case-insensitively.
    void skipHiddenContent(QStringView name) {
        const QString closing = u"</" + name.toString();
        while (m_at < m_html.size()) {
            const qsizetype found = m_html.indexOf(closing, m_at, Qt::CaseInsensitive);
            if (found < 0) {
                break;
            }
            const qsizetype after = found + closing.size();
            if (after < m_html.size() && isNameCharacter(m_html[after])) {
                m_at = after;  // "</styles" is not "</style"
                continue;
            }
            const qsizetype tagEnd = m_html.indexOf(u'>', after);
            m_at = tagEnd < 0 ? m_html.size() : tagEnd + 1;
            return;
        }
        m_at = m_html.size();
    }

    void skipPast(QStringView marker, qsizetype from) {
        const qsizetype found = from <= m_html.size() ? m_html.indexOf(marker, from) : -1;
        m_at = found < 0 ? m_html.size() : found + marker.size();
    }

    // "&name;", "&#123;" or "&#x7B;"; anything else is a literal '&'. Code points that cannot
    // be shown become U+FFFD.
    void readEntity() {
        constexpr qsizetype kLongestEntity = 32;
        qsizetype end = m_at + 1;
        const qsizetype limit = std::min(m_html.size(), m_at + 1 + kLongestEntity);
        while (end < limit && m_html[end] != u';' &&
               (isNameCharacter(m_html[end]) || m_html[end] == u'#')) {
            ++end;
        }
        if (end >= limit || m_html[end] != u';' || end == m_at + 1) {
            put(u'&');
            ++m_at;
            return;
        }
        const QStringView body = m_html.mid(m_at + 1, end - m_at - 1);
        if (body.startsWith(u'#')) {
            putCodePoint(numericEntity(body.mid(1)));
        } else if (const QChar named = namedEntity(body); !named.isNull()) {
            put(named);
        } else {
            put(u'&');
            ++m_at;
            return;
        }
        m_at = end + 1;
    }

    static char32_t numericEntity(QStringView digits) {
        constexpr char32_t kInvalid = 0xFFFD;
        int base = 10;
        if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
            base = 16;
            digits = digits.mid(1);
        }
        if (digits.isEmpty()) {
            return kInvalid;
        }
        char32_t value = 0;
        for (const QChar c : digits) {
            const char16_t code = c.unicode() | 0x20;  // ASCII lower case; digits keep theirs
            const int digit = c >= u'0' && c <= u'9'                       ? c.unicode() - u'0'
                              : base == 16 && code >= u'a' && code <= u'f' ? code - u'a' + 10
                                                                           : -1;
            if (digit < 0 || digit >= base) {
                return kInvalid;
            }
            value = value * char32_t(base) + char32_t(digit);
            if (value > 0x10FFFF) {
                return kInvalid;
            }
        }
        if (value == 0 || (value >= 0xD800 && value <= 0xDFFF)) {
            return kInvalid;
        }
        return value;
    }

    void putCodePoint(char32_t codePoint) {
        if (QChar::requiresSurrogates(codePoint)) {
            put(QChar(QChar::highSurrogate(codePoint)));
            put(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            put(QChar(char16_t(codePoint)));
        }
    }

    void put(QChar c) {
        if (m_preformatted > 0) {
            m_text.preformatted(c);
        } else {
            m_text.character(c);
        }
    }

    QStringView m_html;
    qsizetype m_at = 0;
    int m_preformatted = 0;
    TextBuilder m_text;
};

// Like a tag: "<name" or "</name" followed by '>', '/' or white space, or a comment. A note
// without one ("1 < 2", "a <-> b") is plain text, its line breaks kept as written.
bool looksLikeHtml(QStringView notes) {
    for (qsizetype at = notes.indexOf(u'<'); at >= 0; at = notes.indexOf(u'<', at + 1)) {
        const QStringView rest = notes.mid(at + 1);
        if (rest.startsWith(u"!--")) {
            return true;
        }
        const QStringView name = rest.startsWith(u'/') ? rest.mid(1) : rest;
        qsizetype end = 0;
        while (end < name.size() && isNameCharacter(name[end])) {
            ++end;
        }
        if (end > 0 && isAsciiLetter(name[0]) && end < name.size() &&
            (name[end] == u'>' || name[end] == u'/' || isHtmlSpace(name[end]))) {
            return true;
        }
    }
    return false;
}
}  // namespace

QString ReleaseNotesText::plainText(const QString& notes) {
    QStringView kept(notes);
    const bool cut = kept.size() > kMaximumNotesLength;
    if (cut) {
        kept = kept.first(kMaximumNotesLength);
        if (kept.back().isHighSurrogate()) {
            kept.chop(1);
        }
    }
    QString text;
    if (looksLikeHtml(kept)) {
        text = HtmlReader(kept).text();
    } else {
        TextBuilder builder;
        for (const QChar c : kept) {
            builder.preformatted(c);
        }
        text = builder.text();
    }
    if (cut) {
        text += u'\u2026';
    }
    return text;
}
