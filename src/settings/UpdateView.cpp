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

    m_automaticChecksSwitch = new QCheckBox(tr("Automatically check for updates"), section);
    form->addRow(m_automaticChecksSwitch);
    m_automaticDownloadsSwitch = new QCheckBox(tr("Automatically download updates"), section);
    form->addRow(m_automaticDownloadsSwitch);

    m_intervalPicker = new QComboBox(section);
    for (const IntervalChoice& choice : kIntervals) {
        m_intervalPicker->addItem(tr(choice.label), choice.seconds);
    }
    auto* intervalLabel = new QLabel(tr("Check interval"), section);
    intervalLabel->setBuddy(m_intervalPicker);
    m_intervalPicker->setAccessibleName(tr("Check interval"));
    form->addRow(intervalLabel, m_intervalPicker);

    m_checkButton = new QPushButton(tr("Check for Updates…"), section);
    glassButtonStyle(m_checkButton);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(m_checkButton);
    buttonRow->addStretch();
    form->addRow(buttonRow);

    m_checksOffNote = new QLabel(tr("Update checks are off in this build."), section);
    m_checksOffNote->setTextFormat(Qt::PlainText);
    m_checksOffNote->setWordWrap(true);
    m_checksOffNote->setForegroundRole(QPalette::PlaceholderText);
    const Updater* updater = m_model.updater();
    m_checksOffNote->setVisible(updater == nullptr || updater->configuration().feedUrl.isEmpty());
    form->addRow(m_checksOffNote);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(section);
    layout->addStretch();

    connect(m_automaticChecksSwitch, &QCheckBox::toggled, this, &UpdateView::setAutomaticChecks);
    connect(m_automaticDownloadsSwitch, &QCheckBox::toggled, this,
            &UpdateView::setAutomaticDownloads);
    connect(m_intervalPicker, &QComboBox::activated, this, &UpdateView::setCheckInterval);
    connect(m_checkButton, &QPushButton::clicked, &m_model, &UpdaterModel::checkForUpdates);
    connect(&m_model, &UpdaterModel::canCheckForUpdatesChanged, m_checkButton,
            &QWidget::setEnabled);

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

void UpdateView::updateEnabledStates() {
    m_automaticDownloadsSwitch->setEnabled(m_automaticChecks);
    m_intervalPicker->setEnabled(m_automaticChecks);
}
