#pragma once

class QObject;
class StatusItem;

// The tray item for this session: a StatusNotifierItem where a StatusNotifierWatcher runs on the
// session bus, an XEmbed icon otherwise, switching as the session's tray comes and goes. The
// parent owns it.
StatusItem* createStatusItem(QObject* parent);
