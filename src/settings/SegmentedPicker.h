#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

// A row of joined buttons of which exactly one is chosen, like a segmented control. Each
// segment is a focusable button named by its label; the row as a whole carries the accessible
// name given.
class SegmentedPicker : public QWidget {
    Q_OBJECT

public:
    SegmentedPicker(const QStringList& labels, const QString& accessibleName,
                    QWidget* parent = nullptr);

    int currentIndex() const;
    // Shows the choice without announcing it.
    void setCurrentIndex(int index);

Q_SIGNALS:
    // Only when the user picks a segment.
    void picked(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void markChosen();

    QButtonGroup* m_group;
};
