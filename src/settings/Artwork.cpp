#include "settings/Artwork.h"

#include <QFile>

// Resources compiled into a static library are only linked in when something refers to them.
static void initArtworkResources() {
    Q_INIT_RESOURCE(artwork);
}

namespace Artwork {
QIcon icon(const QString& name) {
    static const bool initialised = [] {
        initArtworkResources();
        return true;
    }();
    Q_UNUSED(initialised);
    const QString path = QStringLiteral(":/artwork/%1.svg").arg(name);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}
}  // namespace Artwork
