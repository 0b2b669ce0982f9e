#include "settings/SettingsPane.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

SettingsPane::SettingsPane(QWidget* parent) : QScrollArea(parent), m_form(new QWidget) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    viewport()->setBackgroundRole(QPalette::Window);
    m_sections = new QVBoxLayout(m_form);
    m_sections->setSpacing(12);
    m_form->installEventFilter(this);
    setWidget(m_form);
}

QFormLayout* SettingsPane::addSection(const QString& header) {
    auto* section = new QGroupBox(header, m_form);
    auto* rows = new QFormLayout(section);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_sections->addWidget(section);
    return rows;
}

void SettingsPane::addContent(QWidget* content) {
    content->setParent(m_form);
    m_sections->addWidget(content);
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
    return {QScrollArea::sizeHint().width(), int(std::ceil(m_height.frameHeight(ceiling())))};
}

QSize SettingsPane::minimumSizeHint() const {
    return {QScrollArea::minimumSizeHint().width(), sizeHint().height()};
}

bool SettingsPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_form && event->type() == QEvent::LayoutRequest) {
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
    const int width = viewport()->width() > 0 ? viewport()->width() : m_form->sizeHint().width();
    const int content =
        m_form->hasHeightForWidth() ? m_form->heightForWidth(width) : m_form->sizeHint().height();
    const QMargins margins = viewportMargins();
    const double bottomInset = frameWidth() + margins.bottom();
    if (m_height.measure({double(content), 2 * bottomInset})) {
        updateGeometry();
    }
}
