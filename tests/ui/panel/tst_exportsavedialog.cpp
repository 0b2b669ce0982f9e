#include "panel/ExportSaveDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
void touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

// What a user does: replaces the name field's text with their own.
void typeName(QFileDialog& dialog, const QString& name) {
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(field);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, name);
    QCOMPARE(field->text(), name);
}

// Answers the replace question, if one comes while it runs, and keeps its text.
class QuestionAnswerer : public QObject {
public:
    explicit QuestionAnswerer(QMessageBox::StandardButton answer) : m_answer(answer) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box && box->isVisible()) {
                questions.append(box->text());
                box->button(m_answer)->click();
            }
        });
        m_timer.start(10);
    }
    QStringList questions;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_timer;
};
}  // namespace

class ExportSaveDialogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void finalName_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("questions");
        const QString replaceJson =
            QStringLiteral("history.txt.json already exists.\nDo you want to replace it?");
        QTest::newRow("another extension gets the format's")
            << ExportFormat::Json << "history.txt" << QStringList() << QMessageBox::Yes
            << "history.txt.json" << QStringList();
        QTest::newRow("typed name exists, final one does not: no question")
            << ExportFormat::Json << "history.txt" << QStringList{"history.txt"} << QMessageBox::Yes
            << "history.txt.json" << QStringList();
        QTest::newRow("final name exists: asked about it, replaced")
            << ExportFormat::Json << "history.txt" << QStringList{"history.txt.json"}
            << QMessageBox::Yes << "history.txt.json" << QStringList{replaceJson};
        QTest::newRow("final name exists: declined, nothing chosen")
            << ExportFormat::Json << "history.txt" << QStringList{"history.txt.json"}
            << QMessageBox::No << "" << QStringList{replaceJson};
        QTest::newRow("extension deleted") << ExportFormat::Csv << "history" << QStringList()
                                           << QMessageBox::Yes << "history.csv" << QStringList();
        QTest::newRow("right extension, existing: asked once")
            << ExportFormat::Xml << "history.xml" << QStringList{"history.xml"} << QMessageBox::Yes
            << "history.xml"
            << QStringList{"history.xml already exists.\nDo you want to replace it?"};
    }
    void finalName() {
        QFETCH(ExportFormat, format);
        QFETCH(QString, typed);
        QFETCH(QStringList, existing);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, chosen);
        QFETCH(QStringList, questions);
        QTemporaryDir folder;
        for (const QString& name : existing) {
            touch(folder.filePath(name));
        }
        ExportSaveDialog dialog(format);
        dialog.setDirectory(folder.path());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSignalSpy chosenPaths(&dialog, &ExportSaveDialog::pathChosen);
        typeName(dialog, typed);

        QuestionAnswerer answerer(answer);
        dialog.accept();

        QCOMPARE(answerer.questions, questions);
        if (chosen.isEmpty()) {
            QCOMPARE(chosenPaths.size(), 0);
            QVERIFY(dialog.isVisible());
            // The dialog stays open showing the name it would save under.
            QCOMPARE(dialog.selectedFiles(),
                     QStringList{folder.filePath(QStringLiteral("history.txt.json"))});
        } else {
            QCOMPARE(chosenPaths.size(), 1);
            QCOMPARE(chosenPaths.first().first().toString(), folder.filePath(chosen));
            QVERIFY(!dialog.isVisible());
        }
    }
};

QTEST_MAIN(ExportSaveDialogTest)
#include "tst_exportsavedialog.moc"
