#include "platform/linux/SystemdUnitName.h"

#include <QByteArray>

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

QString withoutDesktopSuffix(QString id) {
    if (id.endsWith(u".desktop")) {
        id.chop(8);
    }
    return id;
}

std::optional<SystemdUnitName> parseSnap(const QString& unit, const QString& stem) {
    // snap.NAME.APP[-RANDOM] (scope) or snap.NAME.APP (service); snap and app names hold no dot.
    const QStringList parts = stem.split(u'.');
    if (parts.size() < 3 || parts.at(1).isEmpty()) {
        return std::nullopt;
    }
    SystemdUnitName name{SystemdUnitName::Kind::Snap, unit, {}};
    const QString& snap = parts.at(1);
    QString app = parts.at(2);
    if (unit.endsWith(u".scope")) {
        const qsizetype dash = app.indexOf(u'-');
        if (dash >= 0) {
            app.truncate(dash);
        }
    }
    if (!app.isEmpty()) {
        name.desktopIds.append(snap + u'_' + app);
    }
    name.desktopIds.append(snap);
    return name;
}
}  // namespace

QString SystemdUnitName::unescaped(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) == '\\' && i + 3 < bytes.size() && bytes.at(i + 1) == 'x') {
            const int high = hexValue(bytes.at(i + 2));
            const int low = hexValue(bytes.at(i + 3));
            if (high >= 0 && low >= 0 && (high != 0 || low != 0)) {
                out.append(char(high * 16 + low));
                i += 3;
                continue;
            }
        }
        out.append(bytes.at(i));
    }
    return QString::fromUtf8(out);
}

std::optional<SystemdUnitName> SystemdUnitName::parse(const QString& unit) {
    QString stem;
    const bool isScope = unit.endsWith(u".scope");
    if (isScope) {
        stem = unit.chopped(6);
    } else if (unit.endsWith(u".service")) {
        stem = unit.chopped(8);
    } else {
        return std::nullopt;
    }
    if (stem.startsWith(u"snap.")) {
        return parseSnap(unit, stem);
    }
    if (!stem.startsWith(u"app-")) {
        return std::nullopt;
    }
    if (!isScope) {
        const qsizetype at = stem.indexOf(u'@');
        if (at >= 0) {
            stem.truncate(at);
        }
    }
    // Dashes inside the ID are escaped, so the unescaped ones separate the parts.
    QStringList parts = stem.split(u'-');
    parts.removeFirst();  // "app"
    if (isScope) {
        if (parts.size() < 2) {
            return std::nullopt;  // the random part is required
        }
        parts.removeLast();
    } else if (parts.size() > 1 && parts.constLast() == u"autostart") {
        parts.removeLast();
    }
    if (parts.isEmpty() || parts.contains(QString())) {
        return std::nullopt;
    }
    SystemdUnitName name{Kind::Application, unit, {}};
    if (parts.size() >= 2 && parts.constFirst() == u"flatpak") {
        name.kind = Kind::Flatpak;
    }
    if (parts.size() == 1) {
        name.desktopIds.append(withoutDesktopSuffix(unescaped(parts.constFirst())));
    } else {
        // LAUNCHER-ID; a launcher that left dashes in the ID unescaped makes this ambiguous, so
        // the whole rest is the second guess.
        name.desktopIds.append(withoutDesktopSuffix(unescaped(parts.mid(1).join(u'-'))));
        if (name.kind == Kind::Application) {
            name.desktopIds.append(withoutDesktopSuffix(unescaped(parts.join(u'-'))));
        }
    }
    return name;
}

std::optional<SystemdUnitName> SystemdUnitName::fromCgroupPath(const QString& cgroupPath) {
    const QStringList components = cgroupPath.split(u'/', Qt::SkipEmptyParts);
    // A process may sit in a sub-group of its unit: the innermost scope or service names it.
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        if (it->endsWith(u".scope") || it->endsWith(u".service")) {
            return parse(*it);
        }
    }
    return std::nullopt;
}
