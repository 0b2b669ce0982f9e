#pragma once

#include <QString>
#include <QWidget>

class IconTile;
class QGraphicsOpacityEffect;
class QLabel;
class QPropertyAnimation;
class QPushButton;

// A choice the user can make right from the tour: a status circle, a headline and a line that
// says what the choice does, with a button to make it. Once the choice is in force the circle
// shows a checkmark in the accent colour, the line says so and the button goes away.
class SetupRow : public QWidget {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString description;  // while off
        QString doneText;     // while on
        QString buttonTitle;
    };

    explicit SetupRow(const Texts& texts, QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    void setAccent(const QColor& accent);

    QPushButton* button() const { return m_button; }
    QString statusText() const;

Q_SIGNALS:
    void actionRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Texts m_texts;
    bool m_on = false;
    QColor m_accent = Qt::green;
    IconTile* m_status;
    QLabel* m_statusText;
    QPushButton* m_button;
    QGraphicsOpacityEffect* m_fade;
    QPropertyAnimation* m_fadeIn;
};
