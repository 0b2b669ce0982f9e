#include "settings/UpdateView.h"

#include "common/GlassStyles.h"
#include "services/UpdaterModel.h"
#include "updater/Updater.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

UpdateView::UpdateView(UpdaterModel& model, QWidget* parent) : QWidget(parent), m_model(model) {
    auto* section = new QGroupBox(tr("Software Update"), this);
    auto* form = new QFormLayout(section);

    // The reason comes first, so it is read before the controls it disables.
    m_checksOffNote = new QLabel(tr("Update checks are off in this build."), section);
    m_checksOffNote->setTextFormat(Qt::PlainText);
    m_checksOffNote->setWordWrap(true);
    m_checksOffNote->setForegroundRole(QPalette::PlaceholderText);
    m_checksOffNote->setVisible(!hasFeed());
    form->addRow(m_checksOffNote);

    m_automaticChecksSwitch = new QCheckBox(tr("Automatically check for updates"), section);
    form->addRow(m_automaticChecksSwitch);
    m_automaticDownloadsSwitch = new QCheckBox(tr("Automatically download updates"), section);
    form->addRow(m_automaticDownloadsSwitch);

    m_intervalPicker = new QComboBox(section);
    for (const IntervalChoice& choice : kIntervals) {
        m_intervalPicker->addItem(tr(choice.label), choice.seconds);
    }
    m_intervalLabel = new QLabel(tr("Check interval"), section);
    m_intervalLabel->setBuddy(m_intervalPicker);
    m_intervalPicker->setAccessibleName(tr("Check interval"));
    form->addRow(m_intervalLabel, m_intervalPicker);

    m_checkButton = new QPushButton(tr("Check for Updates…"), section);
    glassButtonStyle(m_checkButton);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_checkButton);
    buttonRow->addStretch();
    form->addRow(buttonRow);

    m_checkStatus = new QLabel(section);
    m_checkStatus->setTextFormat(Qt::PlainText);
    m_checkStatus->setWordWrap(true);
    m_checkStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_checkStatus->hide();
    form->addRow(m_checkStatus);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(section);
    layout->addStretch();

    connect(m_automaticChecksSwitch, &QCheckBox::toggled, this, &UpdateView::setAutomaticChecks);
    connect(m_automaticDownloadsSwitch, &QCheckBox::toggled, this,
            &UpdateView::setAutomaticDownloads);
    connect(m_intervalPicker, &QComboBox::activated, this, &UpdateView::setCheckInterval);
    connect(m_checkButton, &QPushButton::clicked, this, &UpdateView::startCheck);
    connect(&m_model, &UpdaterModel::canCheckForUpdatesChanged, m_checkButton,
            &QWidget::setEnabled);
    connect(&m_model, &UpdaterModel::checkFailed, this, &UpdateView::showCheckOutcome);
    connect(&m_model, &UpdaterModel::canCheckForUpdatesChanged, this, [this](bool canCheck) {
        if (canCheck) {
            showCheckOutcome({});
        }
    });

    // The starting copy, until the tab appears and reads the updater's own values.
    m_automaticChecksSwitch->setChecked(m_automaticChecks);
    m_automaticDownloadsSwitch->setChecked(m_automaticDownloads);
    m_intervalPicker->setCurrentIndex(m_intervalPicker->findData(m_checkInterval));
    m_checkButton->setEnabled(m_model.canCheckForUpdates());
    updateEnabledStates();
}

void UpdateView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        readFromUpdater();
    }
}

void UpdateView::readFromUpdater() {
    const Updater* updater = m_model.updater();
    if (updater == nullptr) {
        return;
    }
    m_automaticChecks = updater->automaticallyChecksForUpdates();
    m_automaticDownloads = updater->automaticallyDownloadsUpdates();
    m_checkInterval = updater->updateCheckInterval();
    // Showing what the updater holds is not a change to write back.
    const QSignalBlocker blockChecks(m_automaticChecksSwitch);
    const QSignalBlocker blockDownloads(m_automaticDownloadsSwitch);
    m_automaticChecksSwitch->setChecked(m_automaticChecks);
    m_automaticDownloadsSwitch->setChecked(m_automaticDownloads);
    // An interval none of the choices names shows no choice.
    m_intervalPicker->setCurrentIndex(m_intervalPicker->findData(m_checkInterval));
    updateEnabledStates();
}

void UpdateView::setAutomaticChecks(bool on) {
    m_automaticChecks = on;
    if (Updater* updater = m_model.updater()) {
        updater->setAutomaticallyChecksForUpdates(on);
    }
    updateEnabledStates();
}

void UpdateView::setAutomaticDownloads(bool on) {
    m_automaticDownloads = on;
    if (Updater* updater = m_model.updater()) {
        updater->setAutomaticallyDownloadsUpdates(on);
    }
}

void UpdateView::setCheckInterval(int index) {
    if (index < 0) {
        return;
    }
    m_checkInterval = m_intervalPicker->itemData(index).toDouble();
    if (Updater* updater = m_model.updater()) {
        updater->setUpdateCheckInterval(m_checkInterval);
    }
}

bool UpdateView::hasFeed() const {
    const Updater* updater = m_model.updater();
    return updater != nullptr && !updater->configuration().feedUrl.isEmpty();
}

void UpdateView::startCheck() {
    m_checkPending = true;
    m_checkStatus->setText(tr("Checking for updates…"));
    m_checkStatus->setForegroundRole(QPalette::PlaceholderText);
    m_checkStatus->show();
    m_model.checkForUpdates();
}

void UpdateView::showCheckOutcome(const QString& failure) {
    // Only the end of the check started here; a silent check in the background says nothing.
    if (!m_checkPending) {
        return;
    }
    m_checkPending = false;
    if (failure.isEmpty()) {
        // The answer is in the updater's own dialog.
        m_checkStatus->hide();
        return;
    }
    m_checkStatus->setText(failure);
    m_checkStatus->setForegroundRole(QPalette::WindowText);
}

void UpdateView::updateEnabledStates() {
    // Without a feed nothing here has any effect, so nothing is offered.
    const bool feed = hasFeed();
    m_automaticChecksSwitch->setEnabled(feed);
    m_automaticDownloadsSwitch->setEnabled(feed && m_automaticChecks);
    m_intervalPicker->setEnabled(feed && m_automaticChecks);
    m_intervalLabel->setEnabled(m_intervalPicker->isEnabled());
}
