#include "common/WebAddresses.h"

namespace WebAddresses {
std::optional<QUrl> parseSecureAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

std::optional<QUrl> website() {
    static const std::optional<QUrl> address =
        parseSecureAddress(QStringLiteral(QUORVANE_WEBSITE_URL));
    return address;
}

std::optional<QUrl> coffeePage() {
    static const std::optional<QUrl> address =
        parseSecureAddress(QStringLiteral(QUORVANE_COFFEE_URL));
    return address;
}

std::optional<QUrl> donationPage() {
    static const std::optional<QUrl> address =
        parseSecureAddress(QStringLiteral(QUORVANE_DONATION_URL));
    return address;
}
}  // namespace WebAddresses
