#pragma once

#include <QFrame>

class QLabel;
class QPushButton;

// The panel's word that an export was not saved: which file, and why, in a line the user can
// select and copy; a button that tries the same export again, and one that puts the notice away.
// Hidden until a failure is shown.
class ExportFailureNotice : public QFrame {
    Q_OBJECT

public:
    explicit ExportFailureNotice(QWidget* parent = nullptr);

    void showFailure(const QString& path, const QString& reason);

    QString message() const;
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* dismissButton() const { return m_dismiss; }

Q_SIGNALS:
    void retryRequested();
    void dismissed();

private:
    QLabel* m_message;
    QPushButton* m_retry;
    QPushButton* m_dismiss;
};
