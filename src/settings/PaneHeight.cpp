#include "settings/PaneHeight.h"

#include <algorithm>
#include <cmath>

bool operator==(const PaneHeight::Measurement& a, const PaneHeight::Measurement& b) {
    return std::abs(a.content - b.content) < 1;
}

double PaneHeight::ceiling(std::optional<double> visibleScreenHeight) {
    if (!visibleScreenHeight) {
        return kCeilingWithoutScreen;
    }
    return std::max(*visibleScreenHeight - kScreenMargin, kLowestCeiling);
}

bool PaneHeight::measure(const Measurement& measurement) {
    if (m_last && *m_last == measurement) {
        return false;
    }
    m_last = measurement;
    const double height = measurement.content + measurement.insets;
    const bool changed = height != m_contentHeight;
    m_contentHeight = height;
    return changed;
}

double PaneHeight::frameHeight(double ceiling) const {
    return std::min(ceiling, std::max(kFloor, m_contentHeight));
}
