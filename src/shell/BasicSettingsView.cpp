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
    : QWidget(parent), m_preferences(preferences) {
    m_showTitle = new QCheckBox(tr("Show app name"), this);
    m_showTitleHint =
        new QLabel(tr("Right-click the tray icon to see the name of the app in front."), this);
    m_showTitleHint->setTextFormat(Qt::PlainText);
    m_showTitleHint->setWordWrap(true);
    m_showTitleHint->setForegroundRole(QPalette::PlaceholderText);

    m_narrower = makeSymbolButton(QStringLiteral("rectangle.portrait.arrowtriangle.2.inward"),
                                  tr("Narrower"), this);
    m_titleWidth = new QSlider(Qt::Horizontal, this);
    m_titleWidth->setRange(kMinimumTitleWidth, kMaximumTitleWidth);
    m_titleWidth->setSingleStep(1);
    m_titleWidth->setPageStep(1);
    m_titleWidth->setFixedWidth(120);
    m_titleWidth->setAccessibleName(tr("Text width"));
    m_wider = makeSymbolButton(QStringLiteral("rectangle.portrait.arrowtriangle.2.outward"),
                               tr("Wider"), this);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(m_narrower);
    widthRow->addWidget(m_titleWidth);
    widthRow->addWidget(m_wider);
    widthRow->addStretch();

    auto* tray = new QGroupBox(tr("Tray"), this);
    auto* trayLayout = new QFormLayout(tray);
    auto* showTitleColumn = new QVBoxLayout;
    showTitleColumn->setSpacing(2);
    showTitleColumn->addWidget(m_showTitle);
    showTitleColumn->addWidget(m_showTitleHint);
    trayLayout->addRow(showTitleColumn);
    auto* widthLabel = new QLabel(tr("Text width"), tray);
    widthLabel->setBuddy(m_titleWidth);
    trayLayout->addRow(widthLabel, widthRow);

    m_warnBeforeQuit = new QCheckBox(tr("Warn before quit"), this);
    auto* startupAndQuit = new QGroupBox(tr("Startup and Quit"), this);
    auto* startupLayout = new QVBoxLayout(startupAndQuit);
    startupLayout->addWidget(m_warnBeforeQuit);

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

    connect(m_showTitle, &QCheckBox::toggled, this, [this](bool checked) {
        m_preferences.setValue(PreferenceKeys::showMenubarTitle, checked);
    });
    connect(m_titleWidth, &QSlider::valueChanged, this, [this](int value) {
        m_preferences.setValue(PreferenceKeys::menubarTitleWidth, value);
    });
    connect(m_narrower, &QToolButton::clicked, this, [this] { stepTitleWidth(-1); });
    connect(m_wider, &QToolButton::clicked, this, [this] { stepTitleWidth(1); });
    connect(m_warnBeforeQuit, &QCheckBox::toggled, this, [this](bool checked) {
        m_preferences.setValue(PreferenceKeys::warnBeforeQuit, checked);
    });
    for (const auto* key : {&PreferenceKeys::showMenubarTitle, &PreferenceKeys::warnBeforeQuit}) {
        m_preferences.onChange(*key, this, &BasicSettingsView::load);
    }
    m_preferences.onChange(PreferenceKeys::menubarTitleWidth, this, &BasicSettingsView::load);
    load();
}

void BasicSettingsView::load() {
    // Showing a stored value never writes it back (a stored 40 shows as 32 and stays 40).
    const QSignalBlocker blockShowTitle(m_showTitle);
    const QSignalBlocker blockTitleWidth(m_titleWidth);
    const QSignalBlocker blockWarn(m_warnBeforeQuit);
    const bool showTitle = m_preferences.value(PreferenceKeys::showMenubarTitle);
    m_showTitle->setChecked(showTitle);
    m_showTitleHint->setVisible(!showTitle);
    m_titleWidth->setValue(
        int(std::lround(m_preferences.value(PreferenceKeys::menubarTitleWidth))));
    for (QWidget* control : {static_cast<QWidget*>(m_titleWidth), static_cast<QWidget*>(m_narrower),
                             static_cast<QWidget*>(m_wider)}) {
        control->setEnabled(showTitle);
    }
    m_warnBeforeQuit->setChecked(m_preferences.value(PreferenceKeys::warnBeforeQuit));
}

void BasicSettingsView::stepTitleWidth(int step) {
    // The bound test uses the stored value, so a value at a bound never moves.
    const double stored = m_preferences.value(PreferenceKeys::menubarTitleWidth);
    if ((step < 0 && stored > kMinimumTitleWidth) || (step > 0 && stored < kMaximumTitleWidth)) {
        m_preferences.setValue(PreferenceKeys::menubarTitleWidth, stored + step);
    }
}
