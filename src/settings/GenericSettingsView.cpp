#include "settings/GenericSettingsView.h"

#include "common/AppIcon.h"
#include "common/BundleInfo.h"
#include "common/GlassStyles.h"
#include "services/Log.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "settings/BouncingSymbolButton.h"
#include "settings/SegmentedPicker.h"
#include "tracking/IconRendering.h"
#include "tracking/Monitor.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {
QLabel* secondaryLine(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.9);
    label->setFont(font);
    return label;
}

// A switch with an optional second line under its title, as one row spanning the form.
QWidget* switchRow(QCheckBox* toggle, QLabel* secondLine, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(toggle);
    if (secondLine != nullptr) {
        // Under the switch's title, past its indicator.
        secondLine->setContentsMargins(
            toggle->style()->pixelMetric(QStyle::PM_IndicatorWidth) +
                toggle->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing),
            0, 0, 0);
        column->addWidget(secondLine);
    }
    return row;
}

QStringList iconFilterLabels() {
    return {QObject::tr("Color"), QObject::tr("Grayscale"), QObject::tr("Black & White")};
}
}  // namespace

GenericSettingsView::GenericSettingsView(Monitor& monitor, Preferences& preferences,
                                         std::function<void()> showIntroduction, QWidget* parent)
    : SettingsPane(parent),
      m_monitor(monitor),
      m_preferences(preferences),
      m_showIntroduction(std::move(showIntroduction)) {
    buildTraySection();
    buildStartupSection();
    buildAboutSection();

    m_preferences.onChange(PreferenceKeys::showMenubarTitle, this, &GenericSettingsView::load);
    m_preferences.onChange(PreferenceKeys::menubarTitleWidth, this, &GenericSettingsView::load);
    m_preferences.onChange(PreferenceKeys::warnBeforeQuit, this, &GenericSettingsView::load);
    connect(&m_monitor, &Monitor::iconLookChanged, this, &GenericSettingsView::load);
    connect(&m_loginItems, &LoginItemManager::isEnabledChanged, this, &GenericSettingsView::load);
    load();
}

void GenericSettingsView::buildTraySection() {
    m_tray = addSection(tr("Tray"));

    m_previewLabel = new QLabel(this);
    m_previewLabel->setFixedSize(kPreviewSize, kPreviewSize);
    m_previewLabel->setAccessibleName(tr("Icon preview"));
    m_iconFilter = new SegmentedPicker(iconFilterLabels(), tr("Icon"), this);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(m_previewLabel);
    iconRow->addWidget(m_iconFilter);
    iconRow->addStretch();
    m_tray->addRow(tr("Icon"), iconRow);

    m_showTitle = new QCheckBox(tr("Show app name"), this);
    m_showTitleHint =
        secondaryLine(tr("Right-click the tray icon to see the name of the app in front."), this);
    m_tray->addRow(switchRow(m_showTitle, m_showTitleHint, this));

    m_iconFrame = new QCheckBox(tr("Frame around icon"), this);
    auto* frameHint = secondaryLine(tr("Tells the tray icon apart from the app's own icon."), this);
    m_iconFrameRow = switchRow(m_iconFrame, frameHint, this);
    m_tray->addRow(m_iconFrameRow);

    m_narrower = new BouncingSymbolButton(
        QStringLiteral("rectangle.portrait.arrowtriangle.2.inward"), tr("Narrower"), this);
    m_titleWidth = new QSlider(Qt::Horizontal, this);
    m_titleWidth->setRange(kMinimumTitleWidth, kMaximumTitleWidth);
    m_titleWidth->setSingleStep(1);
    m_titleWidth->setPageStep(1);
    m_titleWidth->setFixedWidth(120);
    m_titleWidth->setAccessibleName(tr("Text width"));
    m_wider = new BouncingSymbolButton(QStringLiteral("rectangle.portrait.arrowtriangle.2.outward"),
                                       tr("Wider"), this);
    m_titleWidthRow = new QWidget(this);
    auto* widthRow = new QHBoxLayout(m_titleWidthRow);
    widthRow->setContentsMargins(0, 0, 0, 0);
    widthRow->addWidget(m_narrower);
    widthRow->addWidget(m_titleWidth);
    widthRow->addWidget(m_wider);
    widthRow->addStretch();
    m_titleWidthLabel = new QLabel(tr("Text width"), this);
    m_titleWidthLabel->setBuddy(m_titleWidth);
    m_tray->addRow(m_titleWidthLabel, m_titleWidthRow);

    connect(m_iconFilter, &SegmentedPicker::picked, this, [this](int index) {
        m_monitor.setIconFilter(allCases<Monitor::IconFilter>().value(index));
    });
    connect(m_showTitle, &QCheckBox::toggled, this, [this](bool checked) {
        m_preferences.setValue(PreferenceKeys::showMenubarTitle, checked);
    });
    connect(m_iconFrame, &QCheckBox::toggled, this, [this](bool checked) {
        m_monitor.setIconFrame(checked ? Monitor::IconFrame::Square : Monitor::IconFrame::None);
    });
    connect(m_titleWidth, &QSlider::valueChanged, this, [this](int value) {
        m_preferences.setValue(PreferenceKeys::menubarTitleWidth, double(value));
    });
    connect(m_narrower, &QToolButton::clicked, this, [this] { stepTitleWidth(-1); });
    connect(m_wider, &QToolButton::clicked, this, [this] { stepTitleWidth(1); });
}

