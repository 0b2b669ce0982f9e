// The feed address and signing key come from the build (CMake cache variables), so only this
// file sees them.
#include "updater/Updater.h"

Updater::Configuration Updater::Configuration::builtIn() {
    Configuration configuration;
    configuration.feedUrl = QUrl(QStringLiteral(QUORVANE_UPDATE_FEED_URL), QUrl::StrictMode);
    configuration.publicKey = QStringLiteral(QUORVANE_UPDATE_PUBLIC_KEY);
    return configuration;
}
