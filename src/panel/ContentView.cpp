#include "panel/ContentView.h"

#include "common/AppIcon.h"
#include "common/BundleInfo.h"
#include "common/Clock.h"
#include "common/GlassStyles.h"
#include "common/Symbols.h"
#include "common/WindowSize.h"
#include "panel/ExportFailureNotice.h"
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
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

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
      m_monitor(monitor),
      m_preferences(preferences),
      m_clock(clock),
      m_model(new HistoryListModel(monitor, clock, this)),
      m_exporter(new HistoryExporter(clock, this)),
      m_refreshTimer(new QTimer(this)) {
    setWindowTitle(BundleInfo::applicationName());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(createHeader());
    m_updateButton = new QPushButton(Symbols::icon(QStringLiteral("arrow.down.circle.fill")),
                                     tr("Update available"), this);
    m_updateButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_updateButton->setMinimumHeight(32);
    m_updateButton->hide();
    glassProminentButtonStyle(m_updateButton, QColor(0xe0, 0x1b, 0x24));
    connect(m_updateButton, &QPushButton::clicked, this,
            [this] { run(m_commands.checkForUpdates); });
    layout->addWidget(m_updateButton);
    m_exportFailure = new ExportFailureNotice(this);
    layout->addWidget(m_exportFailure);
    layout->addWidget(createFilterBar());
    layout->addWidget(createListArea(), 1);

    // Ctrl+, and Ctrl+Q work while the panel is active, menu open or closed.
    addAction(m_menu->settingsAction());
    addAction(m_menu->quitAction());

    connect(m_menu, &PanelMenu::exportRequested, this, [this](ExportFormat format) {
        // The list as it is now; later changes to the history are not part of the file.
        m_exporter->exportData(m_monitor.publishedProcesses(), format);
    });
    connect(m_exporter, &HistoryExporter::exportFinished, this,
            [this](const QString& path, bool saved, const QString& reason) {
                if (saved) {
                    m_exportFailure->hide();
                    return;
                }
                m_exportFailure->showFailure(path, reason);
                // The save dialog took the focus, which closed the panel: it comes back to say
                // so, where the export was asked for.
                run(m_commands.showPanel);
            });
    connect(m_exportFailure, &ExportFailureNotice::retryRequested, m_exporter,
            &HistoryExporter::retry);
    connect(m_exportFailure, &ExportFailureNotice::dismissed, m_exporter,
            &HistoryExporter::dismissFailure);

    // Armed for the moment the next shown time-active text changes, rather than every second:
    // past the first hour that is once a minute.
    m_refreshTimer->setObjectName(QStringLiteral("timeActiveRefresh"));
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setTimerType(Qt::PreciseTimer);
    connect(m_refreshTimer, &QTimer::timeout, this, &ContentView::tick);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ContentView::refreshSoon);

    connect(&m_monitor, &Monitor::publishedProcessesChanged, this, &ContentView::updateFromMonitor);
    connect(&m_monitor, &Monitor::filterSettingsChanged, this, &ContentView::updateFilterBar);
    m_preferences.onChange(PreferenceKeys::windowSize, this, &ContentView::applyWindowSize);
    fitTo(contentSize(m_preferences.value(PreferenceKeys::windowSize)));
    updateFilterBar();
    updateFromMonitor();
}

ContentView::~ContentView() = default;

