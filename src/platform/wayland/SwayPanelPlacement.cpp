#include "platform/wayland/SwayPanelPlacement.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <array>

#include <unistd.h>

namespace {
QRect rectOf(const QJsonValue& value) {
    const QJsonObject rect = value.toObject();
    return {rect.value(QLatin1String("x")).toInt(), rect.value(QLatin1String("y")).toInt(),
            rect.value(QLatin1String("width")).toInt(),
            rect.value(QLatin1String("height")).toInt()};
}

// The output that has the focus, else the first active one.
std::optional<QJsonObject> focusedOutput(const QJsonArray& outputs) {
    std::optional<QJsonObject> found;
    for (const QJsonValue value : outputs) {
        const QJsonObject output = value.toObject();
        if (!output.value(QLatin1String("active")).toBool()) {
            continue;
        }
        if (output.value(QLatin1String("focused")).toBool()) {
            return output;
        }
        if (!found) {
            found = output;
        }
    }
    return found;
}
}  // namespace

SwayPanelPlacement::SwayPanelPlacement(const QString& swaySocket, QObject* parent)
    : QObject(parent), m_ipc(swaySocket) {
    if (!m_ipc.isConnected()) {
        return;
    }
    connect(&m_ipc, &SwayIpc::messageReceived, this, &SwayPanelPlacement::handleMessage);
    m_ipc.send(SwayIpc::Message::Subscribe, R"(["window"])");
}

SwayPanelPlacement::~SwayPanelPlacement() {
    m_ipc.disconnect(this);
}

std::optional<QRect> SwayPanelPlacement::barBand() {
    const auto outputs = m_ipc.request(SwayIpc::Message::GetOutputs);
    const auto workspaces = m_ipc.request(SwayIpc::Message::GetWorkspaces);
    if (!outputs || !workspaces) {
        return std::nullopt;
    }
    const auto output = focusedOutput(outputs->array());
    if (!output) {
        return std::nullopt;
    }
    const QRect screen = rectOf(output->value(QLatin1String("rect")));
    const QString current = output->value(QLatin1String("current_workspace")).toString();
    for (const QJsonValue value : workspaces->array()) {
        const QJsonObject workspace = value.toObject();
        if (workspace.value(QLatin1String("name")).toString() != current) {
            continue;
        }
        // A workspace fills its output less what the bars reserve.
        const QRect usable = rectOf(workspace.value(QLatin1String("rect")));
        const std::array<std::pair<int, QRect>, 4> bands{{
            {usable.top() - screen.top(),
             QRect(screen.left(), screen.top(), screen.width(), usable.top() - screen.top())},
            {screen.bottom() - usable.bottom(),
             QRect(screen.left(), usable.bottom() + 1, screen.width(),
                   screen.bottom() - usable.bottom())},
            {usable.left() - screen.left(),
             QRect(screen.left(), screen.top(), usable.left() - screen.left(), screen.height())},
            {screen.right() - usable.right(),
             QRect(usable.right() + 1, screen.top(), screen.right() - usable.right(),
                   screen.height())},
        }};
        const auto widest =
            std::max_element(bands.cbegin(), bands.cend(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        if (widest->first > 0) {
            return widest->second;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void SwayPanelPlacement::place(const QString& title, const QRect& geometry) {
    m_title = title;
    m_geometry = geometry;
    if (m_container) {
        apply();
    }
}

void SwayPanelPlacement::handleMessage(SwayIpc::Message type, const QJsonDocument& payload) {
    if (type != SwayIpc::Message::WindowEvent) {
        return;
    }
    const QString change = payload.object().value(QLatin1String("change")).toString();
    const QJsonObject container = payload.object().value(QLatin1String("container")).toObject();
    const qint64 id = container.value(QLatin1String("id")).toInteger();
    if (change == QLatin1String("close")) {
        if (m_container == id) {
            m_container.reset();
        }
        return;
    }
    // sway has the pid from the kernel: another client cannot pass for ours.
    const bool ours = container.value(QLatin1String("pid")).toInteger() == ::getpid();
    if (!ours || m_container == id || m_title.isEmpty() ||
        container.value(QLatin1String("name")).toString() != m_title) {
        return;
    }
    m_container = id;
    apply();
}

void SwayPanelPlacement::apply() {
    if (!m_container || !m_geometry.isValid()) {
        return;
    }
    const QString command =
        QStringLiteral("[con_id=%1] floating enable, border none, move absolute position %2 %3")
            .arg(*m_container)
            .arg(m_geometry.x())
            .arg(m_geometry.y());
    m_ipc.send(SwayIpc::Message::RunCommand, command.toUtf8());
}
