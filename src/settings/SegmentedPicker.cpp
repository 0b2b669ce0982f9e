#include "settings/SegmentedPicker.h"

#include "common/GlassStyles.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

SegmentedPicker::SegmentedPicker(const QStringList& labels, const QString& accessibleName,
                                 QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)) {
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
        group_->addButton(segment, index);
        row->addWidget(segment);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(group_, &QButtonGroup::idClicked, this, &SegmentedPicker::picked);
    connect(group_, &QButtonGroup::idToggled, this, [this] { markChosen(); });
}

void SegmentedPicker::markChosen() {
    // The chosen segment in the selection colour, readable on light and dark palettes alike;
    // the others keep following the theme.
    for (QAbstractButton* segment : group_->buttons()) {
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
    return group_->checkedId();
}

void SegmentedPicker::setCurrentIndex(int index) {
    if (QAbstractButton* segment = group_->button(index)) {
        segment->setChecked(true);
    }
}
