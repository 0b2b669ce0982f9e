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
      monitor_(monitor),
      preferences_(preferences),
      showIntroduction_(std::move(showIntroduction)) {
    buildTraySection();
    buildStartupSection();
    buildAboutSection();

    preferences_.onChange(PreferenceKeys::showMenubarTitle, this, &GenericSettingsView::load);
    preferences_.onChange(PreferenceKeys::menubarTitleWidth, this, &GenericSettingsView::load);
    preferences_.onChange(PreferenceKeys::warnBeforeQuit, this, &GenericSettingsView::load);
    connect(&monitor_, &Monitor::iconLookChanged, this, &GenericSettingsView::load);
    connect(&loginItems_, &LoginItemManager::isEnabledChanged, this, &GenericSettingsView::load);
    load();
}

void GenericSettingsView::buildTraySection() {
    tray_ = addSection(tr("Tray"));

    previewLabel_ = new QLabel(this);
    previewLabel_->setFixedSize(kPreviewSize, kPreviewSize);
    previewLabel_->setAccessibleName(tr("Icon preview"));
    iconFilter_ = new SegmentedPicker(iconFilterLabels(), tr("Icon"), this);
    auto* iconRow = new QHBoxLayout;
    iconRow->addWidget(previewLabel_);
    iconRow->addWidget(iconFilter_);
    iconRow->addStretch();
    tray_->addRow(tr("Icon"), iconRow);

    showTitle_ = new QCheckBox(tr("Show app name"), this);
    showTitleHint_ =
        secondaryLine(tr("Right-click the tray icon to see the name of the app in front."), this);
    tray_->addRow(switchRow(showTitle_, showTitleHint_, this));

    iconFrame_ = new QCheckBox(tr("Frame around icon"), this);
    auto* frameHint = secondaryLine(tr("Tells the tray icon apart from the app's own icon."), this);
    iconFrameRow_ = switchRow(iconFrame_, frameHint, this);
    tray_->addRow(iconFrameRow_);

    narrower_ = new BouncingSymbolButton(
        QStringLiteral("rectangle.portrait.arrowtriangle.2.inward"), tr("Narrower"), this);
    titleWidth_ = new QSlider(Qt::Horizontal, this);
    titleWidth_->setRange(kMinimumTitleWidth, kMaximumTitleWidth);
    titleWidth_->setSingleStep(1);
    titleWidth_->setPageStep(1);
    titleWidth_->setFixedWidth(120);
    titleWidth_->setAccessibleName(tr("Text width"));
    wider_ = new BouncingSymbolButton(QStringLiteral("rectangle.portrait.arrowtriangle.2.outward"),
                                      tr("Wider"), this);
    titleWidthRow_ = new QWidget(this);
    auto* widthRow = new QHBoxLayout(titleWidthRow_);
    widthRow->setContentsMargins(0, 0, 0, 0);
    widthRow->addWidget(narrower_);
    widthRow->addWidget(titleWidth_);
    widthRow->addWidget(wider_);
    widthRow->addStretch();
    titleWidthLabel_ = new QLabel(tr("Text width"), this);
    titleWidthLabel_->setBuddy(titleWidth_);
    tray_->addRow(titleWidthLabel_, titleWidthRow_);

    connect(iconFilter_, &SegmentedPicker::picked, this, [this](int index) {
        monitor_.setIconFilter(allCases<Monitor::IconFilter>().value(index));
    });
    connect(showTitle_, &QCheckBox::toggled, this, [this](bool checked) {
        preferences_.setValue(PreferenceKeys::showMenubarTitle, checked);
    });
    connect(iconFrame_, &QCheckBox::toggled, this, [this](bool checked) {
        monitor_.setIconFrame(checked ? Monitor::IconFrame::Square : Monitor::IconFrame::None);
    });
    connect(titleWidth_, &QSlider::valueChanged, this, [this](int value) {
        preferences_.setValue(PreferenceKeys::menubarTitleWidth, double(value));
    });
    connect(narrower_, &QToolButton::clicked, this, [this] { stepTitleWidth(-1); });
    connect(wider_, &QToolButton::clicked, this, [this] { stepTitleWidth(1); });
}

