#include "shell/BarView.h"

#include "services/PreferenceKeys.h"
#include "services/Preferences.h"
#include "shell/tray/StatusItem.h"
#include "tracking/Monitor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QList>
#include <QPixmap>
#include <QTextBoundaryFinder>

#include <cmath>

namespace {
const QString kEllipsis = QStringLiteral("\u2026");
const QString kAlphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
// No limit a user can choose needs more; it ends the search for a font that measures nothing.
constexpr qsizetype kLongestGuide = 1000;
}  // namespace

qreal trayTextWidth(const QString& text) {
    return QFontMetricsF(QGuiApplication::font()).horizontalAdvance(text);
}

qreal titleLimit(double averageCharacters, const TextWidth& width) {
    const qreal averageCharacter = width(kAlphabet) / qreal(kAlphabet.size());
    // std::round takes halves away from zero, as the setting's meaning asks.
    return std::round(averageCharacter * averageCharacters);
}

QString middleTruncated(const QString& text, qreal limit, const TextWidth& width) {
    if (width(text) <= limit) {
        return text;
    }
    // Offsets of every user-perceived character's start, and the text's end.
    QList<qsizetype> boundaries;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = 0; at != -1; at = finder.toNextBoundary()) {
        boundaries.append(at);
    }
    const qsizetype count = boundaries.size() - 1;

    // A longer candidate is never narrower, so a binary search over the kept count finds the
    // longest that fits with about log2(count) measurements.
    QString best = kEllipsis;
    qsizetype low = 0;
    qsizetype high = count - 1;
    while (low <= high) {
        const qsizetype keep = (low + high) / 2;
        const qsizetype head = (keep + 1) / 2;
        const qsizetype tail = keep / 2;
        const QString candidate =
            text.left(boundaries[head]) + kEllipsis + text.mid(boundaries[count - tail]);
        if (width(candidate) <= limit) {
            best = candidate;
            low = keep + 1;
        } else {
            high = keep - 1;
        }
    }
    return best;
}

QString labelGuide(qreal limit, const TextWidth& width) {
    QString guide;
    while (width(guide) < limit && guide.size() < kLongestGuide) {
        guide.append(kAlphabet.at(guide.size() % kAlphabet.size()));
    }
    return guide;
}

BarView::BarView(Monitor& monitor, Preferences& preferences, StatusItem& statusItem,
                 QObject* parent)
    : QObject(parent), m_monitor(monitor), m_preferences(preferences), m_statusItem(statusItem) {
    // Queued: everyone else who hears of a switch (the scripting interface's FrontmostChanged
    // above all) hears of it before the icon is drawn, written and sent to the tray.
    connect(&m_monitor, &Monitor::frontmostAppChanged, this, &BarView::render,
            Qt::QueuedConnection);
    // The icon's filter and frame are the monitor's settings; its list filters do not show here.
    connect(&m_monitor, &Monitor::iconLookChanged, this, &BarView::render);
    m_preferences.onChange(PreferenceKeys::showMenubarTitle, this, &BarView::render);
    connect(&m_statusItem, &StatusItem::drawsLabelChanged, this, &BarView::render);
    m_preferences.onChange(PreferenceKeys::menubarTitleWidth, this, &BarView::render);
    // The frame is drawn in the palette's text colour and the limit follows the font.
    QCoreApplication::instance()->installEventFilter(this);
    render();
}

void BarView::setTextWidth(TextWidth width) {
    m_textWidth = width ? std::move(width) : TextWidth(trayTextWidth);
    m_labelRoom.reset();
    render();
}

const BarView::LabelRoom& BarView::labelRoom(double averageCharacters) const {
    if (!m_labelRoom || m_labelRoom->averageCharacters != averageCharacters) {
        const qreal limit = titleLimit(averageCharacters, m_textWidth);
        m_labelRoom = LabelRoom{averageCharacters, limit, labelGuide(limit, m_textWidth)};
    }
    return *m_labelRoom;
}

BarView::Content BarView::content() const {
    const bool showTitle = m_preferences.value(PreferenceKeys::showMenubarTitle);
    const QString name = m_monitor.titleBarName();

    Content content;
    // The user's frame is honoured only around a lone icon.
    content.icon = m_monitor.titleBarIcon(!showTitle, QGuiApplication::palette());
    if (showTitle && m_statusItem.drawsLabel()) {
        const LabelRoom& room = labelRoom(m_preferences.value(PreferenceKeys::menubarTitleWidth));
        content.label = middleTruncated(name, room.limit, m_textWidth);
        content.labelGuide = room.guide;
    }
    content.toolTip = name;
    content.menuName = name;
    const auto& front = m_monitor.frontmostApp();
    if (front && front->icon && !front->icon->isNull()) {
        content.menuIcon = QIcon(QPixmap::fromImage(*front->icon));
    }
    return content;
}

void BarView::render() {
    const Content rendered = content();
    m_statusItem.setIcon(rendered.icon);
    m_statusItem.setLabel(rendered.label, rendered.labelGuide);
    m_statusItem.setToolTip(rendered.toolTip);
    m_statusItem.setMenuEntry(rendered.menuName, rendered.menuIcon);
}

bool BarView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::ApplicationPaletteChange || type == QEvent::ApplicationFontChange) &&
        watched == QCoreApplication::instance()) {
        if (type == QEvent::ApplicationFontChange) {
            m_labelRoom.reset();
        }
        render();
    }
    return QObject::eventFilter(watched, event);
}
