#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// Appcast documents for tests, written the way publishers write them.
namespace AppcastFixture {
struct Release {
    QString version;
    QUrl archive;
    qint64 length = 0;
    QString signature;
    QString notes = QStringLiteral("<p>Faster &amp; <b>smaller</b>.</p>");
};

inline QByteArray item(const Release& release) {
    return QStringLiteral(
               "    <item>\n"
               "      <title>Version %1</title>\n"
               "      <sparkle:version>%1</sparkle:version>\n"
               "      <description><![CDATA[%2]]></description>\n"
               "      <enclosure url=\"%3\" length=\"%4\" type=\"application/gzip\"\n"
               "                 sparkle:edSignature=\"%5\"/>\n"
               "    </item>\n")
        .arg(release.version, release.notes, release.archive.toString(QUrl::FullyEncoded),
             QString::number(release.length), release.signature)
        .toUtf8();
}

inline QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "  <channel>\n"
           "    <title>Quorvane</title>\n" +
           items +
           "  </channel>\n"
           "</rss>\n";
}
}  // namespace AppcastFixture
