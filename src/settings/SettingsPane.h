#pragma once

#include "settings/PaneHeight.h"

#include <QScrollArea>

class QFormLayout;
class QVBoxLayout;

// One tab of the settings window: a form of sections that sizes itself to its content, between
// a floor and a ceiling taken from the screen it is on, so the window is as tall as the tab
// shown. Content taller than the ceiling scrolls. Each pane of the window derives from it and
// fills it with sections.
class SettingsPane : public QScrollArea {
    Q_OBJECT

public:
    explicit SettingsPane(QWidget* parent = nullptr);

    // A new section at the end of the form: a group box with the header (untitled when empty)
    // holding a form layout for the section's rows.
    QFormLayout* addSection(const QString& header = QString());
    // A whole widget as the next part of the form (a pane made elsewhere, such as Update's).
    void addContent(QWidget* content);

    // max(visible height of this pane's screen - 160, 400), or 620 with no screen at all.
    double ceiling() const;
    const PaneHeight& paneHeight() const { return m_height; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Reads the form's height at the current width and resizes the pane when it really moved.
    void measure();

    QWidget* m_form;
    QVBoxLayout* m_sections;
    PaneHeight m_height;
};
