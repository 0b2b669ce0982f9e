#pragma once

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An icon theme on disk, "testtheme", with one red square PNG icon; Qt's icon theme while the
// object lives, the one before restored afterwards.
class TestIconTheme {
public:
    // `folder`: the icon's folder in the theme ("32x32/mimetypes"); `keys`: that folder's
    // entries in index.theme ("Size=32\nType=Fixed\n").
    TestIconTheme(const QString& folder, const QByteArray& keys, const QString& iconName, int side)
        : m_searchPaths(QIcon::themeSearchPaths()), m_themeName(QIcon::themeName()) {
        const QDir theme(m_root.filePath(QStringLiteral("testtheme")));
        QFile index(theme.filePath(QStringLiteral("index.theme")));
        QImage icon(side, side, QImage::Format_ARGB32);
        icon.fill(Qt::red);
        m_valid = theme.mkpath(folder) && index.open(QIODevice::WriteOnly) &&
                  index.write("[Icon Theme]\nName=Test\nDirectories=" + folder.toUtf8() + "\n\n[" +
                              folder.toUtf8() + "]\n" + keys) > 0 &&
                  index.flush() &&
                  icon.save(theme.filePath(folder + u'/' + iconName + QStringLiteral(".png")));
        QIcon::setThemeSearchPaths({m_root.path()});
        QIcon::setThemeName(QStringLiteral("testtheme"));
    }
    ~TestIconTheme() {
        QIcon::setThemeName(m_themeName);
        QIcon::setThemeSearchPaths(m_searchPaths);
    }
    TestIconTheme(const TestIconTheme&) = delete;
    TestIconTheme& operator=(const TestIconTheme&) = delete;

    bool isValid() const { return m_valid; }

private:
    QTemporaryDir m_root;
    QStringList m_searchPaths;
    QString m_themeName;
    bool m_valid = false;
};
