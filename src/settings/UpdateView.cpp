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

UpdateView::UpdateView(UpdaterModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* section = new QGroupBox(tr("Software Update"), this);
    auto* form = new QFormLayout(section);

    automaticChecksSwitch_ = new QCheckBox(tr("Automatically check for updates"), section);
    form->addRow(automaticChecksSwitch_);
    automaticDownloadsSwitch_ = new QCheckBox(tr("Automatically download updates"), section);
    form->addRow(automaticDownloadsSwitch_);

    intervalPicker_ = new QComboBox(section);
    for (const IntervalChoice& choice : kIntervals) {
        intervalPicker_->addItem(tr(choice.label), choice.seconds);
    }
    auto* intervalLabel = new QLabel(tr("Check interval"), section);
    intervalLabel->setBuddy(intervalPicker_);
    intervalPicker_->setAccessibleName(tr("Check interval"));
    form->addRow(intervalLabel, intervalPicker_);

    checkButton_ = new QPushButton(tr("Check for Updates…"), section);
    glassButtonStyle(checkButton_);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(checkButton_);
    buttonRow->addStretch();
    form->addRow(buttonRow);

    checksOffNote_ = new QLabel(tr("Update checks are off in this build."), section);
    checksOffNote_->setTextFormat(Qt::PlainText);
    checksOffNote_->setWordWrap(true);
    checksOffNote_->setForegroundRole(QPalette::PlaceholderText);
    const Updater* updater = model_.updater();
    checksOffNote_->setVisible(updater == nullptr || updater->configuration().feedUrl.isEmpty());
    form->addRow(checksOffNote_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(section);
    layout->addStretch();

    connect(automaticChecksSwitch_, &QCheckBox::toggled, this, &UpdateView::setAutomaticChecks);
    connect(automaticDownloadsSwitch_, &QCheckBox::toggled, this,
            &UpdateView::setAutomaticDownloads);
    connect(intervalPicker_, &QComboBox::activated, this, &UpdateView::setCheckInterval);
    connect(checkButton_, &QPushButton::clicked, &model_, &UpdaterModel::checkForUpdates);
    connect(&model_, &UpdaterModel::canCheckForUpdatesChanged, checkButton_, &QWidget::setEnabled);

    // The starting copy, until the tab appears and reads the updater's own values.
    automaticChecksSwitch_->setChecked(automaticChecks_);
    automaticDownloadsSwitch_->setChecked(automaticDownloads_);
    intervalPicker_->setCurrentIndex(intervalPicker_->findData(checkInterval_));
    checkButton_->setEnabled(model_.canCheckForUpdates());
    updateEnabledStates();
}

void UpdateView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!event->spontaneous()) {
        readFromUpdater();
    }
}

void UpdateView::readFromUpdater() {
    const Updater* updater = model_.updater();
    if (updater == nullptr) {
        return;
    }
    automaticChecks_ = updater->automaticallyChecksForUpdates();
    automaticDownloads_ = updater->automaticallyDownloadsUpdates();
    checkInterval_ = updater->updateCheckInterval();
    // Showing what the updater holds is not a change to write back.
    const QSignalBlocker blockChecks(automaticChecksSwitch_);
    const QSignalBlocker blockDownloads(automaticDownloadsSwitch_);
    automaticChecksSwitch_->setChecked(automaticChecks_);
    automaticDownloadsSwitch_->setChecked(automaticDownloads_);
    // An interval none of the choices names shows no choice.
    intervalPicker_->setCurrentIndex(intervalPicker_->findData(checkInterval_));
    updateEnabledStates();
}

void UpdateView::setAutomaticChecks(bool on) {
    automaticChecks_ = on;
    if (Updater* updater = model_.updater()) {
        updater->setAutomaticallyChecksForUpdates(on);
    }
    updateEnabledStates();
}

void UpdateView::setAutomaticDownloads(bool on) {
    automaticDownloads_ = on;
    if (Updater* updater = model_.updater()) {
        updater->setAutomaticallyDownloadsUpdates(on);
    }
}

void UpdateView::setCheckInterval(int index) {
    if (index < 0) {
        return;
    }
    checkInterval_ = intervalPicker_->itemData(index).toDouble();
    if (Updater* updater = model_.updater()) {
        updater->setUpdateCheckInterval(checkInterval_);
    }
}

void UpdateView::updateEnabledStates() {
    automaticDownloadsSwitch_->setEnabled(automaticChecks_);
    intervalPicker_->setEnabled(automaticChecks_);
}
