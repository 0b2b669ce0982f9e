#include "intro/IntroductionPage.h"

#include "common/BundleInfo.h"
#include "intro/IntroductionView.h"

namespace {
bool isDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}
}  // namespace

namespace IntroductionPages {
QList<IntroductionPage> all() {
    return {IntroductionPage::Welcome, IntroductionPage::Filter, IntroductionPage::Customize,
            IntroductionPage::Setup};
}

IntroductionPage previous(IntroductionPage page) {
    return page == IntroductionPage::Welcome
               ? page
               : static_cast<IntroductionPage>(static_cast<int>(page) - 1);
}

IntroductionPage next(IntroductionPage page) {
    return page == IntroductionPage::Setup
               ? page
               : static_cast<IntroductionPage>(static_cast<int>(page) + 1);
}

QColor accent(IntroductionPage page, const QPalette& palette) {
    const bool dark = isDark(palette);
    switch (page) {
        case IntroductionPage::Welcome:
            return dark ? QColor(0x0a, 0x84, 0xff) : QColor(0x00, 0x7a, 0xff);
        case IntroductionPage::Filter:
            return dark ? QColor(0xff, 0x9f, 0x0a) : QColor(0xff, 0x95, 0x00);
        case IntroductionPage::Customize:
            return dark ? QColor(0xbf, 0x5a, 0xf2) : QColor(0xaf, 0x52, 0xde);
        case IntroductionPage::Setup:
            return dark ? QColor(0x30, 0xd1, 0x58) : QColor(0x34, 0xc7, 0x59);
    }
    return {};
}

QString headerSymbol(IntroductionPage page) {
    switch (page) {
        case IntroductionPage::Welcome:
            return QStringLiteral("macwindow.on.rectangle");
        case IntroductionPage::Filter:
            return QStringLiteral("line.3.horizontal.decrease");
        case IntroductionPage::Customize:
            return QStringLiteral("slider.horizontal.3");
        case IntroductionPage::Setup:
            return QStringLiteral("checklist");
    }
    return {};
}

QString title(IntroductionPage page) {
    switch (page) {
        case IntroductionPage::Welcome:
            return IntroductionView::tr("Welcome to %1").arg(BundleInfo::applicationName());
        case IntroductionPage::Filter:
            return IntroductionView::tr("Filter and Find");
        case IntroductionPage::Customize:
            return IntroductionView::tr("Make It Yours");
        case IntroductionPage::Setup:
            return IntroductionView::tr("Set It Up");
    }
    return {};
}

QString subtitle(IntroductionPage page) {
    switch (page) {
        case IntroductionPage::Welcome:
            return IntroductionView::tr("See which apps you used, and for how long.");
        case IntroductionPage::Filter:
            return IntroductionView::tr("Narrow the history down to what you're looking for.");
        case IntroductionPage::Customize:
            return IntroductionView::tr("Adjust the panel and the tray to your taste.");
        case IntroductionPage::Setup:
            return IntroductionView::tr("One optional choice to get the most out of it.");
    }
    return {};
}

QList<FeatureRowContent> featureRows(IntroductionPage page) {
    switch (page) {
        case IntroductionPage::Welcome:
            return {
                {QStringLiteral("menubar.rectangle"), IntroductionView::tr("Lives in the Tray"),
                 IntroductionView::tr(
                     "Quorvane has no taskbar entry. The tray shows the icon and name of the app "
                     "you're using; click it to open the history.")},
                {QStringLiteral("clock.arrow.circlepath"),
                 IntroductionView::tr("Activation History"),
                 IntroductionView::tr(
                     "Every app you switch to is listed, newest on top, with how long it has been "
                     "active.")},
                {QStringLiteral("questionmark.circle"), IntroductionView::tr("Read This Again"),
                 IntroductionView::tr(
                     "Show Introduction in the panel's menu (the ☰ button) brings this tour back "
                     "whenever you like.")},
            };
        case IntroductionPage::Filter:
            return {
                {QStringLiteral("line.3.horizontal.decrease.circle"),
                 IntroductionView::tr("All, Running or Stopped"),
                 IntroductionView::tr(
                     "Show every app you used, only the ones still running, or only the ones that "
                     "have quit.")},
                {QStringLiteral("app.badge.checkmark"), IntroductionView::tr("Regular Apps Only"),
                 IntroductionView::tr(
                     "Hide background helpers and agents to keep the list to the apps you actually "
                     "see.")},
                {QStringLiteral("folder"), IntroductionView::tr("Find the App on Disk"),
                 IntroductionView::tr("Click a process to show it in the file manager.")},
                {QStringLiteral("eye.slash"), IntroductionView::tr("Leave Apps Out"),
                 IntroductionView::tr(
                     "Right-click a process and choose Remove from monitoring. Settings ▸ Excluded "
                     "brings it back.")},
            };
        case IntroductionPage::Customize:
            return {
                {QStringLiteral("rectangle.expand.vertical"), IntroductionView::tr("Panel Size"),
                 IntroductionView::tr(
                     "Small, Medium or Big, from Panel Size in the panel's menu.")},
                {QStringLiteral("paintpalette"), IntroductionView::tr("Tray Look"),
                 IntroductionView::tr(
                     "Settings ▸ General shows the tray icon in color, grayscale or black and "
                     "white, and sets how much of the name fits, or hides the name for just the "
                     "icon in a frame.")},
                {QStringLiteral("square.and.arrow.up"), IntroductionView::tr("Export"),
                 IntroductionView::tr(
                     "Save the history as JSON, CSV, XML or plain text with Export History in the "
                     "panel's menu.")},
                {QStringLiteral("power"), IntroductionView::tr("Quit With Care"),
                 IntroductionView::tr(
                     "Turn on Warn before quit in Settings ▸ General so Ctrl+Q doesn't end your "
                     "history by accident.")},
            };
        case IntroductionPage::Setup:
            return {};
    }
    return {};
}
}  // namespace IntroductionPages