void GenericSettingsView::buildStartupSection() {
    QFormLayout* startup = addSection(tr("Startup and Quit"));
    m_launchAtLogin = new QCheckBox(tr("Launch at login"), this);
    startup->addRow(m_launchAtLogin);
    m_warnBeforeQuit = new QCheckBox(tr("Warn before quit"), this);
    startup->addRow(m_warnBeforeQuit);

    // The switch asks for the opposite of the system's state, then shows what the system says.
    connect(m_launchAtLogin, &QCheckBox::clicked, this, &GenericSettingsView::toggleLaunchAtLogin);
    connect(m_warnBeforeQuit, &QCheckBox::toggled, this, [this](bool checked) {
        m_preferences.setValue(PreferenceKeys::warnBeforeQuit, checked);
    });
}

void GenericSettingsView::buildAboutSection() {
    QFormLayout* about = addSection();
    auto* version = new QLabel(BundleInfo::versionLine(), this);
    version->setTextFormat(Qt::PlainText);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    version->setAccessibleName(tr("Version"));
    about->addRow(tr("Version"), version);

    m_showIntroductionButton = new QPushButton(tr("Show Introduction"), this);
    glassButtonStyle(m_showIntroductionButton);
    m_showIntroductionButton->setAutoDefault(false);
    m_showIntroductionButton->setEnabled(bool(m_showIntroduction));
    auto* introductionRow = new QHBoxLayout;
    introductionRow->addWidget(m_showIntroductionButton);
    introductionRow->addStretch();
    about->addRow(tr("New to %1?").arg(BundleInfo::applicationName()), introductionRow);
    connect(m_showIntroductionButton, &QPushButton::clicked, this, [this] {
        if (m_showIntroduction) {
            m_showIntroduction();
        }
    });
}

void GenericSettingsView::load() {
    // Showing a stored value never writes it back (a stored 40 shows as 32 and stays 40).
    const QSignalBlocker blockShowTitle(m_showTitle);
    const QSignalBlocker blockFrame(m_iconFrame);
    const QSignalBlocker blockTitleWidth(m_titleWidth);
    const QSignalBlocker blockLogin(m_launchAtLogin);
    const QSignalBlocker blockWarn(m_warnBeforeQuit);

    m_iconFilter->setCurrentIndex(
        int(allCases<Monitor::IconFilter>().indexOf(m_monitor.iconFilter())));
    const bool showTitle = m_preferences.value(PreferenceKeys::showMenubarTitle);
    m_showTitle->setChecked(showTitle);
    m_showTitleHint->setVisible(!showTitle);
    m_iconFrame->setChecked(m_monitor.iconFrame() == Monitor::IconFrame::Square);
    m_tray->setRowVisible(m_iconFrameRow, !showTitle);

    const int width = int(std::lround(m_preferences.value(PreferenceKeys::menubarTitleWidth)));
    m_titleWidth->setValue(width);
    if (m_shownTitleWidth >= 0 && width != m_shownTitleWidth) {
        m_narrower->bounce();
        m_wider->bounce();
    }
    m_shownTitleWidth = width;
    m_titleWidthLabel->setEnabled(showTitle);
    m_titleWidthRow->setEnabled(showTitle);

    m_launchAtLogin->setChecked(m_loginItems.isEnabled());
    m_warnBeforeQuit->setChecked(m_preferences.value(PreferenceKeys::warnBeforeQuit));
    refreshPreviewIcon();
}

void GenericSettingsView::refreshPreviewIcon() {
    const Monitor::IconFrame frame = m_preferences.value(PreferenceKeys::showMenubarTitle)
                                         ? Monitor::IconFrame::None
                                         : m_monitor.iconFrame();
    const qreal ratio = devicePixelRatioF();
    const QImage icon = AppIcon::image(QSize(kPreviewSize, kPreviewSize), ratio);
    if (icon.isNull()) {
        m_preview = QPixmap();
    } else {
        m_preview = frameIcon(applyIconFilter(icon, m_monitor.iconFilter()), frame, palette())
                        .pixmap(QSize(kPreviewSize, kPreviewSize), ratio);
    }
    m_previewLabel->setPixmap(m_preview);
    m_previewLabel->setVisible(!m_preview.isNull());
}

void GenericSettingsView::stepTitleWidth(int step) {
    // The bound test uses the stored value, so a value at a bound never moves.
    const double stored = m_preferences.value(PreferenceKeys::menubarTitleWidth);
    if ((step < 0 && stored > kMinimumTitleWidth) || (step > 0 && stored < kMaximumTitleWidth)) {
        m_preferences.setValue(PreferenceKeys::menubarTitleWidth, stored + step);
    }
}

void GenericSettingsView::toggleLaunchAtLogin() {
    try {
        if (m_loginItems.isEnabled()) {
            m_loginItems.disable();
        } else {
            m_loginItems.enable();
        }
    } catch (const LoginItemError& error) {
        logError(QStringLiteral("Could not change launch at login: ") + error.description());
    }
    load();
}

void GenericSettingsView::changeEvent(QEvent* event) {
    SettingsPane::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // The frame is drawn in the palette's text colour.
        refreshPreviewIcon();
    }
}

void GenericSettingsView::showEvent(QShowEvent* event) {
    SettingsPane::showEvent(event);
    // Launch at login may have been switched elsewhere (the tour, the desktop's settings).
    m_loginItems.refresh();
}
