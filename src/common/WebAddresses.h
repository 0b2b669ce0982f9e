#pragma once

#include <QUrl>

#include <optional>

// The three web pages the application links to, set at build time and parsed once on first
// use. Only a valid https address with a host is ever handed out: anything else is nothing,
// and the control that would open it stays disabled.
namespace WebAddresses {
std::optional<QUrl> website();       // the project's website (About, "Visit website")
std::optional<QUrl> coffeePage();    // the maker's Buy Me a Coffee page
std::optional<QUrl> donationPage();  // the maker's PayPal donation page

// The rule above, for one address text.
std::optional<QUrl> parseSecureAddress(const QString& text);
}  // namespace WebAddresses
