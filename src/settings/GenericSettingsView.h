#pragma once

#include "services/LoginItemManager.h"
#include "settings/SettingsPane.h"

#include <functional>

class BouncingSymbolButton;
class Monitor;
class Preferences;
class QCheckBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QSlider;
class SegmentedPicker;

// The General tab: how the tray item looks (icon treatment with a live preview, frame, the
// front application's name and its width), launch at login, the quit warning, the version and
// the way back into the introduction. Every control writes its setting at once and follows
// writes made elsewhere; the icon settings go through the Monitor, the others straight into the
// preferences.
class GenericSettingsView : public SettingsPane {
    Q_OBJECT

public:
    static constexpr int kMinimumTitleWidth = 6;
    static constexpr int kMaximumTitleWidth = 32;
    static constexpr int kPreviewSize = 20;

    // Monitor and preferences must outlive the view. Without a showIntroduction action the
    // "Show Introduction" button stays disabled.
    GenericSettingsView(Monitor& monitor, Preferences& preferences,
                        std::function<void()> showIntroduction = {}, QWidget* parent = nullptr);

    // The preview as last rendered; null when the application has no icon to show.
    const QPixmap& previewPixmap() const { return m_preview; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildTraySection();
    void buildStartupSection();
    void buildAboutSection();
    // Sets every control from the stored settings without writing anything back.
    void load();
    void refreshPreviewIcon();
    void stepTitleWidth(int step);
    void toggleLaunchAtLogin();

    Monitor& m_monitor;
    Preferences& m_preferences;
    std::function<void()> m_showIntroduction;
    LoginItemManager m_loginItems;

    QFormLayout* m_tray = nullptr;
    QLabel* m_previewLabel = nullptr;
    QPixmap m_preview;
    SegmentedPicker* m_iconFilter = nullptr;
    QCheckBox* m_showTitle = nullptr;
    QLabel* m_showTitleHint = nullptr;
    QCheckBox* m_iconFrame = nullptr;
    QWidget* m_iconFrameRow = nullptr;
    QLabel* m_titleWidthLabel = nullptr;
    QWidget* m_titleWidthRow = nullptr;
    BouncingSymbolButton* m_narrower = nullptr;
    QSlider* m_titleWidth = nullptr;
    BouncingSymbolButton* m_wider = nullptr;
    QCheckBox* m_launchAtLogin = nullptr;
    QCheckBox* m_warnBeforeQuit = nullptr;
    QPushButton* m_showIntroductionButton = nullptr;
    int m_shownTitleWidth = -1;
};
