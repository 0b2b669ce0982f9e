#pragma once

#include "services/Log.h"

#include <QStringList>

// While it lives, error entries are collected here instead of going to the system log.
class ErrorLogCapture {
public:
    ErrorLogCapture() {
        Log::setSink([this](const LogEntry& entry) {
            if (entry.level == LogLevel::Error) {
                messages.append(entry.message);
            }
        });
    }
    ~ErrorLogCapture() { Log::setSink({}); }
    ErrorLogCapture(const ErrorLogCapture&) = delete;
    ErrorLogCapture& operator=(const ErrorLogCapture&) = delete;

    QStringList messages;
};
