#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Monitor;
class Preferences;
class StatusItem;

// The width of a text as the tray draws it, in logical pixels.
using TextWidth = std::function<qreal(const QString& text)>;

// Measures in the application's general font, fetched anew on every call so a font change
// applies at once. Tray hosts draw their labels in the desktop's general font, which is what
// the platform theme gives the application.
qreal trayTextWidth(const QString& text);

// The widest the shown name may be: the average character width of the alphabet in the tray's
// font times `averageCharacters`, rounded to a whole number, halves away from zero.
qreal titleLimit(double averageCharacters, const TextWidth& width);

// `text` itself when it fits within `limit`, else the longest form that keeps its start and its
// end around a "…" and fits (the start gets the odd character). Cuts only between whole
// user-perceived characters; "…" alone when nothing more fits.
QString middleTruncated(const QString& text, qreal limit, const TextWidth& width);

// The shortest run of the alphabet (repeated when needed) at least `limit` wide: a text as wide as
// any label cut to `limit`, for hosts that keep room for the widest label.
QString labelGuide(qreal limit, const TextWidth& width);

// What the tray item shows: the front application's icon and, when the user wants it, its name
// cut to the width chosen in settings. Renders on every change of the front application, of its
// own two settings or the icon settings, and of the palette or font, and pushes the result into
// the status item.
class BarView : public QObject {
    Q_OBJECT

public:
    struct Content {
        QIcon icon;
        QString label;       // empty while the name is hidden
        QString labelGuide;  // empty while the name is hidden
        QString toolTip;
        QString menuName;
        QIcon menuIcon;  // null while nothing is in front or the front app has no icon
    };

    // The monitor, the preferences and the status item must outlive the view.
    BarView(Monitor& monitor, Preferences& preferences, StatusItem& statusItem,
            QObject* parent = nullptr);

    // Tests measure with a fixed width per character.
    void setTextWidth(TextWidth width);

    Content content() const;
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The room for a name, which depends on the width setting and the font alone: measured
    // once for them, not on every switch of application.
    struct LabelRoom {
        double averageCharacters = 0;
        qreal limit = 0;
        QString guide;
    };
    const LabelRoom& labelRoom(double averageCharacters) const;

    Monitor& m_monitor;
    Preferences& m_preferences;
    StatusItem& m_statusItem;
    TextWidth m_textWidth = trayTextWidth;
    mutable std::optional<LabelRoom> m_labelRoom;
};
