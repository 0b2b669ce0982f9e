#pragma once

#include "MonitorFixture.h"
#include "settings/ElidedLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include <algorithm>

// A monitor over a scripted workspace, for the settings panes.
struct SettingsFixture : MonitorFixture {
    explicit SettingsFixture(const QList<RunningApplication>& running = {}) {
        workspace.setRunningApplications(running);
        start();
        settle();
    }

    // pid, "org.example.<key>", name key in upper case.
    static RunningApplication app(qint32 pid, const QString& key) {
        return FakeWorkspace::application(pid, QStringLiteral("org.example.") + key, key.toUpper());
    }

    // Excludes the history record of that stable key, as the panel's menu does.
    void exclude(const QString& stableKey) {
        for (const TrackedApp& record : monitor->processes()) {
            if (record.stableKey == stableKey) {
                monitor->exclude(record);
                return;
            }
        }
        qFatal("no record %s", qPrintable(stableKey));
    }

    // The widgets of that type the pane shows, top to bottom.
    template <typename W>
    static QList<W*> shownTopToBottom(const QWidget* pane) {
        QList<W*> widgets = pane->findChildren<W*>();
        widgets.removeIf([pane](const W* widget) { return !widget->isVisibleTo(pane); });
        std::sort(widgets.begin(), widgets.end(), [pane](const W* a, const W* b) {
            return a->mapTo(pane, QPoint()).y() < b->mapTo(pane, QPoint()).y();
        });
        return widgets;
    }

    // The names in the Excluded pane's rows, top to bottom.
    static QStringList shownNames(const QWidget* pane) {
        QStringList names;
        for (const ElidedLabel* label : shownTopToBottom<ElidedLabel>(pane)) {
            names.append(label->text());
        }
        return names;
    }

    // The button or check box of a pane with this text.
    template <typename Button = QAbstractButton>
    static Button* button(const QWidget* pane, const QString& text) {
        const QList<Button*> buttons = pane->findChildren<Button*>();
        for (Button* candidate : buttons) {
            if (candidate->text() == text) {
                return candidate;
            }
        }
        return nullptr;
    }
};
