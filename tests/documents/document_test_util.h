#pragma once
// Helpers of the document tests: every stream of a compound file by path, and the listing
// of an independent reader.

#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents::testing {

// A test with a temporary folder and the document classes registered.
struct TDocumentTest : ::testing::Test {
    QTemporaryDir Dir;
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
    void SetUp() override { test_support::RegisterClassesOnce(); }
};

// Path ("root/u1/s1") -> bytes of every stream; empty when the file cannot be opened.
inline void CollectStreams(cfb::Storage* AStorage, const QString& APrefix,
                           QMap<QString, QByteArray>& AStreams) {
    for (const cfb::ElementInfo& e : AStorage->elements()) {
        const QString path = APrefix.isEmpty() ? e.name : APrefix + u'/' + e.name;
        if (e.kind == cfb::ElementKind::Storage)
            CollectStreams(AStorage->openStorage(e.name), path, AStreams);
        else
            AStreams.insert(path, AStorage->readStream(e.name).value_or(QByteArray("<damaged>")));
    }
}

inline QMap<QString, QByteArray> AllStreams(const QString& AFileName) {
    QMap<QString, QByteArray> streams;
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(AFileName, cfb::CompoundFile::Mode::ReadOnlyShared);
    if (file)
        CollectStreams(file->root(), QString(), streams);
    return streams;
}

// "path:size" of every stream as python3-olefile reads the file, sorted; or the error text.
inline QString OleStreams(const QString& AFileName) {
    QProcess python;
    python.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import olefile,sys\n"
                        "f=olefile.OleFileIO(sys.argv[1])\n"
                        "print(' '.join(sorted('/'.join(e)+':'+str(len(f.openstream(e).read()))"
                        " for e in f.listdir(streams=True, storages=False))))"),
         AFileName});
    if (!python.waitForFinished(30000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(python.readAllStandardError()).trimmed();
}

inline QString OurStreams(const QString& AFileName) {
    QStringList parts;
    const QMap<QString, QByteArray> streams = AllStreams(AFileName);
    for (auto it = streams.begin(); it != streams.end(); ++it)
        parts << it.key() + u':' + QString::number(it.value().size());
    parts.sort();
    return parts.join(u' ');
}

}  // namespace qv::documents::testing
