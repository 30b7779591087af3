#pragma once

// Moves the home, configuration, data and cache folders, Qt's standard paths (in test mode) and
// both settings stores (native and INI, user scope) into one temporary folder. Made before the
// application object exists and before anything opens a settings store, it keeps tests,
// benchmarks and viewers away from the user's own settings and data.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace testSupport {

class IsolatedFolders {
public:
    IsolatedFolders() {
        if (!folder_.isValid()) {
            std::abort();
        }
        const QString root = folder_.path();
        for (const char* sub : {"home", "config", "data", "cache", "settings"}) {
            QDir(root).mkpath(QString::fromLatin1(sub));
        }
        qputenv("HOME", QFile::encodeName(root + "/home"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + "/data"));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + "/cache"));
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root + "/settings");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + "/settings");
        instance() = this;
    }
    ~IsolatedFolders() { instance() = nullptr; }
    IsolatedFolders(const IsolatedFolders&) = delete;
    IsolatedFolders& operator=(const IsolatedFolders&) = delete;

    QString path() const { return folder_.path(); }

    static IsolatedFolders*& instance() {
        static IsolatedFolders* current = nullptr;
        return current;
    }

private:
    QTemporaryDir folder_;
};

// The temporary folder that holds this test's settings and data.
inline QString isolatedFolder() {
    return IsolatedFolders::instance() != nullptr ? IsolatedFolders::instance()->path() : QString();
}

// Empties both settings stores of the application and removes their last good copies and the
// training sessions' file beside them, so the next read sees a first start.
inline void clearSettings() {
    QSettings native(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
    native.clear();
    native.sync();
    QFile::remove(native.fileName() + QStringLiteral(".lastgood"));
    QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"),
                  QStringLiteral("Corvane2"));
    ini.clear();
    ini.sync();
    QFile::remove(ini.fileName() + QStringLiteral(".lastgood"));
    const QFileInfo iniFile(ini.fileName());
    QFile::remove(iniFile.absolutePath() + QStringLiteral("/") + iniFile.completeBaseName() +
                  QStringLiteral(".trainingSessions.json"));
}

}  // namespace testSupport
