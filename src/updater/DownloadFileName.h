#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace DownloadFileName {
// The base name an archive is saved under: the last segment of its address, percent-decoded,
// with every '/', '\' and control character replaced by '_' and leading dots and spaces
// removed, so it can neither leave the download folder nor hide in it; at most 200 bytes of
// UTF-8; "update" when nothing is left.
QString sanitised(const QUrl& url);

// Moves `from` into `folder` under `name`, or "name (2).ext", "name (3).ext" … when taken; an
// existing file is never replaced, even by one that appears meanwhile. The final path, or
// nothing (errno text in *error) when no name could be used.
std::optional<QString> moveWithoutOverwriting(const QString& from, const QString& folder,
                                              const QString& name, QString* error);
}  // namespace DownloadFileName