QWidget* ContentView::createHeader() {
    auto* header = new QWidget(this);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_iconLabel = new QLabel(header);
    m_iconLabel->setFixedSize(34, 34);
    const QIcon computer = QIcon::fromTheme(QStringLiteral("computer"), AppIcon::icon());
    m_iconLabel->setPixmap(computer.pixmap(34, 34));
    layout->addWidget(m_iconLabel);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_nameLabel = plainLabel(BundleInfo::applicationName(), header);
    m_nameLabel->setFont(scaledFont(font(), 1.25, QFont::DemiBold));
    m_countLabel = plainLabel(QString(), header);
    m_countLabel->setFont(scaledFont(font(), 0.85));
    m_countLabel->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(m_nameLabel);
    titles->addWidget(m_countLabel);
    layout->addLayout(titles);
    layout->addStretch(1);

    m_menu = new PanelMenu(m_monitor, m_preferences, this);
    m_menuButton = new QToolButton(header);
    m_menuButton->setIcon(Symbols::icon(QStringLiteral("line.3.horizontal")));
    m_menuButton->setIconSize(QSize(14, 14));
    m_menuButton->setFixedSize(28, 28);
    // Opened by hand rather than through setMenu, which would draw a menu arrow on the round
    // button.
    connect(m_menuButton, &QToolButton::clicked, this, [this] {
        m_menu->popup(m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height())));
    });
    m_menuButton->setToolTip(tr("Menu"));
    m_menuButton->setAccessibleName(tr("Menu"));
    glassButtonStyle(m_menuButton);
    layout->addWidget(m_menuButton);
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
    m_processTypeGroup = new QButtonGroup(this);
    m_processTypeGroup->setExclusive(true);
    for (const auto& [type, raw] : EnumRawValues<Monitor::ProcessType>::cases()) {
        auto* button = new QPushButton(raw, segments);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setObjectName(QStringLiteral("segment"));
        m_processTypeGroup->addButton(button, static_cast<int>(type));
        segmentLayout->addWidget(button);
    }
    connect(m_processTypeGroup, &QButtonGroup::idClicked, this,
            [this](int id) { m_monitor.setProcessType(static_cast<Monitor::ProcessType>(id)); });
    layout->addWidget(segments);
    layout->addStretch(1);

    m_regularOnly = new QCheckBox(tr("Regular apps only"), bar);
    m_regularOnly->setFont(scaledFont(font(), 0.85));
    connect(m_regularOnly, &QCheckBox::toggled, this,
            [this](bool checked) { m_monitor.setShowRegularAppsOnly(checked); });
    layout->addWidget(m_regularOnly);
    return bar;
}

QWidget* ContentView::createListArea() {
    auto* area = new QWidget(this);
    m_listArea = area;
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
    m_timeActiveHeading = plainLabel(tr("Time active"), area);
    m_timeActiveHeading->setFont(headingFont);
    m_timeActiveHeading->setForegroundRole(QPalette::PlaceholderText);
    headings->addWidget(processHeading);
    headings->addStretch(1);
    headings->addWidget(m_timeActiveHeading);
    layout->addLayout(headings);

    m_stack = new QStackedWidget(area);
    auto* listPage = new QWidget(m_stack);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    m_list = new HistoryListView(m_monitor, *m_model, listPage);
    listLayout->addWidget(m_list, 1);
    auto* hint = new QHBoxLayout;
    hint->setContentsMargins(14, 8, 14, 8);
    hint->addStretch(1);
    const QFont captionFont = scaledFont(font(), 0.85);
    m_hintSymbol = new QLabel(listPage);
    m_hintSymbol->setObjectName(QStringLiteral("hintSymbol"));
    m_hintSymbol->setFont(captionFont);
    hint->addWidget(m_hintSymbol);
    auto* hintText = plainLabel(
        tr("Click an app to show it in the file manager. Right-click for more options."), listPage);
    hintText->setForegroundRole(QPalette::PlaceholderText);
    hintText->setFont(captionFont);
    hintText->setWordWrap(true);
    hintText->setAlignment(Qt::AlignCenter);
    hint->addWidget(hintText);
    hint->addStretch(1);
    listLayout->addLayout(hint);
    m_stack->addWidget(listPage);

    auto* emptyPage = new QWidget(m_stack);
    auto* emptyLayout = new QVBoxLayout(emptyPage);
    emptyLayout->addStretch(1);
    m_emptySymbol = new QLabel(emptyPage);
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    auto* emptyTitle = plainLabel(tr("Nothing Here Yet"), emptyPage);
    emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    emptyTitle->setFont(scaledFont(font(), 1.4, QFont::Bold));
    emptyTitle->setAlignment(Qt::AlignCenter);
    auto* emptyText = plainLabel(tr("Apps appear here as you switch to them."), emptyPage);
    emptyText->setObjectName(QStringLiteral("emptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyText->setWordWrap(true);
    emptyText->setForegroundRole(QPalette::PlaceholderText);
    emptyLayout->addWidget(m_emptySymbol);
    emptyLayout->addSpacing(8);
    emptyLayout->addWidget(emptyTitle);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    m_stack->addWidget(emptyPage);
    layout->addWidget(m_stack, 1);
    updateSymbols();
    return area;
}

void ContentView::updateSymbols() {
    // The view's own palette: a change reaches this view before its labels.
    const QColor color = palette().color(QPalette::PlaceholderText);
    // The mouse stands as tall as the hint's line, so it reads as a picture, not a letter.
    setSymbol(m_hintSymbol, QStringLiteral("computermouse"),
              QFontMetrics(m_hintSymbol->font()).height(), color);
    setSymbol(m_emptySymbol, QStringLiteral("clock.arrow.circlepath"), 40, color);
}

void ContentView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        updateSymbols();
    }
}

