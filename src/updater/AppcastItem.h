#pragma once

#include <QString>
#include <QUrl>

// One release offered by the update feed.
struct AppcastItem {
    QString version;             // the build version, compared against ours
    QString shortVersionString;  // the version people see; may be empty
    QString title;
    QString releaseNotes;         // the item's description, as the feed gives it (often HTML)
    QUrl releaseNotesLink;        // may be empty
    QUrl enclosureUrl;            // the archive, resolved against the feed's address
    qint64 enclosureLength = -1;  // declared size in bytes; -1 when missing or invalid
    QString edSignature;          // base64 Ed25519 signature of the archive

    // What the dialogs and notifications call this release.
    QString displayVersion() const {
        return shortVersionString.isEmpty() ? version : shortVersionString;
    }
};
