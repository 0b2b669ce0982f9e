#include "intro/IntroductionWindowController.h"

#include "common/BundleInfo.h"
#include "common/WindowPlacement.h"
#include "intro/IntroductionView.h"
#include "services/PreferenceKeys.h"
#include "services/Preferences.h"

#include <QAbstractButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
IntroductionWindowController::Schedule orDefault(IntroductionWindowController::Schedule schedule,
                                                 QObject* context) {
    if (schedule) {
        return schedule;
    }
    return [context](std::chrono::milliseconds delay, std::function<void()> task) {
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(task));
    };
}
}  // namespace

IntroductionWindowController::IntroductionWindowController(Preferences& preferences, Setup setup,
                                                           QObject* parent)
    : QObject(parent), preferences_(preferences), setup_(std::move(setup)) {
    setup_.schedule = orDefault(std::move(setup_.schedule), this);
    window_ = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                       Qt::WindowCloseButtonHint);
    window_->setObjectName(QStringLiteral("introductionWindow"));
    window_->setWindowTitle(tr("Welcome to %1").arg(BundleInfo::applicationName()));
    auto* layout = new QVBoxLayout(window_);
    layout->setContentsMargins(0, 0, 0, 0);
    installFreshView();
}

IntroductionWindowController::~IntroductionWindowController() {
    delete window_.data();
}

void IntroductionWindowController::installFreshView() {
    auto* fresh = new IntroductionView(
        setup_.launchAtLogin ? setup_.launchAtLogin() : std::unique_ptr<LaunchAtLogin>(), window_);
    connect(fresh, &IntroductionView::dismissRequested, this, &IntroductionWindowController::close);
    if (view_) {
        window_->layout()->replaceWidget(view_, fresh);
        // The old tour may be the one asking (a button of it has focus): let it finish first.
        view_->hide();
        view_->deleteLater();
    } else {
        window_->layout()->addWidget(fresh);
    }
    view_ = fresh;
    // One height for every page, measured for the fixed width; the user cannot resize it.
    window_->setFixedSize(IntroductionView::kWidth,
                          fresh->heightForWidth(IntroductionView::kWidth));
}

void IntroductionWindowController::show() {
    installFreshView();
    WindowPlacement::centreOnScreen(window_);
    window_->show();
    window_->raise();
    // The window manager may refuse focus to a window the user did not click; that is its call.
    window_->activateWindow();
    view_->primaryButton()->setFocus();
}

void IntroductionWindowController::close() {
    window_->close();
}

void IntroductionWindowController::showIfFirstLaunch() {
    if (!shouldShowIntroduction(preferences_, setup_.updaterLaunchedBefore)) {
        return;
    }
    setup_.schedule(kFirstLaunchDelay, [this] { show(); });
}

bool IntroductionWindowController::shouldShowIntroduction(
    Preferences& preferences, const std::function<bool()>& updaterLaunchedBefore) {
    if (preferences.value(PreferenceKeys::hasSeenIntroduction)) {
        return false;
    }
    preferences.setValue(PreferenceKeys::hasSeenIntroduction, true);
    return !(updaterLaunchedBefore && updaterLaunchedBefore());
}
