#include "settings/SettingsView.h"

#include "common/Symbols.h"
#include "settings/DonationView.h"
#include "settings/ExcludedSettingsView.h"
#include "settings/GenericSettingsView.h"
#include "tracking/Monitor.h"
#include "tracking/Workspace.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace {
QWidget* noUpdatesYet() {
    auto* text = new QLabel(QObject::tr("Update checks come in a later version."));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setForegroundRole(QPalette::PlaceholderText);
    return text;
}
}  // namespace

SettingsView::SettingsView(Monitor& monitor, Preferences& preferences, Parts parts, QWidget* parent)
    : QTabWidget(parent) {
    m_general = new GenericSettingsView(monitor, preferences, std::move(parts.showIntroduction));
    addPane(SettingsTab::General, m_general);

    m_excluded = new ExcludedSettingsView(
        [&monitor](const QString& stableKey) {
            return monitor.workspace().iconForApplication(stableKey);
        },
        [&monitor](const ExcludedEntry& entry) { monitor.include(entry.stableKey); });
    m_excluded->setEntries(monitor.excludedEntries());
    connect(&monitor, &Monitor::excludedEntriesChanged, m_excluded,
            [this, &monitor] { m_excluded->setEntries(monitor.excludedEntries()); });
    addPane(SettingsTab::Excluded, m_excluded);

    auto* update = new SettingsPane;
    update->addContent(parts.updateContent != nullptr ? parts.updateContent : noUpdatesYet());
    addPane(SettingsTab::Update, update);

    addPane(SettingsTab::Donation, new DonationView(monitor.workspace()));

    setCurrentIndex(0);
    connect(this, &QTabWidget::currentChanged, this, &SettingsView::followCurrentTab);
    followCurrentTab();
}

SettingsPane* SettingsView::pane(SettingsTab tab) const {
    return qobject_cast<SettingsPane*>(widget(int(allCases<SettingsTab>().indexOf(tab))));
}

void SettingsView::addPane(SettingsTab tab, SettingsPane* pane) {
    const int index = addTab(pane, Symbols::icon(settingsTabSymbol(tab)), settingsTabLabel(tab));
    setTabToolTip(index, settingsTabLabel(tab));
}

void SettingsView::followCurrentTab() {
    for (int index = 0; index < count(); ++index) {
        widget(index)->setSizePolicy(QSizePolicy::Preferred, index == currentIndex()
                                                                 ? QSizePolicy::Fixed
                                                                 : QSizePolicy::Ignored);
    }
    updateGeometry();
}

bool SettingsView::event(QEvent* event) {
    const bool handled = QTabWidget::event(event);
    switch (event->type()) {
        case QEvent::LayoutRequest:
            // A pane's height moved: QTabWidget lays its pages out but tells no one above it.
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LanguageChange:
            // The labels' width moved with the font or the language.
            updateGeometry();
            break;
        default:
            break;
    }
    return handled;
}

QSize SettingsView::sizeHint() const {
    // QTabWidget's own hint is that of its tallest page. The minimum counts only the page shown
    // (the others' heights are ignored) and the pane's minimum is its full height.
    return {widthForWholeTabs(), minimumSizeHint().height()};
}

int SettingsView::widthForWholeTabs() const {
    // The tab bar's own hint is every tab side by side at full length; the style decides how far
    // in from the frame's edge the bar starts, and the same is left free at the other end.
    QStyleOptionTabWidgetFrame frame;
    initStyleOption(&frame);
    frame.tabBarSize = tabBar()->sizeHint();
    frame.rect = QRect(QPoint(0, 0), QSize(frame.tabBarSize.width(), height()));
    const int inset =
        std::max(0, style()->subElementRect(QStyle::SE_TabWidgetTabBar, &frame, this).left());
    int width = std::max(kMinimumWidth, frame.tabBarSize.width() + 2 * inset);
    if (const QScreen* shownOn = screen()) {
        width = std::min(width, shownOn->availableGeometry().width());
    }
    return width;
}

void SettingsView::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    // Every appearance, however the window was opened. Focus-stealing prevention may refuse.
    window()->raise();
    window()->activateWindow();
}
