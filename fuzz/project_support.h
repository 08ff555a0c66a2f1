#pragma once
// The project the documents' tests build, saved as the program saves it, and the streams of
// its file in a fixed order: the project harnesses and the seed writer share them.

#include "documents/files/project_file.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QStringList>

namespace qv::fuzz {

// A stream of a compound file: the storages down to it, then its name.
using TStreamPath = QStringList;

inline QByteArray SmallProjectImage(const QString& path)
{
    documents::TProjectFile project;
    test_support::BuildSmallProject(project);
    if (!project.Savetofile(path)) return QByteArray();
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void CollectStreams(cfb::Storage* s, const QStringList& above, QList<TStreamPath>& out)
{
    for (const cfb::ElementInfo& e : s->elements()) {
        if (e.kind == cfb::ElementKind::Storage) {
            if (cfb::Storage* sub = s->openStorage(e.name)) CollectStreams(sub, above + QStringList{e.name}, out);
        } else {
            out << above + QStringList{e.name};
        }
    }
}

inline QList<TStreamPath> StreamsOf(const QByteArray& image)
{
    QList<TStreamPath> out;
    if (auto file = cfb::CompoundFile::fromBytes(image)) CollectStreams(file->root(), {}, out);
    return out;
}

inline cfb::Storage* StorageOf(cfb::CompoundFile& file, const TStreamPath& path)
{
    cfb::Storage* s = file.root();
    for (qsizetype i = 0; s && i + 1 < path.size(); ++i) s = s->openStorage(path[i]);
    return s;
}

}  // namespace qv::fuzz
