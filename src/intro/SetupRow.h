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

    bool isOn() const { return on_; }
    void setOn(bool on);
    void setAccent(const QColor& accent);

    QPushButton* button() const { return button_; }
    QString statusText() const;

Q_SIGNALS:
    void actionRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Texts texts_;
    bool on_ = false;
    QColor accent_ = Qt::green;
    IconTile* status_;
    QLabel* statusText_;
    QPushButton* button_;
    QGraphicsOpacityEffect* fade_;
    QPropertyAnimation* fadeIn_;
};
