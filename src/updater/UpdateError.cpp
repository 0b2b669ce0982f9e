#include "updater/UpdateError.h"

#include <QCoreApplication>

QString UpdateError::userMessage() const {
    switch (kind) {
        case Kind::NotHttps:
            return QCoreApplication::translate(
                "UpdateError",
                "The update address does not use a secure connection, so it was not "
                "contacted.");
        case Kind::InsecureRedirect:
            return QCoreApplication::translate(
                "UpdateError",
                "The update server tried to switch to an insecure connection, so the "
                "transfer was stopped.");
        case Kind::CertificateRejected:
            return QCoreApplication::translate(
                "UpdateError",
                "The update server's identity could not be verified, so the "
                "connection was refused.");
        case Kind::Unreachable:
            return QCoreApplication::translate(
                "UpdateError",
                "The update server could not be reached. Check your network "
                "connection and try again.");
        case Kind::TimedOut:
            return QCoreApplication::translate(
                "UpdateError", "The update server stopped answering. Try again later.");
        case Kind::ServerError:
            return QCoreApplication::translate(
                "UpdateError",
                "The update server could not provide the update information right "
                "now. Try again later.");
        case Kind::FeedTooLarge:
            return QCoreApplication::translate(
                "UpdateError",
                "The update information is far larger than expected and was not "
                "read.");
        case Kind::MalformedFeed:
            return QCoreApplication::translate("UpdateError",
                                               "The update information could not be read.");
        case Kind::LengthMismatch:
            return QCoreApplication::translate(
                "UpdateError",
                "The downloaded update is not the size it was announced with, so it "
                "was deleted.");
        case Kind::BadSignature:
            return QCoreApplication::translate(
                "UpdateError",
                "The downloaded update does not carry a valid signature from its "
                "developers, so it was deleted.");
        case Kind::NoPublicKey:
            return QCoreApplication::translate(
                "UpdateError",
                "This build cannot verify downloaded updates, so it does not download "
                "them. Get the new version from the project's website.");
        case Kind::SaveFailed:
            return QCoreApplication::translate("UpdateError",
                                               "The update could not be saved in your download "
                                               "folder.");
        case Kind::Cancelled:
            return QCoreApplication::translate("UpdateError", "The download was cancelled.");
    }
    return {};
}

QString UpdateError::logText() const {
    if (detail.isEmpty()) {
        return userMessage();
    }
    return userMessage() + QStringLiteral(" (") + detail + u')';
}
