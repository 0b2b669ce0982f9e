#include "settings/SettingsTab.h"

#include <QCoreApplication>

const QList<std::pair<SettingsTab, QString>>& EnumRawValues<SettingsTab>::cases() {
    static const QList<std::pair<SettingsTab, QString>> values{
        {SettingsTab::General, QStringLiteral("general")},
        {SettingsTab::Excluded, QStringLiteral("excluded")},
        {SettingsTab::Update, QStringLiteral("update")},
        {SettingsTab::Donation, QStringLiteral("donation")},
    };
    return values;
}

QString settingsTabLabel(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::General:
            return QCoreApplication::translate("SettingsTab", "General");
        case SettingsTab::Excluded:
            return QCoreApplication::translate("SettingsTab", "Excluded");
        case SettingsTab::Update:
            return QCoreApplication::translate("SettingsTab", "Update");
        case SettingsTab::Donation:
            return QCoreApplication::translate("SettingsTab", "Donation");
    }
    return {};
}

QString settingsTabSymbol(SettingsTab tab) {
    switch (tab) {
        case SettingsTab::General:
            return QStringLiteral("gear");
        case SettingsTab::Excluded:
            return QStringLiteral("eye.slash");
        case SettingsTab::Update:
            return QStringLiteral("arrow.triangle.2.circlepath");
        case SettingsTab::Donation:
            return QStringLiteral("cup.and.saucer");
    }
    return {};
}
