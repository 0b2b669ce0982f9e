#include "panel/ContentView.h"

#include "common/AppIcon.h"
#include "common/BundleInfo.h"
#include "common/GlassStyles.h"
#include "common/Symbols.h"
#include "common/WindowSize.h"
#include "panel/HistoryExporter.h"
#include "panel/HistoryListModel.h"
#include "panel/HistoryListView.h"
#include "panel/PanelMenu.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "tracking/Monitor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
void run(const std::function<void()>& command) {
    if (command) {
        command();
    }
}

QFont scaledFont(const QFont& base, qreal factor, QFont::Weight weight = QFont::Normal) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Drawn in the colour of the texts beside it, and drawn again when the palette changes.
void setSymbol(QLabel* label, const QString& symbol, int size, const QColor& color) {
    label->setPixmap(QPixmap::fromImage(
        Symbols::image(symbol, QSize(size, size), label->devicePixelRatioF(), color)));
}
}  // namespace

ContentView::ContentView(Monitor& monitor, Preferences& preferences, const Clock& clock,
                         QWidget* parent)
    : QWidget(parent),
      monitor_(monitor),
      preferences_(preferences),
      clock_(clock),
      model_(new HistoryListModel(monitor, clock, this)),
      exporter_(new HistoryExporter(clock, this)),
      refreshTimer_(new QTimer(this)) {
    setWindowTitle(BundleInfo::applicationName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(createHeader());
    updateButton_ = new QPushButton(Symbols::icon(QStringLiteral("arrow.down.circle.fill")),
                                    tr("Update available"), this);
    updateButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    updateButton_->setMinimumHeight(32);
    updateButton_->hide();
    glassProminentButtonStyle(updateButton_, QColor(0xe0, 0x1b, 0x24));
    connect(updateButton_, &QPushButton::clicked, this, [this] { run(commands_.checkForUpdates); });
    layout->addWidget(updateButton_);
    layout->addWidget(createFilterBar());
    layout->addWidget(createListArea(), 1);

    // Ctrl+, and Ctrl+Q work while the panel is active, menu open or closed.
    addAction(menu_->settingsAction());
    addAction(menu_->quitAction());

    connect(menu_, &PanelMenu::exportRequested, this, [this](ExportFormat format) {
        // The list as it is now; later changes to the history are not part of the file.
        exporter_->exportData(monitor_.publishedProcesses(), format);
    });

    refreshTimer_->setInterval(1000);
    connect(refreshTimer_, &QTimer::timeout, this, &ContentView::tick);

    connect(&monitor_, &Monitor::publishedProcessesChanged, this, &ContentView::updateFromMonitor);
    connect(&monitor_, &Monitor::filterSettingsChanged, this, &ContentView::updateFilterBar);
    preferences_.onChange(PreferenceKeys::windowSize, this, &ContentView::applyWindowSize);
    fitTo(contentSize(preferences_.value(PreferenceKeys::windowSize)));
    updateFilterBar();
    updateFromMonitor();
}

ContentView::~ContentView() = default;

QWidget* ContentView::createHeader() {
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    iconLabel_ = new QLabel(header);
    iconLabel_->setFixedSize(34, 34);
    const QIcon computer = QIcon::fromTheme(QStringLiteral("computer"), AppIcon::icon());
    iconLabel_->setPixmap(computer.pixmap(34, 34));
    layout->addWidget(iconLabel_);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    nameLabel_ = plainLabel(BundleInfo::applicationName(), header);
    nameLabel_->setFont(scaledFont(font(), 1.25, QFont::DemiBold));
    countLabel_ = plainLabel(QString(), header);
    countLabel_->setFont(scaledFont(font(), 0.85));
    countLabel_->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(nameLabel_);
    titles->addWidget(countLabel_);
    layout->addLayout(titles);
    layout->addStretch(1);

    menu_ = new PanelMenu(monitor_, preferences_, this);
    menuButton_ = new QToolButton(header);
    menuButton_->setIcon(Symbols::icon(QStringLiteral("line.3.horizontal")));
    menuButton_->setIconSize(QSize(14, 14));
    menuButton_->setFixedSize(28, 28);
    // Opened by hand rather than through setMenu, which would draw a menu arrow on the round
    // button.
    connect(menuButton_, &QToolButton::clicked, this,
            [this] { menu_->popup(menuButton_->mapToGlobal(QPoint(0, menuButton_->height()))); });
    menuButton_->setToolTip(tr("Menu"));
    menuButton_->setAccessibleName(tr("Menu"));
    glassButtonStyle(menuButton_);
    layout->addWidget(menuButton_);
    return header;
}

QWidget* ContentView::createFilterBar() {
    auto* bar = new QWidget(this);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);

    // A segmented control: three exclusive buttons side by side, 200 wide in all.
    auto* segments = new QWidget(bar);
    segments->setFixedWidth(200);
    segments->setAccessibleName(tr("Show"));
    auto* segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(0, 0, 0, 0);
    segmentLayout->setSpacing(0);
    processTypeGroup_ = new QButtonGroup(this);
    processTypeGroup_->setExclusive(true);
    for (const auto& [type, raw] : EnumRawValues<Monitor::ProcessType>::cases()) {
        auto* button = new QPushButton(raw, segments);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setObjectName(QStringLiteral("segment"));
        processTypeGroup_->addButton(button, static_cast<int>(type));
        segmentLayout->addWidget(button);
    }
    connect(processTypeGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { monitor_.setProcessType(static_cast<Monitor::ProcessType>(id)); });
    layout->addWidget(segments);
    layout->addStretch(1);

    regularOnly_ = new QCheckBox(tr("Regular apps only"), bar);
    regularOnly_->setFont(scaledFont(font(), 0.85));
    connect(regularOnly_, &QCheckBox::toggled, this,
            [this](bool checked) { monitor_.setShowRegularAppsOnly(checked); });
    layout->addWidget(regularOnly_);
    return bar;
}

