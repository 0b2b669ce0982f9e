#pragma once

#include <QString>

// Why a check or a download did not succeed, and how to say so to a user.
struct UpdateError {
    enum class Kind {
        NotHttps,          // the address is not https
        InsecureRedirect,  // the server sent us to a non-https address
        CertificateRejected,
        Unreachable,
        TimedOut,
        ServerError,   // an HTTP status other than 200
        FeedTooLarge,  // past the feed's size cap
        MalformedFeed,
        LengthMismatch,  // the archive is not the size the feed declared
        BadSignature,
        NoPublicKey,  // this build cannot verify downloads, so it refuses them
        SaveFailed,
        Cancelled,
    };

    Kind kind;
    QString detail;  // technical detail for the log; never the only thing a user sees

    // A sentence for the user's dialog.
    QString userMessage() const;
    // The sentence and, where there is one, the detail.
    QString logText() const;
};
