#pragma once

#include <QToolButton>

class QVariantAnimation;

// A borderless button showing one of our symbols, which can hop up and back once to draw the
// eye to a value it controls.
class BouncingSymbolButton : public QToolButton {
    Q_OBJECT

public:
    BouncingSymbolButton(const QString& symbol, const QString& accessibleName,
                         QWidget* parent = nullptr);

    // Plays the hop from the start, also when one is under way.
    void bounce();
    bool isBouncing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_animation;
};
