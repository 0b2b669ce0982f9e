#include "shell/BasicSettingsView.h"

#include "common/BundleInfo.h"
#include "common/Symbols.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
QToolButton* makeSymbolButton(const QString& symbol, const QString& accessibleName,
                              QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(Symbols::icon(symbol));
    button->setAutoRaise(true);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    return button;
}
}  // namespace

BasicSettingsView::BasicSettingsView(Preferences& preferences, QWidget* parent)
    : QWidget(parent), preferences_(preferences) {
    showTitle_ = new QCheckBox(tr("Show app name"), this);
    showTitleHint_ =
        new QLabel(tr("Right-click the tray icon to see the name of the app in front."), this);
    showTitleHint_->setTextFormat(Qt::PlainText);
    showTitleHint_->setWordWrap(true);
    showTitleHint_->setForegroundRole(QPalette::PlaceholderText);

    narrower_ = makeSymbolButton(QStringLiteral("rectangle.portrait.arrowtriangle.2.inward"),
                                 tr("Narrower"), this);
    titleWidth_ = new QSlider(Qt::Horizontal, this);
    titleWidth_->setRange(kMinimumTitleWidth, kMaximumTitleWidth);
    titleWidth_->setSingleStep(1);
    titleWidth_->setPageStep(1);
    titleWidth_->setFixedWidth(120);
    titleWidth_->setAccessibleName(tr("Text width"));
    wider_ = makeSymbolButton(QStringLiteral("rectangle.portrait.arrowtriangle.2.outward"),
                              tr("Wider"), this);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(narrower_);
    widthRow->addWidget(titleWidth_);
    widthRow->addWidget(wider_);
    widthRow->addStretch();

    auto* tray = new QGroupBox(tr("Tray"), this);
    auto* trayLayout = new QFormLayout(tray);
    auto* showTitleColumn = new QVBoxLayout;
    showTitleColumn->setSpacing(2);
    showTitleColumn->addWidget(showTitle_);
    showTitleColumn->addWidget(showTitleHint_);
    trayLayout->addRow(showTitleColumn);
    auto* widthLabel = new QLabel(tr("Text width"), tray);
    widthLabel->setBuddy(titleWidth_);
    trayLayout->addRow(widthLabel, widthRow);

    warnBeforeQuit_ = new QCheckBox(tr("Warn before quit"), this);
    auto* startupAndQuit = new QGroupBox(tr("Startup and Quit"), this);
    auto* startupLayout = new QVBoxLayout(startupAndQuit);
    startupLayout->addWidget(warnBeforeQuit_);

    auto* version = new QLabel(BundleInfo::versionLine(), this);
    version->setTextFormat(Qt::PlainText);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* about = new QFormLayout;
    about->addRow(tr("Version"), version);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tray);
    layout->addWidget(startupAndQuit);
    layout->addLayout(about);
    layout->addStretch();
    setMinimumWidth(400);

    connect(showTitle_, &QCheckBox::toggled, this, [this](bool checked) {
        preferences_.setValue(PreferenceKeys::showMenubarTitle, checked);
    });
    connect(titleWidth_, &QSlider::valueChanged, this,
            [this](int value) { preferences_.setValue(PreferenceKeys::menubarTitleWidth, value); });
    connect(narrower_, &QToolButton::clicked, this, [this] { stepTitleWidth(-1); });
    connect(wider_, &QToolButton::clicked, this, [this] { stepTitleWidth(1); });
    connect(warnBeforeQuit_, &QCheckBox::toggled, this, [this](bool checked) {
        preferences_.setValue(PreferenceKeys::warnBeforeQuit, checked);
    });
    for (const auto* key : {&PreferenceKeys::showMenubarTitle, &PreferenceKeys::warnBeforeQuit}) {
        preferences_.onChange(*key, this, &BasicSettingsView::load);
    }
    preferences_.onChange(PreferenceKeys::menubarTitleWidth, this, &BasicSettingsView::load);
    load();
}

void BasicSettingsView::load() {
    // Showing a stored value never writes it back (a stored 40 shows as 32 and stays 40).
    const QSignalBlocker blockShowTitle(showTitle_);
    const QSignalBlocker blockTitleWidth(titleWidth_);
    const QSignalBlocker blockWarn(warnBeforeQuit_);
    const bool showTitle = preferences_.value(PreferenceKeys::showMenubarTitle);
    showTitle_->setChecked(showTitle);
    showTitleHint_->setVisible(!showTitle);
    titleWidth_->setValue(int(std::lround(preferences_.value(PreferenceKeys::menubarTitleWidth))));
    for (QWidget* control : {static_cast<QWidget*>(titleWidth_), static_cast<QWidget*>(narrower_),
                             static_cast<QWidget*>(wider_)}) {
        control->setEnabled(showTitle);
    }
    warnBeforeQuit_->setChecked(preferences_.value(PreferenceKeys::warnBeforeQuit));
}

void BasicSettingsView::stepTitleWidth(int step) {
    // The bound test uses the stored value, so a value at a bound never moves.
    const double stored = preferences_.value(PreferenceKeys::menubarTitleWidth);
    if ((step < 0 && stored > kMinimumTitleWidth) || (step > 0 && stored < kMaximumTitleWidth)) {
        preferences_.setValue(PreferenceKeys::menubarTitleWidth, stored + step);
    }
}
