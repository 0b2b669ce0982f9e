#include "shell/tray/DBusMenuExporter.h"

#include "common/BundleInfo.h"
#include "services/Log.h"
#include "shell/tray/DBusMenuAdaptor.h"
#include "shell/tray/StatusItemMenu.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPixmap>
#include <QTimer>

namespace {
// dbusmenu reads a single underscore as a mnemonic marker.
QString dbusMenuLabel(const QString& text) {
    QString label = text;
    label.replace(QLatin1Char('_'), QLatin1String("__"));
    return label;
}

std::optional<StatusItem::Command> commandOf(int id) {
    switch (id) {
        case DBusMenuExporter::kShowHistoryId:
            return StatusItem::Command::ShowHistory;
        case DBusMenuExporter::kSettingsId:
            return StatusItem::Command::OpenSettings;
        case DBusMenuExporter::kQuitId:
            return StatusItem::Command::Quit;
        default:
            return std::nullopt;
    }
}

QString commandLabel(StatusItem::Command command) {
    switch (command) {
        case StatusItem::Command::ShowHistory:
            return QCoreApplication::translate("DBusMenuExporter", "Show History");
        case StatusItem::Command::OpenSettings:
            return QCoreApplication::translate("DBusMenuExporter", "Settings…");
        case StatusItem::Command::Quit:
            return QCoreApplication::translate("DBusMenuExporter", "Quit %1")
                .arg(BundleInfo::applicationName());
    }
    return {};
}

QImage menuImage(const QIcon& icon) {
    if (icon.isNull()) {
        return {};
    }
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    return icon.pixmap(QSize(16, 16), ratio).toImage();
}

QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    if (image.isNull()) {
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The fastest deflate level: the image is tiny, and a switch may bring a new one.
    image.save(&buffer, "PNG", 80);
    return bytes;
}
}  // namespace

DBusMenuExporter::DBusMenuExporter(const QDBusConnection& bus, const QString& objectPath,
                                   QObject* parent)
    : QObject(parent),
      m_bus(bus),
      m_objectPath(objectPath),
      m_name(StatusItemMenu::placeholderName()) {
    DBusMenuTypes::registerTypes();
    new DBusMenuAdaptor(this);
    m_exported = m_bus.registerObject(m_objectPath, this, QDBusConnection::ExportAdaptors);
    if (!m_exported) {
        logError(QStringLiteral("Could not export the tray menu at %1").arg(m_objectPath));
    }
}

DBusMenuExporter::~DBusMenuExporter() {
    if (m_exported) {
        m_bus.unregisterObject(m_objectPath);
    }
}

void DBusMenuExporter::setEntry(const QString& name, const QIcon& icon) {
    const QString shown = name.isEmpty() ? StatusItemMenu::placeholderName() : name;
    // Every switch hands over a new icon, often of a picture seen before (two windows of one
    // application, applications sharing a themed icon, a switch back): a picture is encoded once,
    // not at each switch nor each time a host reads the entry.
    const QImage image = menuImage(icon);
    const QByteArray key = image.isNull() ? QByteArray() : pixelDigest(image);
    if (shown == m_name && key == m_iconKey) {
        return;
    }
    m_name = shown;
    if (key != m_iconKey) {
        m_iconKey = key;
        if (image.isNull()) {
            m_iconPng.clear();
        } else if (const QByteArray* kept = m_recentPngs.find(key)) {
            m_iconPng = *kept;
        } else {
            m_iconPng = m_recentPngs.insert(key, pngBytes(image));
        }
    }
    ++m_revision;
    Q_EMIT itemsPropertiesUpdated({DBusMenuItemProperties{kEntryId, properties(kEntryId, {})}}, {});
    Q_EMIT layoutUpdated(m_revision, kRootId);
}

void DBusMenuExporter::click(int id) {
    const std::optional<StatusItem::Command> command = commandOf(id);
    if (!command) {
        // The name item only names the application in front: choosing it just closes the menu.
        return;
    }
    // After the reply: a question asked on Quit must not hold the host's call open.
    QTimer::singleShot(0, this, [this, command = *command] { Q_EMIT commandChosen(command); });
}

QVariantMap DBusMenuExporter::properties(int id, const QStringList& propertyNames) const {
    QVariantMap all;
    if (id == kRootId) {
        all.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (id == kSeparatorId) {
        all.insert(QStringLiteral("type"), QStringLiteral("separator"));
        all.insert(QStringLiteral("visible"), true);
    } else if (const std::optional<StatusItem::Command> command = commandOf(id)) {
        all.insert(QStringLiteral("label"), dbusMenuLabel(commandLabel(*command)));
        all.insert(QStringLiteral("enabled"), true);
        all.insert(QStringLiteral("visible"), true);
    } else if (id == kEntryId) {
        all.insert(QStringLiteral("label"), dbusMenuLabel(m_name));
        all.insert(QStringLiteral("enabled"), true);
        all.insert(QStringLiteral("visible"), true);
        if (!m_iconPng.isEmpty()) {
            all.insert(QStringLiteral("icon-data"), m_iconPng);
        }
    }
    if (propertyNames.isEmpty()) {
        return all;
    }
    QVariantMap chosen;
    for (const QString& key : propertyNames) {
        const auto found = all.constFind(key);
        if (found != all.cend()) {
            chosen.insert(key, *found);
        }
    }
    return chosen;
}

std::optional<DBusMenuLayoutItem> DBusMenuExporter::layout(int parentId, int depth,
                                                           const QStringList& propertyNames) const {
    if (!hasItem(parentId)) {
        return std::nullopt;
    }
    DBusMenuLayoutItem node{parentId, properties(parentId, propertyNames), {}};
    if (parentId == kRootId && depth != 0) {
        for (int child = kEntryId; child <= kQuitId; ++child) {
            node.children << DBusMenuLayoutItem{child, properties(child, propertyNames), {}};
        }
    }
    return node;
}

DBusMenuItemPropertiesList DBusMenuExporter::groupProperties(
    const QList<int>& ids, const QStringList& propertyNames) const {
    DBusMenuItemPropertiesList result;
    for (const int id : ids) {
        if (hasItem(id)) {
            result << DBusMenuItemProperties{id, properties(id, propertyNames)};
        }
    }
    return result;
}
