#pragma once
// Compound files written by the records, read back by an independent reader: a short
// Python script run with python3-olefile over the file.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace qv::documents::testing {

// The script's standard output, trimmed; the script gets the file's path as sys.argv[1]
// and has olefile, sys and zlib imported.
inline QByteArray OlefileOutput(const QString& APath, const char* AScript) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys,zlib\no=olefile.OleFileIO(sys.argv[1])\n") +
                      QString::fromUtf8(AScript),
                  APath});
    if (!python.waitForFinished(30000)) {
        ADD_FAILURE() << "python3 did not finish";
        return {};
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput().trimmed();
}

}  // namespace qv::documents::testing
