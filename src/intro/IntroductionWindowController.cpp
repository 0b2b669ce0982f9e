#include "intro/IntroductionWindowController.h"

#include "common/BundleInfo.h"
#include "common/CloseShortcuts.h"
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
    : QObject(parent), m_preferences(preferences), m_setup(std::move(setup)) {
    m_setup.schedule = orDefault(std::move(m_setup.schedule), this);
}

IntroductionWindowController::~IntroductionWindowController() {
    delete m_window.data();
}

QWidget* IntroductionWindowController::window() {
    if (!m_window) {
        m_window = new QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint);
        m_window->setObjectName(QStringLiteral("introductionWindow"));
        m_window->setWindowTitle(tr("Welcome to %1").arg(BundleInfo::applicationName()));
        auto* layout = new QVBoxLayout(m_window);
        layout->setContentsMargins(0, 0, 0, 0);
        CloseShortcuts::install(m_window, CloseShortcuts::Escape::Closes);
        m_view = nullptr;
    }
    return m_window;
}

void IntroductionWindowController::installFreshView() {
    window();
    auto* fresh = new IntroductionView(
        m_setup.launchAtLogin ? m_setup.launchAtLogin() : std::unique_ptr<LaunchAtLogin>(),
        m_window);
    connect(fresh, &IntroductionView::dismissRequested, this, &IntroductionWindowController::close);
    if (m_view) {
        // The layout hands back the old view's item, which is ours to delete.
        delete m_window->layout()->replaceWidget(m_view, fresh);
        // The old tour may be the one asking (a button of it has focus): let it finish first.
        m_view->hide();
        m_view->deleteLater();
    } else {
        m_window->layout()->addWidget(fresh);
    }
    m_view = fresh;
    // One height for every page, measured for the fixed width; the user cannot resize it.
    m_window->setFixedSize(IntroductionView::kWidth,
                           fresh->heightForWidth(IntroductionView::kWidth));
}

void IntroductionWindowController::show() {
    installFreshView();
    WindowPlacement::centreOnScreen(m_window);
    m_window->show();
    m_window->raise();
    // The window manager may refuse focus to a window the user did not click; that is its call.
    m_window->activateWindow();
    m_view->primaryButton()->setFocus();
}

void IntroductionWindowController::close() {
    if (m_window) {
        m_window->close();
    }
}

void IntroductionWindowController::showIfFirstLaunch() {
    if (!shouldShowIntroduction(m_preferences, m_setup.updaterLaunchedBefore)) {
        return;
    }
    m_setup.schedule(kFirstLaunchDelay, [this] { show(); });
}

bool IntroductionWindowController::shouldShowIntroduction(
    Preferences& preferences, const std::function<bool()>& updaterLaunchedBefore) {
    if (preferences.value(PreferenceKeys::hasSeenIntroduction)) {
        return false;
    }
    preferences.setValue(PreferenceKeys::hasSeenIntroduction, true);
    return !(updaterLaunchedBefore && updaterLaunchedBefore());
}
