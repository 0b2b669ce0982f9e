#include "settings/SegmentedPicker.h"

#include "common/GlassStyles.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedPicker::SegmentedPicker(const QStringList& labels, const QString& accessibleName,
                                 QWidget* parent)
    : QWidget(parent), m_group(new QButtonGroup(this)) {
    setAccessibleName(accessibleName);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int index = 0; index < labels.size(); ++index) {
        // An ampersand in a label is text, not a keyboard mnemonic.
        auto* segment = new QPushButton(QString(labels.at(index)).replace(u'&', u"&&"_qs), this);
        segment->setCheckable(true);
        segment->setAutoDefault(false);
        segment->setAccessibleName(labels.at(index));
        m_group->addButton(segment, index);
        row->addWidget(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedPicker::picked);
    connect(m_group, &QButtonGroup::idToggled, this, [this] { markChosen(); });
}

void SegmentedPicker::markChosen() {
    // The chosen segment in the selection colour, readable on light and dark palettes alike;
    // the others keep following the theme.
    for (QAbstractButton* segment : m_group->buttons()) {
        if (segment->isChecked()) {
            glassProminentButtonStyle(segment, palette().color(QPalette::Highlight));
        } else {
            segment->setPalette(QPalette());
        }
    }
}

void SegmentedPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        markChosen();
    }
}

int SegmentedPicker::currentIndex() const {
    return m_group->checkedId();
}

void SegmentedPicker::setCurrentIndex(int index) {
    if (QAbstractButton* segment = m_group->button(index)) {
        segment->setChecked(true);
    }
}
