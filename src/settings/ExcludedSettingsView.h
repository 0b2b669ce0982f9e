#pragma once

#include "settings/SettingsPane.h"
#include "tracking/ExcludedEntry.h"

#include <QHash>
#include <QIcon>
#include <QList>

#include <functional>

class QFormLayout;
class QLabel;

// The Excluded tab: the processes taken out of the history, oldest exclusion first, each with its
// exclusion key below its name (selectable, as the command line takes it) and a
// "Re-enable" button that hands the entry to onInclude. It holds no list of its own: its owner
// passes every new list in, and rows keep their identity (and focus) by stable key while other
// entries come and go.
class ExcludedSettingsView : public SettingsPane {
    Q_OBJECT

public:
    using IncludeAction = std::function<void(const ExcludedEntry& entry)>;
    // The icon of the installed application with the entry's stable key, or a generic one.
    using IconLookup = std::function<QIcon(const QString& stableKey)>;

    static constexpr int kIconSize = 22;
    static constexpr const char* kKeyFieldName = "exclusionKey";

    ExcludedSettingsView(IconLookup iconLookup, IncludeAction onInclude, QWidget* parent = nullptr);

    void setEntries(const QList<ExcludedEntry>& entries);
    const QList<ExcludedEntry>& entries() const { return m_entries; }

private:
    QWidget* makeRow(const ExcludedEntry& entry);

    IconLookup m_iconLookup;
    IncludeAction m_onInclude;
    QList<ExcludedEntry> m_entries;
    QFormLayout* m_section;
    QLabel* m_emptyText;
    QHash<QString, QWidget*> m_rows;
};
