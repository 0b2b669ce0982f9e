#include "updater/ReleaseNotesText.h"

#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <memory>

namespace {
// Whether some thread of this process holds `fifo` open for reading, or waits in open(2) for a
// writer: only then does a non-blocking open for writing succeed. Opening and closing the
// write end also lets such a reader go on (it reads end of file), so a failing run ends.
bool readerOpened(const QByteArray& fifo) {
    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}
}  // namespace

class ReleaseNotesTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAsText_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("text");
        QTest::newRow("headings, paragraphs, lists, entities")
            << u"<h2>Quorvane 0.3</h2>\n"
               "<p>This release is <em>faster</em>&nbsp;&amp; smaller.\n   It starts sooner.</p>\n"
               "<ul>\n  <li>Fixed: 1 &lt; 2 compared wrongly</li>\n"
               "  <li>Names like &quot;Caf&#233;&quot; and &#x1F600; &mdash; &ldquo;shown&rdquo;"
               "</li>\n</ul>\n<p>Thanks,<br>the team</p>"_qs
            << u"Quorvane 0.3\nThis release is faster & smaller. It starts sooner.\n"
               "Fixed: 1 < 2 compared wrongly\n"
               "Names like \"Caf\u00E9\" and \U0001F600 \u2014 \u201Cshown\u201D\nThanks,\n"
               "the team"_qs;
        QTest::newRow("links and images leave their text only")
            << u"<h2>What's new</h2><ul><li>Faster &amp; <b>smaller</b></li>"
               "<li>A <a href=\"https://example.org\">link</a> shown as text</li></ul>"
               "<img src=\"https://example.org/tracker.png\">"_qs
            << u"What's new\nFaster & smaller\nA link shown as text"_qs;
        QTest::newRow("plain text keeps its lines")
            << u"  Fixed: 1 < 2 compared wrongly\n\nAlso a <-> b.\n"_qs
            << u"Fixed: 1 < 2 compared wrongly\n\nAlso a <-> b."_qs;
        QTest::newRow("scripts, styles, titles and comments are not text")
            << u"<html><head><title>Page</title><style>p { color: red }</style></head><body>"
               "<script>if (a < b) document.write(\"</p>\")</script><!-- <p>hidden</p> -->"
               "<p>Shown</p></body></html>"_qs
            << u"Shown"_qs;
        QTest::newRow("preformatted text keeps its spacing")
            << u"<p>Run:</p><pre>quorvane  --front\n  --list</pre>"_qs
            << u"Run:\nquorvane  --front\n  --list"_qs;
        QTest::newRow("table rows and cells") << u"<table><tr><th>Key</th><th>Action</th></tr>"
                                                 "<tr><td>Ctrl+Q</td><td>Quit</td></tr></table>"_qs
                                              << u"Key\tAction\nCtrl+Q\tQuit"_qs;
        QTest::newRow("entities that cannot be shown")
            << u"<p>&#0; &#xD800; &#x110000; &#99999999999; &#x; &bogus; AT&T &amp</p>"_qs
            << u"\uFFFD \uFFFD \uFFFD \uFFFD \uFFFD &bogus; AT&T &amp"_qs;
        QTest::newRow("'>' inside a quoted attribute")
            << u"<a title=\"a > b\" href='x>y'>Link</a> after"_qs << u"Link after"_qs;
        QTest::newRow("control characters dropped")
            << u"<p>bell\u0007 escape\u001B[31m red\u0085</p>"_qs << u"bell escape[31m red"_qs;
        QTest::newRow("markup that never closes ends the text")
            << u"<p>Kept</p><b title=\"never closed>lost"_qs << u"Kept"_qs;
        QTest::newRow("style that never closes") << u"<p>Kept</p><style>lost"_qs << u"Kept"_qs;
    }

    void readsAsText() {
        QFETCH(QString, notes);
        QFETCH(QString, text);
        QCOMPARE(ReleaseNotesText::plainText(notes), text);
    }

    // Qt's own HTML import opened every one of these and read /dev/zero until memory ran out.
    // The FIFO stands for any local file: opening it is seen from here, and would block.
    void loadsNothingTheMarkupNames_data() {
        QTest::addColumn<QString>("notes");
        QTest::newRow("style sheet link")
            << u"<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"><p>Notes</p>"_qs;
        QTest::newRow("style sheet import") << u"<style>@import url(%1);</style><p>Notes</p>"_qs;
        QTest::newRow("image") << u"<img src=\"%1\"><p>Notes</p>"_qs;
        QTest::newRow("background in a style")
            << u"<p style=\"background-image: url(%1)\">Notes</p>"_qs;
        QTest::newRow("table background")
            << u"<table background=\"%1\"><tr><td>Notes</td></tr></table>"_qs;
        QTest::newRow("body background") << u"<body background=\"file://%1\">Notes</body>"_qs;
    }

    void loadsNothingTheMarkupNames() {
        QFETCH(QString, notes);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray fifo = QFile::encodeName(folder.filePath(u"notes.fifo"_qs));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);

        for (const QString& path : {QString::fromUtf8(fifo), u"/dev/zero"_qs}) {
            std::atomic_bool done = false;
            QString text;
            std::unique_ptr<QThread> worker(QThread::create([&] {
                text = ReleaseNotesText::plainText(notes.arg(path));
                done = true;
            }));
            worker->start();
            bool opened = false;
            while (!done) {
                opened = readerOpened(fifo) || opened;
                QThread::yieldCurrentThread();
            }
            QVERIFY(worker->wait());
            QVERIFY2(!opened, qPrintable(notes.arg(path)));
            QCOMPARE(text, u"Notes"_qs);
        }
    }

    void boundedWhateverTheInput() {
        // Nesting that took Qt's HTML import tens of seconds reads as its text.
        const QString nested = u"<table><tr><td colspan=99999><ul><li><b>"_qs.repeated(1000);
        QCOMPARE(ReleaseNotesText::plainText(nested + u"deep"_qs), u"deep"_qs);

        // 3 characters of markup and 13,106 words fill the first 64 Ki characters, and three
        // letters of the next word.
        const QString word = u"word "_qs;
        QCOMPARE(ReleaseNotesText::plainText(u"<p>"_qs + word.repeated(200'000)),
                 word.repeated(13'106) + u"wor\u2026"_qs);

        // Cut between the halves of a surrogate pair: the lone half is dropped, not shown.
        const QString emoji = u"\U0001F600"_qs;
        QCOMPARE(ReleaseNotesText::plainText(u"a"_qs + emoji.repeated(40'000)),
                 u"a"_qs + emoji.repeated(32'767) + u"\u2026"_qs);
    }
};

QTEST_GUILESS_MAIN(ReleaseNotesTextTest)
#include "tst_releasenotestext.moc"