void GenericSettingsView::buildStartupSection() {
    QFormLayout* startup = addSection(tr("Startup and Quit"));
    launchAtLogin_ = new QCheckBox(tr("Launch at login"), this);
    startup->addRow(launchAtLogin_);
    warnBeforeQuit_ = new QCheckBox(tr("Warn before quit"), this);
    startup->addRow(warnBeforeQuit_);

    // The switch asks for the opposite of the system's state, then shows what the system says.
    connect(launchAtLogin_, &QCheckBox::clicked, this, &GenericSettingsView::toggleLaunchAtLogin);
    connect(warnBeforeQuit_, &QCheckBox::toggled, this, [this](bool checked) {
        preferences_.setValue(PreferenceKeys::warnBeforeQuit, checked);
    });
}

void GenericSettingsView::buildAboutSection() {
    QFormLayout* about = addSection();
    auto* version = new QLabel(BundleInfo::versionLine(), this);
    version->setTextFormat(Qt::PlainText);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    version->setAccessibleName(tr("Version"));
    about->addRow(tr("Version"), version);

    showIntroductionButton_ = new QPushButton(tr("Show Introduction"), this);
    glassButtonStyle(showIntroductionButton_);
    showIntroductionButton_->setAutoDefault(false);
    showIntroductionButton_->setEnabled(bool(showIntroduction_));
    auto* introductionRow = new QHBoxLayout;
    introductionRow->addWidget(showIntroductionButton_);
    introductionRow->addStretch();
    about->addRow(tr("New to %1?").arg(BundleInfo::applicationName()), introductionRow);
    connect(showIntroductionButton_, &QPushButton::clicked, this, [this] {
        if (showIntroduction_) {
            showIntroduction_();
        }
    });
}

void GenericSettingsView::load() {
    // Showing a stored value never writes it back (a stored 40 shows as 32 and stays 40).
    const QSignalBlocker blockShowTitle(showTitle_);
    const QSignalBlocker blockFrame(iconFrame_);
    const QSignalBlocker blockTitleWidth(titleWidth_);
    const QSignalBlocker blockLogin(launchAtLogin_);
    const QSignalBlocker blockWarn(warnBeforeQuit_);

    iconFilter_->setCurrentIndex(
        int(allCases<Monitor::IconFilter>().indexOf(monitor_.iconFilter())));
    const bool showTitle = preferences_.value(PreferenceKeys::showMenubarTitle);
    showTitle_->setChecked(showTitle);
    showTitleHint_->setVisible(!showTitle);
    iconFrame_->setChecked(monitor_.iconFrame() == Monitor::IconFrame::Square);
    tray_->setRowVisible(iconFrameRow_, !showTitle);

    const int width = int(std::lround(preferences_.value(PreferenceKeys::menubarTitleWidth)));
    titleWidth_->setValue(width);
    if (shownTitleWidth_ >= 0 && width != shownTitleWidth_) {
        narrower_->bounce();
        wider_->bounce();
    }
    shownTitleWidth_ = width;
    titleWidthLabel_->setEnabled(showTitle);
    titleWidthRow_->setEnabled(showTitle);

    launchAtLogin_->setChecked(loginItems_.isEnabled());
    warnBeforeQuit_->setChecked(preferences_.value(PreferenceKeys::warnBeforeQuit));
    refreshPreviewIcon();
}

void GenericSettingsView::refreshPreviewIcon() {
    const Monitor::IconFrame frame = preferences_.value(PreferenceKeys::showMenubarTitle)
                                         ? Monitor::IconFrame::None
                                         : monitor_.iconFrame();
    const qreal ratio = devicePixelRatioF();
    const QImage icon = AppIcon::image(QSize(kPreviewSize, kPreviewSize), ratio);
    if (icon.isNull()) {
        preview_ = QPixmap();
    } else {
        preview_ = frameIcon(applyIconFilter(icon, monitor_.iconFilter()), frame, palette())
                       .pixmap(QSize(kPreviewSize, kPreviewSize), ratio);
    }
    previewLabel_->setPixmap(preview_);
    previewLabel_->setVisible(!preview_.isNull());
}

void GenericSettingsView::stepTitleWidth(int step) {
    // The bound test uses the stored value, so a value at a bound never moves.
    const double stored = preferences_.value(PreferenceKeys::menubarTitleWidth);
    if ((step < 0 && stored > kMinimumTitleWidth) || (step > 0 && stored < kMaximumTitleWidth)) {
        preferences_.setValue(PreferenceKeys::menubarTitleWidth, stored + step);
    }
}

void GenericSettingsView::toggleLaunchAtLogin() {
    try {
        if (loginItems_.isEnabled()) {
            loginItems_.disable();
        } else {
            loginItems_.enable();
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
    loginItems_.refresh();
}
