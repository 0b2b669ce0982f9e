#pragma once

#include "updater/AppcastItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// Reads an appcast: an RSS 2.0 channel whose items carry the release's version, short version,
// release notes and an enclosure (address, length, Ed25519 signature), in the attributes and
// elements of the "sparkle" namespace that appcast publishers use. Items without a version or
// an enclosure address are left out; relative addresses are resolved against the feed's own.
class AppcastParser {
public:
    static constexpr const char* kNamespace = "http://www.andymatuschak.org/xml-namespaces/sparkle";

    struct Result {
        QList<AppcastItem> items;
        QString error;  // empty when the document was read to its end
    };

    static Result parse(const QByteArray& document, const QUrl& feedUrl);
};
