#pragma once

#include "export/ExportFormat.h"

#include <QFileDialog>

class QLineEdit;

// The save dialog of an export: whatever name the user types, the chosen path ends in the
// format's extension (appended when missing), and the question whether to replace an existing
// file is asked about that final name. Works for Qt's own dialog and for a native one (portal,
// GTK), whose answer is corrected after it closes.
class ExportSaveDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit ExportSaveDialog(ExportFormat format, QWidget* parent = nullptr);

    void accept() override;

Q_SIGNALS:
    // The final path, its replacement agreed to where it existed.
    void pathChosen(const QString& path);

private:
    // The name field of Qt's own dialog while it is on screen; null for a native dialog.
    QLineEdit* ownNameField() const;
    bool confirmReplace(const QString& path);

    ExportFormat m_format;
};
