#include "platform/x11/XSettings.h"

#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QtEndian>

namespace {
constexpr quint8 kTypeInteger = 0;
constexpr quint8 kTypeString = 1;
constexpr quint8 kTypeColor = 2;

qsizetype padded(qsizetype length) {
    return (length + 3) & ~qsizetype(3);
}

// Reads the data in the byte order its first byte declares, refusing to pass its end.
class Reader {
public:
    explicit Reader(const QByteArray& data) : m_data(data) {}

    bool bigEndian = false;

    std::optional<quint32> card32() {
        if (!has(4)) {
            return std::nullopt;
        }
        const auto* bytes = reinterpret_cast<const uchar*>(m_data.constData() + m_at);
        m_at += 4;
        return bigEndian ? qFromBigEndian<quint32>(bytes) : qFromLittleEndian<quint32>(bytes);
    }
    std::optional<quint16> card16() {
        if (!has(2)) {
            return std::nullopt;
        }
        const auto* bytes = reinterpret_cast<const uchar*>(m_data.constData() + m_at);
        m_at += 2;
        return bigEndian ? qFromBigEndian<quint16>(bytes) : qFromLittleEndian<quint16>(bytes);
    }
    std::optional<quint8> card8() {
        if (!has(1)) {
            return std::nullopt;
        }
        return quint8(m_data.at(m_at++));
    }
    // `length` bytes, then the padding to the next multiple of four.
    std::optional<QByteArrayView> bytes(qsizetype length) {
        if (length < 0 || !has(padded(length))) {
            return std::nullopt;
        }
        const QByteArrayView view(m_data.constData() + m_at, length);
        m_at += padded(length);
        return view;
    }
    bool skip(qsizetype length) { return bytes(length).has_value(); }

private:
    bool has(qsizetype length) const { return length <= m_data.size() - m_at; }

    const QByteArray& m_data;
    qsizetype m_at = 0;
};
}  // namespace

namespace XSettings {

std::optional<QString> stringSetting(const QByteArray& data, QByteArrayView name) {
    Reader reader(data);
    // The byte order (0 LSBFirst, 1 MSBFirst) in a four-byte field of its own.
    const auto order = reader.card8();
    if (!order || !reader.card8() || !reader.card16()) {
        return std::nullopt;
    }
    reader.bigEndian = *order != 0;
    const auto serial = reader.card32();
    const auto count = reader.card32();
    if (!serial || !count) {
        return std::nullopt;
    }
    for (quint32 i = 0; i < *count; ++i) {
        const auto type = reader.card8();
        const auto pad = reader.card8();
        const auto nameLength = reader.card16();
        if (!type || !pad || !nameLength) {
            return std::nullopt;
        }
        const auto settingName = reader.bytes(*nameLength);
        const auto lastChange = reader.card32();
        if (!settingName || !lastChange) {
            return std::nullopt;
        }
        switch (*type) {
            case kTypeInteger:
                if (!reader.card32()) {
                    return std::nullopt;
                }
                break;
            case kTypeString: {
                const auto length = reader.card32();
                if (!length || *length > kMaxBytes) {
                    return std::nullopt;
                }
                const auto value = reader.bytes(qsizetype(*length));
                if (!value) {
                    return std::nullopt;
                }
                if (*settingName == name) {
                    return QString::fromUtf8(*value);
                }
                break;
            }
            case kTypeColor:
                if (!reader.skip(8)) {
                    return std::nullopt;
                }
                break;
            default:
                return std::nullopt;  // the size of an unknown type is unknown
        }
    }
    return std::nullopt;
}

std::optional<QString> stringSetting(XcbConnection& connection, QByteArrayView name) {
    if (!connection.isAlive()) {
        return std::nullopt;
    }
    const QByteArray selectionName = "_XSETTINGS_S" + QByteArray::number(connection.screenNumber());
    const xcb_atom_t selection = connection.atom(selectionName.constData());
    const xcb_atom_t property = connection.atom("_XSETTINGS_SETTINGS");
    xcb_connection_t* c = connection.connection();
    if (!c || selection == XCB_ATOM_NONE || property == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE) {
        return std::nullopt;
    }
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, owner->owner, property, property, 0, kMaxBytes / 4), &error));
    std::free(error);
    if (!reply || reply->format != 8) {
        return std::nullopt;
    }
    const QByteArray data(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    return stringSetting(data, name);
}

}  // namespace XSettings
