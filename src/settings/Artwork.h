#pragma once

#include <QIcon>
#include <QString>

// The application's own full-colour pictures ("coffee", "paypal"), drawn as SVG.
namespace Artwork {
// Null for an unknown name.
QIcon icon(const QString& name);
}  // namespace Artwork