QWidget* ContentView::createListArea() {
    auto* area = new QWidget(this);
    listArea_ = area;
    area->installEventFilter(this);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* headings = new QHBoxLayout;
    headings->setContentsMargins(14, 10, 14, 4);
    headings->setSpacing(4);
    const QFont headingFont = scaledFont(font(), 0.85, QFont::Medium);
    auto* processHeading = plainLabel(tr("Process"), area);
    processHeading->setFont(headingFont);
    processHeading->setForegroundRole(QPalette::PlaceholderText);
    timeActiveHeading_ = plainLabel(tr("Time active"), area);
    timeActiveHeading_->setFont(headingFont);
    timeActiveHeading_->setForegroundRole(QPalette::PlaceholderText);
    headings->addWidget(processHeading);
    headings->addStretch(1);
    headings->addWidget(timeActiveHeading_);
    layout->addLayout(headings);

    stack_ = new QStackedWidget(area);
    auto* listPage = new QWidget(stack_);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    list_ = new HistoryListView(monitor_, *model_, listPage);
    listLayout->addWidget(list_, 1);
    auto* hint = new QHBoxLayout;
    hint->setContentsMargins(14, 8, 14, 8);
    hint->addStretch(1);
    const QFont captionFont = scaledFont(font(), 0.85);
    hintSymbol_ = new QLabel(listPage);
    hintSymbol_->setObjectName(QStringLiteral("hintSymbol"));
    hintSymbol_->setFont(captionFont);
    hint->addWidget(hintSymbol_);
    auto* hintText = plainLabel(
        tr("Click an app to show it in the file manager. Right-click for more options."), listPage);
    hintText->setForegroundRole(QPalette::PlaceholderText);
    hintText->setFont(captionFont);
    hintText->setWordWrap(true);
    hintText->setAlignment(Qt::AlignCenter);
    hint->addWidget(hintText);
    hint->addStretch(1);
    listLayout->addLayout(hint);
    stack_->addWidget(listPage);

    auto* emptyPage = new QWidget(stack_);
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    emptySymbol_ = new QLabel(emptyPage);
    emptySymbol_->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = plainLabel(tr("Nothing Here Yet"), emptyPage);
    emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    emptyTitle->setFont(scaledFont(font(), 1.4, QFont::Bold));
    emptyTitle->setAlignment(Qt::AlignCenter);
    auto* emptyText = plainLabel(tr("Apps appear here as you switch to them."), emptyPage);
    emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setForegroundRole(QPalette::PlaceholderText);
    emptyLayout->addWidget(emptySymbol_);
    emptyLayout->addSpacing(8);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    stack_->addWidget(emptyPage);
    layout->addWidget(stack_, 1);
    updateSymbols();
    return area;
}

