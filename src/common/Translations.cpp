#include "common/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
const QString kCatalogue = QStringLiteral("quorvane");

// The first folder that holds a catalogue for one of the locale's languages wins, so a complete
// installed translation is never mixed with the built-in one.
bool loadOwn(QTranslator& translator, const QLocale& locale) {
    for (const QString& folder :
         {Translations::installedFolder(), QString::fromLatin1(Translations::kBuiltInFolder)}) {
        if (translator.load(locale, kCatalogue, QStringLiteral("_"), folder)) {
            return true;
        }
    }
    return false;
}
}  // namespace

QString Translations::installedFolder() {
    return QCoreApplication::applicationDirPath() +
           QStringLiteral("/../share/quorvane/translations");
}

bool Translations::install(QCoreApplication& application, const QLocale& locale) {
    auto* qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    } else {
        delete qt;
    }
    auto* own = new QTranslator(&application);
    if (loadOwn(*own, locale) || loadOwn(*own, QLocale(QLocale::English))) {
        QCoreApplication::installTranslator(own);
        return true;
    }
    delete own;
    return false;
}
