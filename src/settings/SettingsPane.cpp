#include "settings/SettingsPane.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

SettingsPane::SettingsPane(QWidget* parent) : QScrollArea(parent), form_(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setBackgroundRole(QPalette::Window);
    sections_ = new QVBoxLayout(form_);
    sections_->setSpacing(12);
    form_->installEventFilter(this);
    setWidget(form_);
}

QFormLayout* SettingsPane::addSection(const QString& header) {
    auto* section = new QGroupBox(header, form_);
    auto* rows = new QFormLayout(section);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sections_->addWidget(section);
    return rows;
}

void SettingsPane::addContent(QWidget* content) {
    content->setParent(form_);
    sections_->addWidget(content);
}

double SettingsPane::ceiling() const {
    if (QGuiApplication::screens().isEmpty()) {
        return PaneHeight::ceiling(std::nullopt);
    }
    const QScreen* shownOn = screen();
    return PaneHeight::ceiling(shownOn != nullptr ? shownOn->availableGeometry().height()
                                                  : std::optional<double>());
}

QSize SettingsPane::sizeHint() const {
    return {QScrollArea::sizeHint().width(), int(std::ceil(height_.frameHeight(ceiling())))};
}

QSize SettingsPane::minimumSizeHint() const {
    return {QScrollArea::minimumSizeHint().width(), sizeHint().height()};
}

bool SettingsPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == form_ && event->type() == QEvent::LayoutRequest) {
        // After the form's own layout has run, so its height for the width is current.
        QMetaObject::invokeMethod(this, &SettingsPane::measure, Qt::QueuedConnection);
    }
    return QScrollArea::eventFilter(watched, event);
}

void SettingsPane::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    measure();
}

void SettingsPane::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    measure();
    // The screen, and so the ceiling, may differ from the last showing.
    updateGeometry();
}

void SettingsPane::measure() {
    const int width = viewport()->width() > 0 ? viewport()->width() : form_->sizeHint().width();
    const int content =
        form_->hasHeightForWidth() ? form_->heightForWidth(width) : form_->sizeHint().height();
    const QMargins margins = viewportMargins();
    const double bottomInset = frameWidth() + margins.bottom();
    if (height_.measure({double(content), 2 * bottomInset})) {
        updateGeometry();
    }
}