bool ContentView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_listArea && event->type() == QEvent::Paint) {
        // The list sits on a rounded sheet of the palette's base colour, so it stands apart from
        // the panel in light and dark themes alike.
        QPainter painter(m_listArea);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(m_listArea->rect()), 18, 18);
        painter.fillPath(path, m_listArea->palette().color(QPalette::Base));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ContentView::setCommands(const PanelCommands& commands) {
    m_commands = commands;
    m_menu->setCommands(commands);
    updateUpdateButton();
}

void ContentView::setUpdateAvailable(bool available) {
    m_updateAvailable = available;
    updateUpdateButton();
}

void ContentView::updateUpdateButton() {
    m_updateButton->setVisible(m_updateAvailable && static_cast<bool>(m_commands.checkForUpdates));
}

void ContentView::updateFromMonitor() {
    const qsizetype count = m_monitor.publishedProcesses().size();
    m_countLabel->setText(tr("%n processes, latest on top", nullptr, static_cast<int>(count)));
    m_stack->setCurrentIndex(count == 0 ? 1 : 0);
    refreshSoon();
}

void ContentView::updateFilterBar() {
    const Monitor::ProcessType type = m_monitor.processType();
    if (QAbstractButton* button = m_processTypeGroup->button(static_cast<int>(type))) {
        const QSignalBlocker blocker(m_processTypeGroup);
        button->setChecked(true);
    }
    {
        const QSignalBlocker blocker(m_regularOnly);
        m_regularOnly->setChecked(m_monitor.showRegularAppsOnly());
    }
    // Stopped rows show no time, so neither does the heading.
    m_timeActiveHeading->setVisible(type != Monitor::ProcessType::Stopped);
}

void ContentView::applyWindowSize() {
    const QSize size = contentSize(m_preferences.value(PreferenceKeys::windowSize));
    if (size == this->size() && maximumSize() == size) {
        return;
    }
    fitTo(size);
    refreshSoon();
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
    run(m_commands.dismissAbout);
    run(m_commands.closeSettingsWindow);
    run(m_commands.checkIfDue);
    m_list->scrollToTop();
    m_refreshTimer->start(0);
}

void ContentView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_refreshTimer->stop();
    }
}

void ContentView::refreshSoon() {
    // After the list has laid out its new rows, so the rows in view are the ones looked at.
    if (isVisible()) {
        m_refreshTimer->start(0);
    }
}

void ContentView::tick() {
    // A bound on the wait, so a stepped wall clock or a suspend leaves a text wrong for a minute
    // at most; and a few milliseconds past the change, so the text has surely changed.
    constexpr qint64 longestWait = 60'000;
    constexpr qint64 pastTheChange = 5;
    const auto [first, last] = m_list->visibleRows();
    const QDateTime nextChange = m_model->refreshTimeActive(first, last);
    if (!nextChange.isValid()) {
        return;
    }
    const qint64 wait = std::clamp<qint64>(m_clock.now().msecsTo(nextChange), 0, longestWait);
    m_refreshTimer->start(static_cast<int>(wait + pastTheChange));
}