void ContentView::updateSymbols() {
    // The view's own palette: a change reaches this view before its labels.
    const QColor color = palette().color(QPalette::PlaceholderText);
    // The mouse stands as tall as the hint's line, so it reads as a picture, not a letter.
    setSymbol(hintSymbol_, QStringLiteral("computermouse"),
              QFontMetrics(hintSymbol_->font()).height(), color);
    setSymbol(emptySymbol_, QStringLiteral("clock.arrow.circlepath"), 40, color);
}

void ContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        updateSymbols();
    }
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listArea_ && event->type() == QEvent::Paint) {
        // The list sits on a rounded sheet of the palette's base colour, so it stands apart from
        // the panel in light and dark themes alike.
        QPainter painter(listArea_);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(listArea_->rect()), 18, 18);
        painter.fillPath(path, listArea_->palette().color(QPalette::Base));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ContentView::setCommands(const PanelCommands& commands) {
    commands_ = commands;
    menu_->setCommands(commands);
    updateUpdateButton();
}

void ContentView::setUpdateAvailable(bool available) {
    updateAvailable_ = available;
    updateUpdateButton();
}

void ContentView::updateUpdateButton() {
    updateButton_->setVisible(updateAvailable_ && static_cast<bool>(commands_.checkForUpdates));
}

void ContentView::updateFromMonitor() {
    const qsizetype count = monitor_.publishedProcesses().size();
    countLabel_->setText(tr("%1 processes, latest on top").arg(count));
    stack_->setCurrentIndex(count == 0 ? 1 : 0);
}

void ContentView::updateFilterBar() {
    const Monitor::ProcessType type = monitor_.processType();
    if (QAbstractButton* button = processTypeGroup_->button(static_cast<int>(type))) {
        const QSignalBlocker blocker(processTypeGroup_);
        button->setChecked(true);
    }
    {
        const QSignalBlocker blocker(regularOnly_);
        regularOnly_->setChecked(monitor_.showRegularAppsOnly());
    }
    // Stopped rows show no time, so neither does the heading.
    timeActiveHeading_->setVisible(type != Monitor::ProcessType::Stopped);
}

void ContentView::applyWindowSize() {
    const QSize size = contentSize(preferences_.value(PreferenceKeys::windowSize));
    if (size == this->size() && maximumSize() == size) {
        return;
    }
    fitTo(size);
    Q_EMIT panelSizeChanged(size);
}

void ContentView::fitTo(const QSize& size) {
    // The width is the panel size's; the height may give way to a screen shorter than the
    // panel (Big on a 768-pixel screen), where the list shrinks and the hint stays in view.
    setFixedWidth(size.width());
    setMinimumHeight(0);
    setMaximumHeight(size.height());
    resize(size);
}

void ContentView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous()) {
        return;
    }
    run(commands_.dismissAbout);
    run(commands_.closeSettingsWindow);
    run(commands_.checkIfDue);
    list_->scrollToTop();
    refreshTimer_->start();
}

void ContentView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        refreshTimer_->stop();
    }
}

void ContentView::tick() {
    const auto [first, last] = list_->visibleRows();
    model_->refreshTimeActive(first, last);
}
