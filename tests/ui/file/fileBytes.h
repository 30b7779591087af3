#pragma once

// Reading and writing whole files in the document tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

namespace documentTest {

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray contentsOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

}  // namespace documentTest
