// The records of a project file: the saved small project with one of its streams replaced by
// the input (the first byte chooses the stream), then opened as the program opens it, every
// page read and the whole project calculated. Damage inside a sound compound file reaches
// the record readers, which damage to the file's own tables seldom does.

#include "documents/files/base_file.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/project_support.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace qv;

namespace {

QString gPath;
QByteArray gImage;
QList<fuzz::TStreamPath> gStreams;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::EnsureApplication();
    documents::RegisterDocumentClasses();
    gPath = qv::fuzz::ScratchPath(QStringLiteral("streams.yss"));
    gImage = fuzz::SmallProjectImage(gPath);
    gStreams = fuzz::StreamsOf(gImage);
    if (gStreams.isEmpty()) {
        std::fprintf(stderr, "the small project could not be saved\n");
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    const fuzz::TStreamPath& target = gStreams[data[0] % gStreams.size()];
    {
        QFile f(gPath);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(gImage) != gImage.size()) return 0;
    }
    {
        auto file = cfb::CompoundFile::open(gPath, cfb::CompoundFile::Mode::ReadWriteExclusive);
        cfb::Storage* s = file ? fuzz::StorageOf(*file, target) : nullptr;
        if (!s || !s->writeStream(target.last(), fuzz::Bytes(data + 1, size - 1)) || !file->commit()) return 0;
    }
    try {
        documents::TProjectFile project;
        if (project.Loadfromfile(gPath)) {
            project.StructRoot()->LoadAllSheetsByLazy();
            project.Calculate();
        }
    } catch (const std::exception&) {
        // A damaged record may end the load with the model's own exception.
    }
    return 0;
}
