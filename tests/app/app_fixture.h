/*
 * Gives tests derived from AppTest a temporary root: SetUp creates the program folder and points
 * the key file and registry into the root, and TearDown withdraws both paths before tmp is
 * destroyed and deletes it.
 */
#pragma once
// A program folder of its own for each test, with the secrets key and registry inside it.

#include "platform/registry/registry.h"
#include "platform/secret/secret.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::app::test {

// A missing or unreadable file gives the same empty array as an empty one.
inline QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure the ASSERT returns from this function alone; the calling test runs on, marked as
// failed.
inline void writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray fixture(const char* name) {
    return readAll(QStringLiteral(QV_SOURCE_DIR "/tests/app/fixtures/") + QLatin1String(name));
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(programDir());
        secret::setKeyFilePath(tmp.filePath(QStringLiteral("config/secret.key")));
        registry::setRegistryFolder(tmp.filePath(QStringLiteral("config/registry")));
    }
    void TearDown() override {
        secret::setKeyFilePath(QString());
        registry::setRegistryFolder(QString());
    }
    QString programDir() const { return tmp.filePath(QStringLiteral("计价软件")); }
    QString path(const QString& name) const { return programDir() + QLatin1Char('/') + name; }

    QTemporaryDir tmp;
};

}  // namespace qv::app::test
