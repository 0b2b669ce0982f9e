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
    const QPixmap& previewPixmap() const { return preview_; }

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

    Monitor& monitor_;
    Preferences& preferences_;
    std::function<void()> showIntroduction_;
    LoginItemManager loginItems_;

    QFormLayout* tray_ = nullptr;
    QLabel* previewLabel_ = nullptr;
    QPixmap preview_;
    SegmentedPicker* iconFilter_ = nullptr;
    QCheckBox* showTitle_ = nullptr;
    QLabel* showTitleHint_ = nullptr;
    QCheckBox* iconFrame_ = nullptr;
    QWidget* iconFrameRow_ = nullptr;
    QLabel* titleWidthLabel_ = nullptr;
    QWidget* titleWidthRow_ = nullptr;
    BouncingSymbolButton* narrower_ = nullptr;
    QSlider* titleWidth_ = nullptr;
    BouncingSymbolButton* wider_ = nullptr;
    QCheckBox* launchAtLogin_ = nullptr;
    QCheckBox* warnBeforeQuit_ = nullptr;
    QPushButton* showIntroductionButton_ = nullptr;
    int shownTitleWidth_ = -1;
};
