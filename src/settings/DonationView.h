#pragma once

#include "settings/SettingsPane.h"

#include <QUrl>

#include <optional>

class QPushButton;
class Workspace;

// The Donation tab: says that the application is free and offers two buttons that open the
// maker's donation pages in the default browser. The settings window stays open.
class DonationView : public SettingsPane {
    Q_OBJECT

public:
    static constexpr int kArtworkSize = 24;

    // The workspace opens the pages and must outlive the view.
    explicit DonationView(Workspace& workspace, QWidget* parent = nullptr);

private:
    QPushButton* makeButton(const QString& text, const QString& artwork,
                            const std::optional<QUrl>& address);

    Workspace& m_workspace;
};
