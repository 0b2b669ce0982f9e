#include "settings/ExcludedSettingsView.h"

#include "common/GlassStyles.h"
#include "common/Symbols.h"
#include "settings/ElidedLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Takes the row out of the form; the widget itself lives on.
void takeOut(QFormLayout* form, QWidget* row) {
    const QFormLayout::TakeRowResult taken = form->takeRow(row);
    delete taken.labelItem;
    delete taken.fieldItem;
}
}  // namespace

ExcludedSettingsView::ExcludedSettingsView(IconLookup iconLookup, IncludeAction onInclude,
                                           QWidget* parent)
    : SettingsPane(parent), m_iconLookup(std::move(iconLookup)), m_onInclude(std::move(onInclude)) {
    m_section = addSection(tr("Excluded Processes"));
    m_emptyText = new QLabel(tr("No processes are excluded. Right-click a process in the panel to "
                                "remove it from monitoring."),
                             this);
    m_emptyText->setTextFormat(Qt::PlainText);
    m_emptyText->setWordWrap(true);
    m_emptyText->setForegroundRole(QPalette::PlaceholderText);
    m_section->addRow(m_emptyText);
}

void ExcludedSettingsView::setEntries(const QList<ExcludedEntry>& entries) {
    m_entries = entries;
    QHash<QString, QWidget*> kept;
    for (const ExcludedEntry& entry : m_entries) {
        QWidget* row = m_rows.take(entry.stableKey);
        if (row == nullptr) {
            row = makeRow(entry);
        }
        kept.insert(entry.stableKey, row);
    }
    // Rows of entries that left: the button pressed may be one of them, still delivering its
    // click, so it goes once the event loop is back.
    for (QWidget* gone : std::as_const(m_rows)) {
        takeOut(m_section, gone);
        gone->hide();
        gone->deleteLater();
    }
    m_rows = std::move(kept);
    // Lay the rows out in the list's order, below the empty-state text.
    for (const ExcludedEntry& entry : m_entries) {
        QWidget* row = m_rows.value(entry.stableKey);
        if (m_section->indexOf(row) >= 0) {
            takeOut(m_section, row);
        }
        m_section->addRow(row);
        row->show();
    }
    m_section->setRowVisible(m_emptyText, m_entries.isEmpty());
}

QWidget* ExcludedSettingsView::makeRow(const ExcludedEntry& entry) {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);

    QIcon icon = m_iconLookup ? m_iconLookup(entry.stableKey) : QIcon();
    if (icon.isNull()) {
        icon = Symbols::icon(QStringLiteral("app"));
    }
    auto* iconLabel = new QLabel(row);
    iconLabel->setFixedSize(kIconSize, kIconSize);
    iconLabel->setPixmap(icon.pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    layout->addWidget(iconLabel);

    auto* name = new ElidedLabel(entry.name, row);
    // The key, for `quorvane exclude` and `include`: a read-only field, so a long key neither
    // widens the window nor is lost (it scrolls), and it can be selected and copied.
    auto* key = new QLineEdit(entry.stableKey, row);
    key->setObjectName(QLatin1String(kKeyFieldName));
    key->setReadOnly(true);
    key->setFrame(false);
    key->setCursorPosition(0);
    key->setToolTip(entry.stableKey.toHtmlEscaped());
    key->setAccessibleName(tr("Exclusion key of %1").arg(entry.name.simplified()));
    QFont smaller = key->font();
    smaller.setPointSizeF(smaller.pointSizeF() * 0.85);
    key->setFont(smaller);
    QPalette secondary = key->palette();
    secondary.setColor(QPalette::Base, Qt::transparent);
    secondary.setColor(QPalette::Text, secondary.color(QPalette::PlaceholderText));
    key->setPalette(secondary);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(name);
    texts->addWidget(key);
    layout->addLayout(texts, 1);

    auto* reEnable = new QPushButton(tr("Re-enable"), row);
    reEnable->setAutoDefault(false);
    reEnable->setAccessibleName(tr("Re-enable %1").arg(entry.name.simplified()));
    glassProminentButtonStyle(reEnable, palette().color(QPalette::Highlight));
    layout->addWidget(reEnable);

    // The entry as it was when the row was made: its key is what identifies it.
    connect(reEnable, &QPushButton::clicked, this, [this, entry] {
        if (m_onInclude) {
            m_onInclude(entry);
        }
    });
    return row;
}
