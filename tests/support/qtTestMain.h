#pragma once

// Main of every Qt test. Before the application object exists and before anything opens a
// settings store, the home, configuration, data and cache folders, Qt's standard paths (in test
// mode) and both settings stores (native and INI, user scope) are moved into one temporary folder,
// so no test ever reads or writes the user's own settings or data.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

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

// Empties both settings stores of the application, so the next read sees a first start.
inline void clearSettings() {
    QSettings native(QStringLiteral("velmora"), QStringLiteral("Corvane2"));
    native.clear();
    native.sync();
    QSettings ini(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmora"),
                  QStringLiteral("Corvane2"));
    ini.clear();
    ini.sync();
}

}  // namespace testSupport

// Like QTEST_MAIN, with the folders isolated first.
#define CORVANE_QTEST_MAIN(TestObject)                          \
    int main(int argc, char** argv) {                           \
        testSupport::IsolatedFolders isolatedFolders;           \
        QApplication app(argc, argv);                           \
        app.setAttribute(Qt::AA_Use96Dpi, true);                \
        TestObject testObject;                                  \
        QTEST_SET_MAIN_SOURCE_PATH                              \
        return QTest::qExec(&testObject, argc, argv);           \
    }
