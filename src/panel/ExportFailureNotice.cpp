#include "panel/ExportFailureNotice.h"

#include "common/GlassStyles.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExportFailureNotice::ExportFailureNotice(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setAccessibleName(tr("Export failed"));
    m_message = new QLabel(this);
    // The file name and the system's reason are data, and worth copying into a search.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    m_retry = new QPushButton(tr("Try Again"), this);
    m_dismiss = new QPushButton(tr("Dismiss"), this);
    glassButtonStyle(m_retry);
    glassButtonStyle(m_dismiss);
    connect(m_retry, &QPushButton::clicked, this, &ExportFailureNotice::retryRequested);
    connect(m_dismiss, &QPushButton::clicked, this, [this] {
        hide();
        Q_EMIT dismissed();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_dismiss);
    buttons->addWidget(m_retry);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->addWidget(m_message);
    layout->addLayout(buttons);
    hide();
}

void ExportFailureNotice::showFailure(const QString& path, const QString& reason) {
    m_message->setText(tr("The history could not be exported to “%1”: %2")
                           .arg(QFileInfo(path).fileName(), reason));
    show();
}

QString ExportFailureNotice::message() const {
    return m_message->text();
}
